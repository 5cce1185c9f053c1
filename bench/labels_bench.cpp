// Label throughput, headless 1280x720: 200 labels whose text changes every frame (a counter
// per label), drawn by our renderer. TTF labels lay their text out again on every change and
// rebuild their quads from the glyph atlas; the rows compare plain text, the dialog look
// (outline and shadow), mixed Latin/Chinese/Thai text, unchanged text (drawing only) and
// bitmap-font labels. Every frame ends with a one-pixel read-back, so the time includes the
// GPU (llvmpipe) work. The CPU column is the process's CPU time per frame (llvmpipe's
// threads included); "text CPU" the main thread's CPU time for the text changes alone
// (lay out, make the quads, send new glyphs to GL); "main CPU" the main thread's CPU time
// for the whole frame up to the read-back (text changes, label pictures painted and sent,
// quads submitted). "draws" are the last frame's draw calls, "pages" the label cache's
// textures holding the row's outlined and shadowed labels' pictures, "screens" the area the
// row's quads cover in a frame, in screens (llvmpipe fills and blends every pixel of it). A busy machine disturbs
// the CPU figures much less than the wall time.
//
// Usage: labels_bench [--frames N] [--seconds S] [--rounds R] [--count 200]
//                     [--resources DIR]   (default: ../Resources next to the binary)
//                     [--only TEXT]       (only the rows whose name contains TEXT)
#include <EGL/egl.h>
#include <GLES2/gl2.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "BenchTiming.h"
#include "base/CCAutoreleasePool.h"
#include "director/CCDirector.h"
#include "label/CCFontRegistry.h"
#include "label/CCLabelBMFont.h"
#include "label/CCLabelCache.h"
#include "label/CCLabelTTF.h"
#include "nodes/CCNode.h"
#include "platform/CCEGLView.h"
#include "platform/CCFileUtils.h"
#include "renderer/CCQuadBatcher.h"
#include "renderer/ccGLStateCache.h"

using namespace cocos2d;

namespace {

const int kWidth = 1280;
const int kHeight = 720;

struct Options {
    int frames = 120;
    double minSeconds = 1.5;
    int rounds = 5;
    int count = 200;
    std::string resources;
    std::string only; // run only the rows whose name contains this
};

Options parseOptions(int argc, char** argv)
{
    Options o;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string key = argv[i];
        if (key == "--frames")
            o.frames = std::max(1, std::atoi(argv[i + 1]));
        else if (key == "--seconds")
            o.minSeconds = std::atof(argv[i + 1]);
        else if (key == "--rounds")
            o.rounds = std::max(1, std::atoi(argv[i + 1]));
        else if (key == "--count")
            o.count = std::max(1, std::atoi(argv[i + 1]));
        else if (key == "--resources")
            o.resources = argv[i + 1];
        else if (key == "--only")
            o.only = argv[i + 1];
    }
    return o;
}

// 200 labels in a grid; text(i, frame) gives each label's text for a frame.
class Scene {
public:
    using TextFn = std::function<std::string(int, int)>;

    Scene(int count, const std::function<CCNode*(int)>& make, TextFn text) : m_text(std::move(text))
    {
        m_root = CCNode::create();
        m_root->retain();
        const int columns = 10;
        const int rows = (count + columns - 1) / columns;
        for (int i = 0; i < count; ++i) {
            CCNode* label = make(i);
            label->setPosition(CCPoint(kWidth / (float)columns * (i % columns + 0.5f),
                                       kHeight - kHeight / (float)rows * (i / columns + 0.5f)));
            m_root->addChild(label);
            m_labels.push_back(dynamic_cast<CCLabelProtocol*>(label));
        }
        CCPoolManager::sharedPoolManager()->pop();
    }
    ~Scene() { m_root->release(); }

    void frame()
    {
        const double frameStart = threadSeconds();
        if (m_text) {
            // Text changes, laid out and turned into quads (getTexture makes a TTF label's
            // quads now rather than during the visit), timed in this thread's CPU time so the
            // figure does not depend on what the rest of the machine does.
            double start = threadSeconds();
            for (size_t i = 0; i < m_labels.size(); ++i) {
                m_labels[i]->setString(m_text((int)i, m_frame).c_str());
                if (auto* texture = dynamic_cast<CCTextureProtocol*>(m_labels[i])) texture->getTexture();
            }
            m_textSeconds += threadSeconds() - start;
            ++m_textFrames;
        }
        ++m_frame;
        glClearColor(0.2f, 0.15f, 0.1f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        ccResetNumberOfDraws();
        m_root->visit();
        CCQuadBatcher::flush();
        m_draws = ccGetNumberOfDraws();
        m_mainSeconds += threadSeconds() - frameStart;
        ++m_mainFrames;
        unsigned char pixel[4];
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        CCPoolManager::sharedPoolManager()->pop();
    }
    unsigned int draws() const { return m_draws; }
    // Mean CPU milliseconds per frame spent on the text changes since the last call.
    double takeTextMs()
    {
        double ms = m_textFrames ? 1000.0 * m_textSeconds / m_textFrames : 0.0;
        m_textSeconds = 0;
        m_textFrames = 0;
        return ms;
    }

    // Mean CPU milliseconds per frame of this thread from the text changes to the last draw
    // call (laying out, painting pictures, sending quads; not llvmpipe's drawing).
    double takeMainMs()
    {
        double ms = m_mainFrames ? 1000.0 * m_mainSeconds / m_mainFrames : 0.0;
        m_mainSeconds = 0;
        m_mainFrames = 0;
        return ms;
    }

    static double threadSeconds()
    {
        timespec ts;
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return (double)ts.tv_sec + ts.tv_nsec * 1e-9;
    }

private:
    CCNode* m_root = nullptr;
    std::vector<CCLabelProtocol*> m_labels;
    TextFn m_text;
    int m_frame = 0;
    unsigned int m_draws = 0;
    double m_textSeconds = 0;
    int m_textFrames = 0;
    double m_mainSeconds = 0;
    int m_mainFrames = 0;
};

std::string counter(int i, int frame) { return "Coins " + std::to_string(1000 * i + frame); }

std::string mixed(int i, int frame)
{
    static const char* const words[]
        = {"Level ", "\xE9\x87\x91\xE5\xB8\x81 ", "\xE0\xB8\x84\xE0\xB8\xB0\xE0\xB9\x81\xE0\xB8\x99\xE0\xB8\x99 "};
    return words[(i + frame) % 3] + std::to_string(frame % 1000);
}

// Score lines as the Chinese and the Thai game shows them.
std::string chinese(int i, int frame) { return "\xE9\x87\x91\xE5\xB8\x81 " + std::to_string(1000 * i + frame); }

std::string thai(int i, int frame)
{
    return "\xE0\xB8\x84\xE0\xB8\xB0\xE0\xB9\x81\xE0\xB8\x99\xE0\xB8\x99 " + std::to_string(1000 * i + frame);
}

} // namespace

int main(int argc, char** argv)
{
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    Options options = parseOptions(argc, argv);

    if (!CCEGLView::createShared(kWidth, kHeight, true, "labels-bench")) {
        std::fprintf(stderr, "labels_bench: no GL context\n");
        return 1;
    }
    CCEGLView* view = CCEGLView::sharedEGLView();
    view->setDesignResolutionSize(kWidth, kHeight, kResolutionExactFit);
    CCDirector* director = CCDirector::sharedDirector();
    director->setOpenGLView(view);
    director->setGLDefaultValues();

    // The game's fonts when a content build is around, the system fonts otherwise.
    std::string resources = options.resources;
    if (resources.empty()) {
        std::error_code ec;
        std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        std::filesystem::path guess = exe.parent_path().parent_path() / "Resources";
        if (!ec && std::filesystem::exists(guess / "fonts" / "fonts.json")) resources = guess.string();
    }
    if (!resources.empty()) CCFileUtils::sharedFileUtils()->setDefaultResourceRootPath(resources);
    CCFontRegistry::sharedRegistry()->reset();
    const bool gameFonts = CCFileUtils::sharedFileUtils()->isFileExist("fonts/fonts.json");
    const bool bitmapFont = CCFileUtils::sharedFileUtils()->isFileExist("fonts/Num.fnt");

    std::printf("labels_bench: %dx%d, %d labels, GL back-end %s (%s)\n", kWidth, kHeight, options.count,
                view->getBackendName(), (const char*)glGetString(GL_RENDERER));
    std::printf("fonts: %s\n\n", gameFonts ? ("game font map in " + resources).c_str() : "system fonts");
    std::printf("%-44s  %10s  %8s  %6s  %6s  %8s  %10s  %14s  %12s\n", "labels", "ms/frame", "fps", "draws", "pages",
                "screens", "CPU ms", "text CPU ms", "main CPU ms");

    const char* font = "Microsoft YaHei";
    // The dialog look: cream text, a grey outline and a soft shadow below.
    auto dialogLabel = [&](const std::string& text) {
        CCLabelTTF* l = CCLabelTTF::create(text.c_str(), font, 24);
        l->setFontFillColor(ccc3(254, 248, 219));
        l->enableStroke(ccc3(166, 166, 166), 0.8f);
        l->enableShadow(CCSize(0, -6), 255, 3);
        return l;
    };
    struct Row {
        const char* name;
        std::function<CCNode*(int)> make;
        Scene::TextFn text;
    };
    std::vector<Row> rows = {
        // What every row pays before its labels: the clear, the frame's end and the read-back.
        {"no labels (clear and read-back only)", nullptr, nullptr},
        {"TTF 24 px, text changes every frame",
         [&](int i) { return CCLabelTTF::create(counter(i, 0).c_str(), font, 24); }, counter},
        {"TTF 24 px + outline + shadow, text changes", [&](int i) { return dialogLabel(counter(i, 0)); }, counter},
        {"  the same, Chinese text", [&](int i) { return dialogLabel(chinese(i, 0)); }, chinese},
        {"  the same, Thai text", [&](int i) { return dialogLabel(thai(i, 0)); }, thai},
        {"TTF 24 px Latin/Chinese/Thai, text changes",
         [&](int i) { return CCLabelTTF::create(mixed(i, 0).c_str(), font, 24); }, mixed},
        {"TTF 24 px, text unchanged (drawing only)",
         [&](int i) { return CCLabelTTF::create(counter(i, 0).c_str(), font, 24); }, nullptr},
        {"TTF 24 px + outline + shadow, unchanged",
         [&](int i) {
             CCLabelTTF* l = CCLabelTTF::create(counter(i, 0).c_str(), font, 24);
             l->enableStroke(ccc3(166, 166, 166), 0.8f);
             l->enableShadow(CCSize(0, -6), 255, 3);
             return l;
         },
         nullptr},
    };
    if (bitmapFont) {
        rows.push_back({"BMFont Num.fnt, text changes every frame",
                        [&](int i) { return CCLabelBMFont::create(std::to_string(i).c_str(), "fonts/Num.fnt"); },
                        [](int i, int frame) { return std::to_string(1000 * i + frame); }});
    }

    for (const Row& row : rows) {
        if (!options.only.empty() && std::string(row.name).find(options.only) == std::string::npos) continue;
        // Every row starts with an empty label cache, as a fresh game does.
        CCLabelCache::purgeSharedLabelCache();
        Scene scene(row.make ? options.count : 0, row.make, row.text);
        for (int i = 0; i < 3; ++i) scene.frame(); // warm-up: glyph caches, shaders, buffers
        scene.takeTextMs();
        scene.takeMainMs();
        int frames = std::max(1, options.frames / options.rounds);
        double seconds = options.minSeconds / options.rounds;
        bench::Rounds rounds;
        std::vector<double> textMs, mainMs;
        for (int round = 0; round < options.rounds; ++round) {
            rounds.add(bench::measureFrames(frames, seconds, [&] { scene.frame(); }));
            textMs.push_back(scene.takeTextMs());
            mainMs.push_back(scene.takeMainMs());
        }
        // Screens of area the row's quads cover, from one more frame (counting costs CPU).
        CCQuadBatcher::setAreaCounting(true);
        scene.frame();
        const double screens = CCQuadBatcher::takeDrawnArea();
        CCQuadBatcher::setAreaCounting(false);
        double m = rounds.wallMs();
        std::printf("%-44s  %10.2f  %8.1f  %6u  %6d  %8.2f  %10.2f  %14.2f  %12.2f\n", row.name, m, 1000.0 / m,
                    scene.draws(), CCLabelCache::sharedLabelCache()->pageCount(), screens, rounds.cpuMs(),
                    bench::median(textMs), bench::median(mainMs));
        std::fflush(stdout);
    }

    director->setOpenGLView(nullptr);
    CCEGLView::purgeShared();
    return 0;
}
