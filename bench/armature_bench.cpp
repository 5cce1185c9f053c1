// Armature throughput, headless 1280x720: 100 armatures of 12 bones (a walking figure with
// every bone keyed, parents before children) animating at once, each at its own phase and
// speed, drawn through the quad batcher from one atlas. Every frame ends with a one-pixel
// read-back so the time includes the GPU (llvmpipe) work. Reports the frame time and the
// share of it spent in the armatures' update (timeline, tweens, bone transforms, events).
//
// Usage: armature_bench [--frames N] [--armatures N] [--rounds R] [--screenshot PATH.png]
#include <EGL/egl.h>
#include <GLES2/gl2.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "base/CCAutoreleasePool.h"
#include "cocostudio/armature/CCArmature.h"
#include "cocostudio/armature/utils/CCArmatureDataManager.h"
#include "cocostudio/armature/utils/CCDataReaderHelper.h"
#include "director/CCDirector.h"
#include "nodes/CCNode.h"
#include "platform/CCEGLView.h"
#include "platform/CCImage.h"
#include "renderer/CCQuadBatcher.h"
#include "renderer/CCTexture2D.h"
#include "renderer/ccGLStateCache.h"
#include "sprites/CCSpriteFrame.h"
#include "sprites/CCSpriteFrameCache.h"

using namespace cocos2d;
using namespace cocos2d::extension;

namespace {

const int kWidth = 1280;
const int kHeight = 720;
// The atlas is a grid of 256 / 32 = 8 cells a side, 64 in all. A part wider or taller than kCell
// would spill into the neighbouring cell; the torso, 32 high, already fills its cell's height.
const int kAtlas = 256;
const int kCell = 32;

struct Part {
    // The name serves twice: as the bone's name and, with ".png" added, as the key of its image in
    // the sprite frame cache. An empty parent marks the root bone.
    const char* name;
    const char* parent;
    float x, y;
    int z;
    float swing; // radians of the walk cycle's sway
    float w, h;  // image size
};

// A figure of 12 bones, parents first.
const Part kParts[] = {
    {"hip", "", 0, 40, 0, 0.05f, 28, 16},       {"torso", "hip", 0, 20, 1, 0.08f, 30, 32},
    {"head", "torso", 0, 30, 3, 0.15f, 24, 24}, {"armL", "torso", -14, 12, 0, 0.6f, 10, 22},
    {"handL", "armL", 0, -20, 0, 0.4f, 8, 8},   {"armR", "torso", 14, 12, 4, 0.6f, 10, 22},
    {"handR", "armR", 0, -20, 4, 0.4f, 8, 8},   {"legL", "hip", -8, -6, 0, 0.5f, 12, 24},
    {"footL", "legL", 0, -24, 0, 0.3f, 14, 6},  {"legR", "hip", 8, -6, 2, 0.5f, 12, 24},
    {"footR", "legR", 0, -24, 2, 0.3f, 14, 6},  {"hat", "head", 0, 14, 5, 0.2f, 26, 10},
};
const int kBones = sizeof(kParts) / sizeof(kParts[0]);

// Six significant digits keep the JSON short and hide float noise, so 0.05f is written as 0.05.
std::string number(float v)
{
    char buffer[32];
    std::snprintf(buffer, sizeof(buffer), "%.6g", v);
    return buffer;
}

// 30-frame walk (every bone keyed at 0, 8, 15, 23, 30) and a 20-frame one-shot wave.
std::string figureJson()
{
    // Three lists grow side by side, one entry per part: the skeleton, the walk track and the wave
    // track. The tracks refer to bones by name, so all three take it from the same Part.
    std::string bones, walk, wave;
    for (int i = 0; i < kBones; ++i) {
        const Part& p = kParts[i];
        std::string image = std::string(p.name) + ".png";
        bones += std::string(i ? "," : "") + "{\"name\":\"" + p.name + "\",\"parent\":\"" + p.parent
            + "\",\"x\":" + number(p.x) + ",\"y\":" + number(p.y) + ",\"z\":" + std::to_string(p.z)
            + ",\"cX\":1,\"cY\":1,\"kX\":0,\"kY\":0,\"display_data\":[{\"name\":\"" + image
            + "\",\"displayType\":0,\"skin_data\":[{\"x\":0,\"y\":0,\"cX\":1,\"cY\":1,\"kX\":0,\"kY\":0}]}]}";
        // keys and phase run in parallel, and the loop below counts their five entries by a
        // literal 5. The first and last phase are both 0, so the walk ends in the pose it began
        // with and loops without a jump.
        const int keys[] = {0, 8, 15, 23, 30};
        const float phase[] = {0, 1, 0, -1, 0};
        std::string frames;
        for (int k = 0; k < 5; ++k) {
            // Odd parts swing one way and even parts the other. For the hip (i = 0, swing 0.05) at
            // frame 8, a = 0.05 * 1 * -1 = -0.05, giving kX -0.05 and kY 0.05; opposite skews of
            // equal size turn the bone without shearing it. Only the hip carries the "step" event,
            // at frame 15, so a walk loop has one such key per figure.
            float a = p.swing * phase[k] * (i % 2 ? 1 : -1);
            frames += std::string(k ? "," : "") + "{\"fi\":" + std::to_string(keys[k])
                + ",\"dI\":0,\"x\":0,\"y\":" + number(std::fabs(phase[k]) * 2) + ",\"kX\":" + number(a)
                + ",\"kY\":" + number(-a) + ",\"cX\":1,\"cY\":1,\"twE\":" + (k % 2 ? "3" : "0")
                + (k == 2 && i == 0 ? ",\"evt\":\"step\"" : "") + "}";
        }
        walk += std::string(i ? "," : "") + "{\"name\":\"" + p.name + "\",\"dl\":0,\"frame_data\":[" + frames + "]}";
        // The wave has just two keys, at rest on frame 0 and fully swung at 1.1 scale on frame 20,
        // with no alternating sign.
        wave += std::string(i ? "," : "") + "{\"name\":\"" + p.name
            + "\",\"dl\":0,\"frame_data\":[{\"fi\":0,\"x\":0,\"y\":0,"
            + "\"kX\":0,\"kY\":0,\"cX\":1,\"cY\":1},{\"fi\":20,\"x\":0,\"y\":0,\"kX\":" + number(p.swing)
            + ",\"kY\":" + number(-p.swing) + ",\"cX\":1.1,\"cY\":1.1}]}";
    }
    // The names here are the ones the rest of the program asks for: "walker" when an armature is
    // created, "walk" and "wave" when it plays. Each movement's "dr" equals the last key index of
    // its frames, 30 and 20, so the two change together.
    return "{\"armature_data\":[{\"name\":\"walker\",\"version\":1.1,\"bone_data\":[" + bones
        + "]}],\"animation_data\":[{\"name\":\"walker\",\"mov_data\":[{\"name\":\"walk\",\"dr\":30,\"lp\":true,"
          "\"to\":6,\"drTW\":30,\"mov_bone_data\":["
        + walk + "]},{\"name\":\"wave\",\"dr\":20,\"lp\":false,\"to\":4,\"drTW\":20,\"mov_bone_data\":[" + wave
        + "]}]}],\"texture_data\":[]}";
}

// One opaque-edged coloured rectangle per part.
CCTexture2D* makeAtlas()
{
    // Everything starts as transparent black, so the area around each rectangle stays empty.
    std::vector<unsigned char> pixels((size_t)kAtlas * kAtlas * 4, 0);
    for (int i = 0; i < kBones; ++i) {
        // Cells fill row by row: part 9 goes to column 9 % 8 = 1 and row 9 / 8 = 1, so its corner
        // is at (32, 32). The sprite frame rectangles further down repeat this formula and must
        // stay in step with it.
        int cx = (i % (kAtlas / kCell)) * kCell, cy = (i / (kAtlas / kCell)) * kCell;
        for (int y = 0; y < (int)kParts[i].h; ++y) {
            for (int x = 0; x < (int)kParts[i].w; ++x) {
                unsigned char* p = &pixels[((size_t)(cy + y) * kAtlas + cx + x) * 4];
                // With twelve parts the channels stay in byte range: at i = 11 they are 223, 79
                // and 247. A thirteenth part would wrap the blue one, 60 + 12 * 17 = 264.
                p[0] = (unsigned char)(80 + i * 13);
                p[1] = (unsigned char)(200 - i * 11);
                p[2] = (unsigned char)(60 + i * 17);
                p[3] = 255;
            }
        }
    }
    auto* texture = new CCTexture2D();
    texture->initWithData(pixels.data(), kCCTexture2DPixelFormat_RGBA8888, kAtlas, kAtlas, CCSize(kAtlas, kAtlas));
    for (int i = 0; i < kBones; ++i) {
        CCRect rect((float)((i % (kAtlas / kCell)) * kCell), (float)((i / (kAtlas / kCell)) * kCell), kParts[i].w,
                    kParts[i].h);
        CCSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFrame(CCSpriteFrame::createWithTexture(texture, rect),
                                                                     (std::string(kParts[i].name) + ".png").c_str());
    }
    // The caller owns the reference from new and must release it.
    return texture;
}

struct Options {
    int frames = 600;
    int armatures = 100;
    int rounds = 5;
    std::string screenshot;
};

Options parseOptions(int argc, char** argv)
{
    Options o;
    // Arguments are read in pairs: an unknown key is skipped with its value, and a last key
    // without a value is ignored.
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string key = argv[i];
        if (key == "--screenshot") {
            o.screenshot = argv[i + 1];
            continue;
        }
        // The floor of 1 also catches text that atoi turns into 0. The divisions by rounds and by
        // the armature count, and median's need for at least one value, rely on it.
        int value = std::max(1, std::atoi(argv[i + 1]));
        if (key == "--frames") o.frames = value;
        if (key == "--armatures") o.armatures = value;
        if (key == "--rounds") o.rounds = value;
    }
    return o;
}

// Sorts its own copy, so the caller's order is kept. An even count gives the upper of the two
// middle values, and v must not be empty.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Scene {
    CCNode* root = nullptr;
    // Plain pointers without a reference of their own: the armatures live as long as root holds
    // them as children.
    std::vector<CCArmature*> armatures;
    int events = 0;

    void build(int count)
    {
        root = CCNode::create();
        // This reference keeps root alive when the autorelease pool is popped at the end of build;
        // the destructor gives it back.
        root->retain();
        // The fixed seed gives every run the same speeds, so results can be compared.
        std::mt19937 rng(42);
        std::uniform_real_distribution<float> unit(0.f, 1.f);
        // Picks a grid close to the 16:9 screen. For 100 armatures, sqrt(177.8) = 13.3 rounds up
        // to 14 columns, and (100 + 13) / 14 gives 8 rows.
        int columns = (int)std::ceil(std::sqrt(count * 16.0 / 9.0));
        int rows = (count + columns - 1) / columns;
        for (int i = 0; i < count; ++i) {
            CCArmature* armature = CCArmature::create("walker");
            float x = (i % columns + 0.5f) * kWidth / columns;
            // A figure is built upward from its origin, hip at 40 and head at 90, so it is set 30
            // below the middle of its cell.
            float y = (i / columns + 0.5f) * kHeight / rows - 30;
            armature->setPosition(CCPoint(x, y));
            if (i % 3 == 0) armature->setScaleX(-1);
            armature->getAnimation()->setSpeedScale(0.75f + 0.5f * unit(rng));
            armature->getAnimation()->play("walk");
            // The callback captures this, so the Scene must stay at the same address while its
            // armatures run.
            armature->getAnimation()->setFrameEventCallFunc(
                [this](CCBone*, const std::string&, int, int) { ++events; });
            armature->getAnimation()->setMovementEventCallFunc(
                [](CCArmature* a, MovementEventType type, const std::string& id) {
                    // Every tenth walk loop waves once, then walks on.
                    if (type == LOOP_COMPLETE && std::rand() % 10 == 0) a->getAnimation()->play("wave");
                    // The walk loops, so COMPLETE comes from the one-shot wave; without this the
                    // figure would stop after waving.
                    if (type == COMPLETE) a->getAnimation()->play("walk");
                });
            root->addChild(armature);
            armatures.push_back(armature);
        }
        // No director loop runs here to empty the autorelease pool, so it is done by hand once the
        // objects are held by root.
        CCPoolManager::sharedPoolManager()->pop();
    }
    ~Scene()
    {
        if (root) root->release();
    }
};

} // namespace

int main(int argc, char** argv)
{
    // The final 0 leaves a driver already set in the environment untouched.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    Options options = parseOptions(argc, argv);
    if (!CCEGLView::createShared(kWidth, kHeight, true, "armature-bench")) {
        std::fprintf(stderr, "armature_bench: no GL context\n");
        return 1;
    }
    CCEGLView* view = CCEGLView::sharedEGLView();
    view->setDesignResolutionSize(kWidth, kHeight, kResolutionExactFit);
    CCDirector* director = CCDirector::sharedDirector();
    director->setOpenGLView(view);
    director->setGLDefaultValues();

    // The atlas frames and the figure data must both be in their caches before the scene is built,
    // since the armatures are created from them by name.
    CCTexture2D* atlas = makeAtlas();
    if (!CCDataReaderHelper::sharedDataReaderHelper()->addDataFromJsonCache(figureJson(), "walker.ExportJson")) {
        std::fprintf(stderr, "armature_bench: the figure did not load\n");
        return 1;
    }
    // Seeds the std::rand calls that decide which walk loops turn into a wave.
    std::srand(7);
    Scene scene;
    scene.build(options.armatures);

    // A fixed step, whatever the real frame time, so a slow machine animates the same poses as a
    // fast one.
    const float dt = 1 / 60.f;
    using clock = std::chrono::steady_clock;
    auto frame = [&](double& updateSeconds) {
        auto t0 = clock::now();
        for (CCArmature* armature : scene.armatures) armature->update(dt);
        auto t1 = clock::now();
        glClearColor(0.1f, 0.1f, 0.1f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        // Reset every frame, so the count printed at the end is that of the last frame alone.
        ccResetNumberOfDraws();
        scene.root->visit();
        // Quads still waiting in the batcher must be submitted before the read-back, or their cost
        // would fall outside this frame.
        CCQuadBatcher::flush();
        unsigned char pixel[4];
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        updateSeconds += std::chrono::duration<double>(t1 - t0).count();
    };

    // Thirty frames run untimed so that first-use costs stay out of the rounds; warm is thrown
    // away.
    double warm = 0;
    for (int i = 0; i < 30; ++i) frame(warm);

    std::vector<double> frameMs, updateMs, share;
    // Whole frames per round, at least one: 600 over 5 rounds is 120 each, while 3 over 5 still
    // runs 5. The report therefore prints perRound * rounds, not the number asked for.
    int perRound = std::max(1, options.frames / options.rounds);
    for (int round = 0; round < options.rounds; ++round) {
        double update = 0;
        auto start = clock::now();
        for (int i = 0; i < perRound; ++i) frame(update);
        double total = std::chrono::duration<double>(clock::now() - start).count();
        frameMs.push_back(total * 1000 / perRound);
        updateMs.push_back(update * 1000 / perRound);
        // The share is taken within each round, so its median may come from a different round than
        // the median update time.
        share.push_back(update / total * 100);
    }

    std::printf("armature_bench: %dx%d headless, %d armatures x %d bones, GL %s (%s)\n", kWidth, kHeight,
                options.armatures, kBones, view->getBackendName(), (const char*)glGetString(GL_RENDERER));
    std::printf("frames: %d in %d rounds (median round shown)\n", perRound * options.rounds, options.rounds);
    std::printf("frame time:       %.3f ms (%.0f fps)\n", median(frameMs), 1000 / median(frameMs));
    std::printf("armature update:  %.3f ms per frame (%.1f %% of the frame)\n", median(updateMs), median(share));
    std::printf("draw calls:       %u per frame\n", ccGetNumberOfDraws());
    // A total since the scene was built, warm-up frames included.
    std::printf("frame events:     %d\n", scene.events);

    if (!options.screenshot.empty()) {
        std::vector<unsigned char> rgba;
        CCImage image;
        // Reads back the last frame drawn. The path is printed only when reading, conversion and
        // saving have all succeeded.
        if (view->readPixels(0, 0, kWidth, kHeight, rgba)
            && image.initWithRawData(rgba.data(), (int)rgba.size(), kWidth, kHeight)
            && image.saveToFile(options.screenshot.c_str(), false)) {
            std::printf("screenshot:       %s\n", options.screenshot.c_str());
        }
    }

    // Gives back the reference makeAtlas handed over.
    atlas->release();
    CCArmatureDataManager::purge();
    director->setOpenGLView(nullptr);
    CCEGLView::purgeShared();
    return 0;
}
