// Sprite throughput, headless 1280x720: N moving, rotating 64-128 px sprites from one atlas,
// drawn by our renderer (plain sprites through the quad batcher, and a CCSpriteBatchNode)
// and, in the same run, by SDL2's own SDL_Renderer on its GLES2 back-end with
// SDL_RenderCopyEx per sprite. Each draws the atlas the way it loads images: ours
// premultiplied, as the engine's PNG loader makes every image with alpha; SDL_Renderer with
// straight alpha and its SDL_BLENDMODE_BLEND. Every frame ends with a one-pixel read-back, so
// the time includes the GPU (llvmpipe) work and not just command submission. The ratios are
// of frame rates and, less disturbed by other work on the machine, of the process's CPU
// time per frame (llvmpipe's threads included).
//
// Usage: sprites_bench [--frames N] [--seconds S] [--rounds R] [--counts 300,1000,3000]
//                      [--small-counts 10000] [--only ours|sdl]
// (--only runs one side alone, for profiling; the other side and the ratios then read inf/0)
// (per renderer and count: at least N frames and S seconds in total, split into R rounds)
#include <SDL.h>

#include <EGL/egl.h>
#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "BenchTiming.h"
#include "base/CCAutoreleasePool.h"
#include "director/CCDirector.h"
#include "nodes/CCNode.h"
#include "platform/CCEGLView.h"
#include "renderer/CCQuadBatcher.h"
#include "renderer/CCTexture2D.h"
#include "renderer/ccGLStateCache.h"
#include "sprites/CCSprite.h"
#include "sprites/CCSpriteBatchNode.h"

using namespace cocos2d;

namespace {

const int kWidth = 1280;
const int kHeight = 720;
const int kAtlasSize = 512;
const int kCell = 128;
const int kCellsPerRow = kAtlasSize / kCell;

// 4x4 cells, each a coloured disc with a soft edge and a darker ring, transparent corners.
std::vector<unsigned char> makeAtlas()
{
    std::vector<unsigned char> pixels((size_t)kAtlasSize * kAtlasSize * 4, 0);
    for (int cell = 0; cell < kCellsPerRow * kCellsPerRow; ++cell) {
        int cx0 = (cell % kCellsPerRow) * kCell;
        int cy0 = (cell / kCellsPerRow) * kCell;
        unsigned char r = (unsigned char)(60 + (cell * 53) % 196);
        unsigned char g = (unsigned char)(60 + (cell * 97) % 196);
        unsigned char b = (unsigned char)(60 + (cell * 151) % 196);
        for (int y = 0; y < kCell; ++y) {
            for (int x = 0; x < kCell; ++x) {
                float dx = x + 0.5f - kCell / 2.f, dy = y + 0.5f - kCell / 2.f;
                float d = std::sqrt(dx * dx + dy * dy);
                float alpha = std::fmin(1.f, std::fmax(0.f, (kCell / 2.f - 2 - d) / 3.f));
                float shade = d > kCell / 2.f - 14 ? 0.6f : 1.f;
                unsigned char* p = &pixels[((size_t)(cy0 + y) * kAtlasSize + cx0 + x) * 4];
                p[0] = (unsigned char)(r * shade);
                p[1] = (unsigned char)(g * shade);
                p[2] = (unsigned char)(b * shade);
                p[3] = (unsigned char)(alpha * 255);
            }
        }
    }
    return pixels;
}

// One sprite's motion, shared by both renderers so they draw the same quads.
struct Mover {
    int cell;
    float size;
    float x, y;   // centre, y up
    float vx, vy; // pixels per frame
    float angle;  // degrees, clockwise on screen
    float spin;

    void step()
    {
        x += vx;
        y += vy;
        if (x < 0 || x > kWidth) vx = -vx;
        if (y < 0 || y > kHeight) vy = -vy;
        angle = std::fmod(angle + spin, 360.f);
    }
};

std::vector<Mover> makeMovers(int count, float minSize, float maxSize)
{
    std::mt19937 rng(1234);
    std::uniform_real_distribution<float> unit(0.f, 1.f);
    std::vector<Mover> movers((size_t)count);
    for (int i = 0; i < count; ++i) {
        Mover& m = movers[(size_t)i];
        m.cell = i % (kCellsPerRow * kCellsPerRow);
        m.size = minSize + (maxSize - minSize) * unit(rng);
        m.x = kWidth * unit(rng);
        m.y = kHeight * unit(rng);
        m.vx = 4 * unit(rng) - 2;
        m.vy = 4 * unit(rng) - 2;
        m.angle = 360 * unit(rng);
        m.spin = 2 * unit(rng) - 1;
    }
    return movers;
}

struct Options {
    int frames = 120;
    double minSeconds = 1.5;
    // The machine may be busy with other work: the renderers take turns in short rounds
    // and each reports its median round, so a load spike does not favour either side.
    int rounds = 5;
    std::vector<int> counts = {300, 1000, 3000};
    // Extra rows with 8-16 px sprites, where fill costs little and the per-sprite CPU path
    // shows ("--small-counts 0" skips them).
    std::vector<int> smallCounts = {10000};
    bool runOurs = true;
    bool runSdl = true;
};

Options parseOptions(int argc, char** argv)
{
    Options o;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string key = argv[i];
        if (key == "--frames") {
            o.frames = std::max(1, std::atoi(argv[i + 1]));
        } else if (key == "--rounds") {
            o.rounds = std::max(1, std::atoi(argv[i + 1]));
        } else if (key == "--seconds") {
            o.minSeconds = std::atof(argv[i + 1]);
        } else if (key == "--only") {
            o.runOurs = std::strcmp(argv[i + 1], "sdl") != 0;
            o.runSdl = std::strcmp(argv[i + 1], "ours") != 0;
        } else if (key == "--counts" || key == "--small-counts") {
            std::vector<int>& list_ = key == "--counts" ? o.counts : o.smallCounts;
            list_.clear();
            std::string list = argv[i + 1];
            for (size_t pos = 0; pos < list.size();) {
                size_t comma = list.find(',', pos);
                if (comma == std::string::npos) comma = list.size();
                int n = std::atoi(list.substr(pos, comma - pos).c_str());
                if (n > 0) list_.push_back(n);
                pos = comma + 1;
            }
        }
    }
    return o;
}

// ---- our renderer ----

class OurScene {
public:
    OurScene(CCTexture2D* atlas, int count, bool batched, float minSize, float maxSize) :
        m_movers(makeMovers(count, minSize, maxSize))
    {
        m_root = CCNode::create();
        m_root->retain();
        CCNode* parent = m_root;
        if (batched) {
            parent = CCSpriteBatchNode::createWithTexture(atlas, (unsigned int)count);
            m_root->addChild(parent);
        }
        for (const Mover& m : m_movers) {
            CCRect rect((float)(m.cell % kCellsPerRow * kCell), (float)(m.cell / kCellsPerRow * kCell), kCell, kCell);
            CCSprite* sprite = CCSprite::createWithTexture(atlas, rect);
            sprite->setScale(m.size / kCell);
            parent->addChild(sprite);
            m_sprites.push_back(sprite);
        }
        CCPoolManager::sharedPoolManager()->pop();
    }
    ~OurScene() { m_root->release(); }

    void frame()
    {
        for (size_t i = 0; i < m_movers.size(); ++i) {
            Mover& m = m_movers[i];
            m.step();
            m_sprites[i]->setPosition(CCPoint(m.x, m.y));
            m_sprites[i]->setRotation(m.angle);
        }
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        ccResetNumberOfDraws();
        m_root->visit();
        CCQuadBatcher::flush();
        m_draws = ccGetNumberOfDraws();
        unsigned char pixel[4];
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    }
    unsigned int draws() const { return m_draws; }

private:
    std::vector<Mover> m_movers;
    std::vector<CCSprite*> m_sprites;
    CCNode* m_root = nullptr;
    unsigned int m_draws = 0;
};

// ---- SDL_Renderer ----

class SdlScene {
public:
    bool open(const std::vector<unsigned char>& atlas)
    {
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2");
        SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
        m_window = SDL_CreateWindow("sdl-renderer", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!m_window) {
            std::fprintf(stderr, "SDL window: %s\n", SDL_GetError());
            return false;
        }
        m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_ACCELERATED);
        if (!m_renderer) {
            std::fprintf(stderr, "SDL renderer: %s\n", SDL_GetError());
            return false;
        }
        SDL_RendererInfo info;
        SDL_GetRendererInfo(m_renderer, &info);
        m_name = info.name;
        m_texture
            = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, kAtlasSize, kAtlasSize);
        if (!m_texture) {
            std::fprintf(stderr, "SDL texture: %s\n", SDL_GetError());
            return false;
        }
        SDL_UpdateTexture(m_texture, nullptr, atlas.data(), kAtlasSize * 4);
        // Straight alpha, like our in-memory texture: SRC_ALPHA, ONE_MINUS_SRC_ALPHA.
        SDL_SetTextureBlendMode(m_texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(m_texture, SDL_ScaleModeLinear);
        return true;
    }
    ~SdlScene()
    {
        if (m_texture) SDL_DestroyTexture(m_texture);
        if (m_renderer) SDL_DestroyRenderer(m_renderer);
        if (m_window) SDL_DestroyWindow(m_window);
    }

    void setCount(int count, float minSize, float maxSize) { m_movers = makeMovers(count, minSize, maxSize); }

    void frame()
    {
        SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
        SDL_RenderClear(m_renderer);
        for (Mover& m : m_movers) {
            m.step();
            SDL_Rect src = {m.cell % kCellsPerRow * kCell, m.cell / kCellsPerRow * kCell, kCell, kCell};
            SDL_FRect dst = {m.x - m.size / 2, (kHeight - m.y) - m.size / 2, m.size, m.size};
            SDL_RenderCopyExF(m_renderer, m_texture, &src, &dst, m.angle, nullptr, SDL_FLIP_NONE);
        }
        SDL_Rect one = {0, 0, 1, 1};
        unsigned char pixel[4];
        SDL_RenderReadPixels(m_renderer, &one, SDL_PIXELFORMAT_ABGR8888, pixel, 4);
    }
    const char* name() const { return m_name.c_str(); }

private:
    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    SDL_Texture* m_texture = nullptr;
    std::string m_name;
    std::vector<Mover> m_movers;
};

// Which GL context is ours, to come back to it after SDL_Renderer ran.
struct OurContext {
    SDL_Window* window = nullptr;
    SDL_GLContext sdl = nullptr;
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLSurface draw = EGL_NO_SURFACE;
    EGLSurface read = EGL_NO_SURFACE;
    EGLContext egl = EGL_NO_CONTEXT;

    void save(CCEGLView* view)
    {
        window = view->getWindow();
        if (window) {
            sdl = SDL_GL_GetCurrentContext();
        } else {
            display = eglGetCurrentDisplay();
            draw = eglGetCurrentSurface(EGL_DRAW);
            read = eglGetCurrentSurface(EGL_READ);
            egl = eglGetCurrentContext();
        }
    }
    void restore()
    {
        if (window) {
            SDL_GL_MakeCurrent(window, sdl);
        } else {
            eglMakeCurrent(display, draw, read, egl);
        }
        // The other context had its own state; ours is as we left it, but be safe.
        ccGLInvalidateStateCache();
        if (CCEGLView::sharedEGLView()->getDefaultFramebuffer())
            glBindFramebuffer(GL_FRAMEBUFFER, CCEGLView::sharedEGLView()->getDefaultFramebuffer());
    }
};

} // namespace

int main(int argc, char** argv)
{
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    Options options = parseOptions(argc, argv);

    if (!CCEGLView::createShared(kWidth, kHeight, true, "sprites-bench")) {
        std::fprintf(stderr, "sprites_bench: no GL context\n");
        return 1;
    }
    CCEGLView* view = CCEGLView::sharedEGLView();
    view->setDesignResolutionSize(kWidth, kHeight, kResolutionExactFit);
    CCDirector* director = CCDirector::sharedDirector();
    director->setOpenGLView(view);
    director->setGLDefaultValues();
    OurContext ours;
    ours.save(view);

    std::vector<unsigned char> atlasPixels = makeAtlas();
    // Premultiplied with the rounding of the engine's image loader.
    std::vector<unsigned char> premultiplied = atlasPixels;
    for (size_t i = 0; i < premultiplied.size(); i += 4) {
        unsigned a = premultiplied[i + 3];
        for (int c = 0; c < 3; ++c) premultiplied[i + c] = (unsigned char)((premultiplied[i + c] * (a + 1)) >> 8);
    }
    CCTexture2D* atlas = new CCTexture2D();
    atlas->initWithData(premultiplied.data(), kCCTexture2DPixelFormat_RGBA8888, kAtlasSize, kAtlasSize,
                        CCSize(kAtlasSize, kAtlasSize));
    atlas->setHasPremultipliedAlpha(true);

    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            std::fprintf(stderr, "sprites_bench: SDL video: %s\n", SDL_GetError());
            return 1;
        }
    }
    auto* sdlScene = new SdlScene();
    SdlScene& sdl = *sdlScene;
    if (!sdl.open(atlasPixels)) return 1;
    ours.restore();

    std::printf("sprites_bench: %dx%d, 64-128 px sprites from one %dx%d atlas, GL back-end %s (%s)\n", kWidth, kHeight,
                kAtlasSize, kAtlasSize, view->getBackendName(), (const char*)glGetString(GL_RENDERER));
    std::printf("SDL_Renderer driver: %s\n\n", sdl.name());
    std::printf("%7s  %11s  %14s  %7s  %14s  %7s  %14s  %16s  %16s\n", "sprites", "size px", "ours (sprites)", "draws",
                "ours (batch)", "draws", "SDL_Renderer", "ours/SDL ratio", "CPU time ratio");

    struct Row {
        int count;
        float minSize, maxSize;
    };
    std::vector<Row> rows;
    for (int count : options.counts) rows.push_back({count, 64, 128});
    for (int count : options.smallCounts) rows.push_back({count, 8, 16});

    for (const Row& row : rows) {
        OurScene plain(atlas, row.count, false, row.minSize, row.maxSize);
        OurScene batched(atlas, row.count, true, row.minSize, row.maxSize);
        sdl.setCount(row.count, row.minSize, row.maxSize);
        // Warm-up: shader compiles, buffer growth, first-use texture uploads.
        for (int i = 0; i < 3; ++i) {
            plain.frame();
            batched.frame();
        }
        for (int i = 0; i < 3; ++i) sdl.frame();
        ours.restore();

        int frames = std::max(1, options.frames / options.rounds);
        double seconds = options.minSeconds / options.rounds;
        bench::Rounds plainCost, batchCost, sdlCost;
        for (int round = 0; round < options.rounds; ++round) {
            if (options.runOurs) {
                plainCost.add(bench::measureFrames(frames, seconds, [&] { plain.frame(); }));
                batchCost.add(bench::measureFrames(frames, seconds, [&] { batched.frame(); }));
            }
            if (options.runSdl) sdlCost.add(bench::measureFrames(frames, seconds, [&] { sdl.frame(); }));
            ours.restore();
        }
        // Frames per second; ratios above 1 favour ours.
        double p = 1000 / plainCost.wallMs(), b = 1000 / batchCost.wallMs(), q = 1000 / sdlCost.wallMs();
        std::printf("%7d  %7.0f-%-3.0f  %10.1f fps  %7u  %10.1f fps  %7u  %10.1f fps  %8.2f / %.2f  %8.2f / %.2f\n",
                    row.count, row.minSize, row.maxSize, p, plain.draws(), b, batched.draws(), q, p / q, b / q,
                    sdlCost.cpuMs() / plainCost.cpuMs(), sdlCost.cpuMs() / batchCost.cpuMs());
        std::fflush(stdout);
    }

    delete sdlScene;
    ours.restore();
    atlas->release();
    director->setOpenGLView(nullptr);
    CCEGLView::purgeShared();
    return 0;
}
