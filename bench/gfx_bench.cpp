// Clipping cost, headless 1280x720: 300 moving, rotating 64-128 px sprites from one atlas
// drawn plainly, then inside a full-screen clipping node (stencil = one sprite stretched
// over the window, as a darkening mask does), with the default threshold and with the
// alpha-test threshold 0.05 (inverted), and inside two nested full-screen clips. Every frame
// clears as the director does, draws and reads one pixel back, so the time includes
// llvmpipe's work.
//
// Usage: gfx_bench [--frames N] [--rounds R] [--sprites S]
#include <EGL/egl.h>
#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "BenchTiming.h"
#include "base/CCAutoreleasePool.h"
#include "director/CCDirector.h"
#include "director/CCDirectorRenderer.h"
#include "misc_nodes/CCClippingNode.h"
#include "nodes/CCNode.h"
#include "platform/CCEGLView.h"
#include "renderer/CCQuadBatcher.h"
#include "renderer/CCTexture2D.h"
#include "renderer/ccGLStateCache.h"
#include "renderer/kmGL.h"
#include "sprites/CCSprite.h"

using namespace cocos2d;

namespace {

// The atlas edge must be a whole multiple of the cell: 512 / 128 gives 4 cells per row, so 16
// cells in all.
const int kWidth = 1280;
const int kHeight = 720;
const int kAtlasSize = 512;
const int kCell = 128;
const int kCellsPerRow = kAtlasSize / kCell;

// 4x4 cells of soft-edged coloured discs with transparent corners.
CCTexture2D* makeAtlas()
{
    std::vector<unsigned char> pixels((size_t)kAtlasSize * kAtlasSize * 4, 0);
    for (int cell = 0; cell < kCellsPerRow * kCellsPerRow; ++cell) {
        int cx0 = (cell % kCellsPerRow) * kCell;
        int cy0 = (cell / kCellsPerRow) * kCell;
        for (int y = 0; y < kCell; ++y) {
            for (int x = 0; x < kCell; ++x) {
                float dx = x + 0.5f - kCell / 2.f, dy = y + 0.5f - kCell / 2.f;
                // Distance is taken from the cell centre to the pixel centre. With a half cell of
                // 64, alpha is 1 up to 59 pixels out, falls over 3 pixels and reaches 0 at 62, so
                // a disc never bleeds into the next cell.
                float alpha = std::fmin(1.f, std::fmax(0.f, (kCell / 2.f - 2 - std::sqrt(dx * dx + dy * dy)) / 3.f));
                unsigned char* p = &pixels[((size_t)(cy0 + y) * kAtlasSize + cx0 + x) * 4];
                // The modulo keeps each channel within 60 to 255, so the cast loses nothing: cell
                // 5 gives 60 + 265 % 196 = 129 for red.
                p[0] = (unsigned char)(60 + (cell * 53) % 196);
                p[1] = (unsigned char)(60 + (cell * 97) % 196);
                p[2] = (unsigned char)(60 + (cell * 151) % 196);
                p[3] = (unsigned char)(alpha * 255);
            }
        }
    }
    // Returned with the reference from new still held, so the caller owns it; main releases it
    // after the scenes are gone.
    auto* texture = new CCTexture2D();
    texture->initWithData(pixels.data(), kCCTexture2DPixelFormat_RGBA8888, kAtlasSize, kAtlasSize,
                          CCSize(kAtlasSize, kAtlasSize));
    return texture;
}

// An opaque white texture stretched over the window: the stencil of a full-screen mask.
CCSprite* fullScreenStencil()
{
    std::vector<unsigned char> white(16 * 16 * 4, 255);
    auto* texture = new CCTexture2D();
    texture->initWithData(white.data(), kCCTexture2DPixelFormat_RGBA8888, 16, 16, CCSize(16, 16));
    texture->autorelease();
    CCSprite* sprite = CCSprite::createWithTexture(texture);
    // Anchored at its lower left corner, the sprite grows from the origin. Scales of 1280 / 16 =
    // 80 and 720 / 16 = 45 then cover the window exactly.
    sprite->setAnchorPoint(CCPointZero);
    sprite->setScaleX(kWidth / 16.f);
    sprite->setScaleY(kHeight / 16.f);
    return sprite;
}

// Motion state of one sprite, in pixels and degrees per frame. The pointer holds no reference: the
// node tree keeps the sprite alive.
struct Mover {
    CCSprite* sprite;
    float x, y, vx, vy, angle, spin;
};

enum class Mode { Plain, Clipped, ClippedAlphaTest, Nested };

// One benchmark case: a node tree with the moving sprites, under zero, one or two clipping nodes.
// It needs a current GL context for its whole life, and the atlas is shared between the cases.
class Scene {
public:
    Scene(CCTexture2D* atlas, int count, Mode mode)
    {
        m_root = CCNode::create();
        // create() hands out an autoreleased node; without this reference the pool drain at the
        // end of the constructor would destroy the tree.
        m_root->retain();
        CCNode* parent = m_root;
        if (mode != Mode::Plain) {
            CCClippingNode* clip = CCClippingNode::create(fullScreenStencil());
            if (mode == Mode::ClippedAlphaTest) {
                // Inverted with a tiny hole: nearly everything shows, through the alpha test.
                CCSprite* hole = fullScreenStencil();
                // 16 pixels times 0.00001 is far below one pixel, so the inverted stencil masks
                // out practically nothing. This replaces both stretch factors set by
                // fullScreenStencil().
                hole->setScale(0.00001f);
                clip->setStencil(hole);
                clip->setInverted(true);
                clip->setAlphaThreshold(0.05f);
            }
            m_root->addChild(clip);
            parent = clip;
            if (mode == Mode::Nested) {
                CCClippingNode* inner = CCClippingNode::create(fullScreenStencil());
                clip->addChild(inner);
                parent = inner;
            }
        }
        // The fixed seed gives every case the same sizes, starts, speeds and spins, so the rows
        // differ only in their clipping. Adding or reordering draws from the generator changes the
        // workload and makes old figures incomparable.
        std::mt19937 rng(1234);
        std::uniform_real_distribution<float> unit(0.f, 1.f);
        for (int i = 0; i < count; ++i) {
            int cell = i % (kCellsPerRow * kCellsPerRow);
            CCRect rect((float)(cell % kCellsPerRow * kCell), (float)(cell / kCellsPerRow * kCell), kCell, kCell);
            CCSprite* sprite = CCSprite::createWithTexture(atlas, rect);
            // The factor runs from 0.5 to 1, which turns the 128 pixel cell into 64 to 128 pixels.
            sprite->setScale((64 + 64 * unit(rng)) / kCell);
            parent->addChild(sprite);
            // Speeds fall between -2 and 2 pixels per frame on each axis, spin between -1 and 1
            // degree per frame. The braces evaluate left to right, so the random sequence is well
            // defined.
            m_movers.push_back({sprite, kWidth * unit(rng), kHeight * unit(rng), 4 * unit(rng) - 2, 4 * unit(rng) - 2,
                                360 * unit(rng), 2 * unit(rng) - 1});
        }
        // Drains the objects autoreleased so far, since no main loop does it here. The sprites and
        // clips survive through their parents.
        CCPoolManager::sharedPoolManager()->pop();
    }
    ~Scene() { m_root->release(); }

    void frame()
    {
        for (Mover& m : m_movers) {
            m.x += m.vx;
            m.y += m.vy;
            // The centre may overshoot by one step before turning: 1279 at speed 2 goes to 1281,
            // flips, and is back at 1279 on the next frame.
            if (m.x < 0 || m.x > kWidth) m.vx = -m.vx;
            if (m.y < 0 || m.y > kHeight) m.vy = -m.vy;
            m.angle = std::fmod(m.angle + m.spin, 360.f);
            m.sprite->setPosition(CCPoint(m.x, m.y));
            m.sprite->setRotation(m.angle);
        }
        // The director's clear: what the frame uses (the stencil once a clipping node drew).
        CCDirectorRenderer::beginFrame();
        kmGLPushMatrix();
        m_root->visit();
        kmGLPopMatrix();
        CCDirectorRenderer::endFrame();
        m_draws = ccGetNumberOfDraws();
        unsigned char pixel[4];
        // Read before the swap, while the frame just drawn is still in the buffer; the pixel's
        // value is not used.
        glReadPixels(kWidth / 2, kHeight / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        CCEGLView::sharedEGLView()->swapBuffers();
    }
    unsigned int draws() const { return m_draws; }

private:
    CCNode* m_root;
    std::vector<Mover> m_movers;
    unsigned int m_draws = 0;
};

} // namespace

int main(int argc, char** argv)
{
    int frames = 120, rounds = 5, sprites = 300;
    // Options come in name and value pairs, and a trailing name without a value is ignored. Text
    // that is not a number becomes 0 and is raised to 1, so no count can be zero.
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string key = argv[i];
        int value = std::max(1, std::atoi(argv[i + 1]));
        if (key == "--frames") frames = value;
        if (key == "--rounds") rounds = value;
        if (key == "--sprites") sprites = value;
    }
    if (!CCEGLView::createShared(kWidth, kHeight, true, "gfx-bench")) {
        std::fprintf(stderr, "gfx_bench: no GL context\n");
        return 1;
    }
    CCEGLView* view = CCEGLView::sharedEGLView();
    // The design size equals the window size, so one scene unit is one pixel.
    view->setDesignResolutionSize(kWidth, kHeight, kResolutionExactFit);
    CCDirector* director = CCDirector::sharedDirector();
    director->setOpenGLView(view);
    director->setGLDefaultValues();
    GLint stencilBits = 0;
    glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
    std::printf("gfx_bench: %dx%d, %d sprites 64-128 px, %d stencil bits, GL back-end %s (%s)\n", kWidth, kHeight,
                sprites, stencilBits, view->getBackendName(), (const char*)glGetString(GL_RENDERER));

    CCTexture2D* atlas = makeAtlas();
    struct Row {
        const char* name;
        Mode mode;
    };
    // The plain case must stay first, as times[0] is the base of the "vs plain" column. Scenes and
    // times are matched to these rows by index.
    const Row rows[] = {{"unclipped", Mode::Plain},
                        {"full-screen clip", Mode::Clipped},
                        {"inverted clip, alpha test 0.05", Mode::ClippedAlphaTest},
                        {"two nested full-screen clips", Mode::Nested}};
    std::vector<Scene*> scenes;
    for (const Row& row : rows) scenes.push_back(new Scene(atlas, sprites, row.mode));
    std::vector<bench::Rounds> times(scenes.size());
    // Ten untimed frames per case keep first-use costs out of the figures.
    for (Scene* s : scenes)
        for (int i = 0; i < 10; ++i) s->frame();

    // Rows take turns in rounds so a load spike on the machine does not favour one of them.
    for (int r = 0; r < rounds; ++r) {
        // With the defaults each case is timed for 5 rounds of 120 frames, 600 in all.
        for (size_t i = 0; i < scenes.size(); ++i)
            times[i].add(bench::measureFrames(frames, 0, [&] { scenes[i]->frame(); }));
    }
    std::printf("%-32s %12s %8s %10s %14s\n", "case", "ms / frame", "draws", "vs plain", "CPU ms / frame");
    for (size_t i = 0; i < scenes.size(); ++i) {
        std::printf("%-32s %12.2f %8u %9.2fx %14.2f\n", rows[i].name, times[i].wallMs(), scenes[i]->draws(),
                    times[i].wallMs() / times[0].wallMs(), times[i].cpuMs());
    }
    // Scenes and atlas go first, while the GL context that holds their textures still exists; the
    // view is purged last.
    for (Scene* s : scenes) delete s;
    atlas->release();
    director->setOpenGLView(nullptr);
    CCEGLView::purgeShared();
    return 0;
}
