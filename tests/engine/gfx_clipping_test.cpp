// Clipping nodes drawn through the real renderer on a headless view: plain and inverted
// clips, alpha thresholds against a stencil with transparent areas, run-time stencil
// swaps, nesting, and the degraded case of a target without a stencil buffer.
#include "gfx_test_support.h"

#include <GLES2/gl2ext.h>

#include "director/CCDirectorRenderer.h"
#include "misc_nodes/CCClippingNode.h"
#include "misc_nodes/CCDrawNode.h"
#include "misc_nodes/CCRenderTexture.h"
#include "nodes/CCLayerColor.h"
#include "platform/CCImage.h"
#include "sprites/CCSprite.h"

using namespace cocos2d;
using namespace gfx_test;

namespace {

// 64x64 stencil picture: columns 0-31 opaque, 32-47 almost transparent (alpha 8, about
// 0.03), 48-63 fully transparent.
CCSprite* bandedStencil()
{
    CCTexture2D* texture = makeTexture(64, 64, [](int x, int) -> Rgba {
        if (x < 32) return {255, 255, 255, 255};
        if (x < 48) return {255, 255, 255, 8};
        return {0, 0, 0, 0};
    });
    CCSprite* sprite = CCSprite::createWithTexture(texture);
    sprite->setAnchorPoint(CCPointZero);
    sprite->setPosition(CCPoint(96, 96));
    return sprite;
}

CCLayerColor* redBackground() { return CCLayerColor::create(ccc4(255, 0, 0, 255), kSize, kSize); }

// Solid rectangle stencil as a draw-node polygon.
CCDrawNode* rectStencil(float x, float y, float w, float h)
{
    CCDrawNode* node = CCDrawNode::create();
    CCPoint corners[4] = {CCPoint(x, y), CCPoint(x + w, y), CCPoint(x + w, y + h), CCPoint(x, y + h)};
    node->drawPolygon(corners, 4, ccc4f(1, 1, 1, 1), 0, ccc4f(0, 0, 0, 0));
    return node;
}

class Clipping : public GfxTest {};

} // namespace

struct ThresholdCase {
    const char* name;
    bool inverted;
    float threshold;
    // Expected at x = 112 (opaque band), 136 (faint band), 152 (clear band), all at y = 128,
    // and outside the stencil quad at x = 40: true = red content visible.
    bool opaque, faint, clear, outside;
};

class ClippingThresholds : public Clipping, public ::testing::WithParamInterface<ThresholdCase> {};

TEST_P(ClippingThresholds, StencilAlphaDecidesWhatShows)
{
    const ThresholdCase& c = GetParam();
    CCClippingNode* clip = CCClippingNode::create(bandedStencil());
    clip->setInverted(c.inverted);
    clip->setAlphaThreshold(c.threshold);
    clip->addChild(redBackground());

    Frame frame = render(clip);
    auto expect = [&](int x, bool visible) {
        EXPECT_TRUE(near(frame.at(x, 128), visible ? kRed : kBlack)) << c.name << " at x=" << x;
    };
    expect(112, c.opaque);
    expect(136, c.faint);
    expect(152, c.clear);
    expect(40, c.outside);
}

INSTANTIATE_TEST_SUITE_P(Cases, ClippingThresholds,
                         ::testing::Values(
                             // Default threshold 1: the whole quad is the stencil.
                             ThresholdCase {"plain, threshold 1", false, 1.f, true, true, true, false},
                             ThresholdCase {"plain, threshold 0.01", false, 0.01f, true, true, false, false},
                             ThresholdCase {"plain, threshold 0.05", false, 0.05f, true, false, false, false},
                             // -1 keeps every texel: the whole quad again.
                             ThresholdCase {"inverted, threshold -1", true, -1.f, false, false, false, true},
                             ThresholdCase {"inverted, threshold 0.05", true, 0.05f, false, true, true, true}),
                         [](const ::testing::TestParamInfo<ThresholdCase>& info) {
                             return std::to_string(info.index);
                         });

TEST_F(Clipping, QuadsQueuedBeforeTheClipAreNotClipped)
{
    // Same texture and program as the stencil: without a flush they would share a batch
    // with the clipped drawing.
    CCTexture2D* white = solidTexture(16, 16, kWhite);
    CCNode* root = CCNode::create();
    CCSprite* before = CCSprite::createWithTexture(white);
    before->setPosition(CCPoint(20, 20));
    root->addChild(before);
    CCSprite* stencil = CCSprite::createWithTexture(white);
    stencil->setPosition(CCPoint(200, 200));
    CCClippingNode* clip = CCClippingNode::create(stencil);
    clip->addChild(redBackground());
    root->addChild(clip);
    CCSprite* after = CCSprite::createWithTexture(white);
    after->setPosition(CCPoint(236, 20));
    root->addChild(after);

    Frame frame = render(root);
    EXPECT_TRUE(near(frame.at(20, 20), kWhite));
    EXPECT_TRUE(near(frame.at(236, 20), kWhite));
    EXPECT_TRUE(near(frame.at(200, 200), kRed));
    EXPECT_TRUE(near(frame.at(128, 128), kBlack));
    EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST)) << "stencil state must be restored";
    EXPECT_EQ(CCClippingNode::currentStencilLayer(), -1);
}

TEST_F(Clipping, StencilSwappedAtRunTimeMovesTheHole)
{
    CCClippingNode* clip = CCClippingNode::create(rectStencil(0, 0, 64, 64));
    clip->setInverted(true);
    clip->setAlphaThreshold(0.05f);
    clip->addChild(redBackground());

    Frame first = render(clip);
    EXPECT_TRUE(near(first.at(32, 32), kBlack));
    EXPECT_TRUE(near(first.at(200, 200), kRed));

    clip->setStencil(rectStencil(180, 180, 40, 40));
    Frame second = render(clip);
    EXPECT_TRUE(near(second.at(32, 32), kRed));
    EXPECT_TRUE(near(second.at(200, 200), kBlack));
}

TEST_F(Clipping, StencilFollowsTheLifeCycle)
{
    CCNode* stencilA = CCNode::create();
    CCNode* stencilB = CCNode::create();
    CCClippingNode* clip = CCClippingNode::create(stencilA);
    clip->onEnter();
    EXPECT_TRUE(stencilA->isRunning());
    clip->setStencil(stencilB);
    EXPECT_FALSE(stencilA->isRunning());
    EXPECT_TRUE(stencilB->isRunning());
    clip->onExit();
    EXPECT_FALSE(stencilB->isRunning());
}

TEST_F(Clipping, MissingOrHiddenStencilHidesAllOrNothing)
{
    CCClippingNode* plain = CCClippingNode::create();
    plain->addChild(redBackground());
    EXPECT_TRUE(near(render(plain).at(128, 128), kBlack));

    CCClippingNode* inverted = CCClippingNode::create();
    inverted->setInverted(true);
    inverted->addChild(redBackground());
    EXPECT_TRUE(near(render(inverted).at(128, 128), kRed));

    CCDrawNode* hidden = rectStencil(0, 0, 256, 256);
    hidden->setVisible(false);
    plain->setStencil(hidden);
    EXPECT_TRUE(near(render(plain).at(128, 128), kBlack));
}

TEST_F(Clipping, NestedClipsIntersectAndInvertedInnerCutsOut)
{
    // Outer keeps x in [64, 192); inner keeps y in [128, 256).
    CCClippingNode* outer = CCClippingNode::create(rectStencil(64, 0, 128, 256));
    CCClippingNode* inner = CCClippingNode::create(rectStencil(0, 128, 256, 128));
    inner->addChild(redBackground());
    outer->addChild(inner);
    // A sibling after the inner clip is clipped by the outer one only.
    CCLayerColor* strip = CCLayerColor::create(ccc4(0, 255, 0, 255), kSize, 32);
    outer->addChild(strip);

    Frame frame = render(outer);
    EXPECT_TRUE(near(frame.at(128, 200), kRed));  // in both
    EXPECT_TRUE(near(frame.at(128, 64), kBlack)); // outer only
    EXPECT_TRUE(near(frame.at(32, 200), kBlack)); // inner only
    EXPECT_TRUE(near(frame.at(128, 16), kGreen)); // sibling inside the outer clip
    EXPECT_TRUE(near(frame.at(32, 16), kBlack));  // sibling outside it

    inner->setInverted(true);
    frame = render(outer);
    EXPECT_TRUE(near(frame.at(128, 200), kBlack));
    EXPECT_TRUE(near(frame.at(128, 64), kRed));
    EXPECT_TRUE(near(frame.at(32, 64), kBlack));
}

TEST_F(Clipping, EveryFrameClipsToItsOwnStencil)
{
    // The frame's clear takes in the stencil only after a frame that clipped, and a clip
    // that finds its bit cleared does not reset it: neither may let one frame's stencil
    // reach the next, nor one clip's its sibling's.
    struct Step {
        const char* name;
        std::vector<CCRect> clips; // siblings over a red, then a green background
        bool inverted;
        Rgba low, high, elsewhere; // what shows there
    };
    const CCRect low(0, 0, 64, 64), high(128, 128, 64, 64);
    const Step steps[] = {
        {"first clip, stencil left dirty", {low}, false, kRed, kBlack, kBlack},
        {"stencil moved", {high}, false, kBlack, kRed, kBlack},
        {"two siblings", {low, high}, false, kRed, kGreen, kBlack},
        {"inverted", {high}, true, kRed, kBlack, kRed},
        {"plain again", {low}, false, kRed, kBlack, kBlack},
    };
    // Whatever an earlier frame left in the stencil buffer.
    glClearStencil(0xff);
    glClear(GL_STENCIL_BUFFER_BIT);
    glClearStencil(0);
    CCClippingNode::takeStencilUsed();
    glClearColor(0, 0, 0, 1);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        CCNode* root = CCNode::create();
        for (size_t i = 0; i < step.clips.size(); ++i) {
            const CCRect& r = step.clips[i];
            CCClippingNode* clip
                = CCClippingNode::create(rectStencil(r.origin.x, r.origin.y, r.size.width, r.size.height));
            clip->setInverted(step.inverted);
            clip->setAlphaThreshold(0.05f);
            clip->addChild(CCLayerColor::create(i ? ccc4(0, 255, 0, 255) : ccc4(255, 0, 0, 255), kSize, kSize));
            root->addChild(clip);
        }
        CCDirectorRenderer::beginFrame();
        kmGLPushMatrix();
        root->visit();
        kmGLPopMatrix();
        CCDirectorRenderer::endFrame();
        std::vector<uint8_t> rgba;
        ASSERT_TRUE(CCEGLView::sharedEGLView()->readPixels(0, 0, kSize, kSize, rgba));
        Frame frame(kSize, kSize, std::move(rgba));
        EXPECT_TRUE(near(frame.at(32, 32), step.low));
        EXPECT_TRUE(near(frame.at(160, 160), step.high));
        EXPECT_TRUE(near(frame.at(32, 200), step.elsewhere));
    }
}

TEST_F(Clipping, ClipsInsideARenderTextureWithStencil)
{
    CCRenderTexture* rt = CCRenderTexture::create(128, 128, kCCTexture2DPixelFormat_RGBA8888, GL_DEPTH24_STENCIL8_OES);
    ASSERT_NE(rt, nullptr);
    ASSERT_TRUE(rt->hasStencil());
    CCClippingNode* clip = CCClippingNode::create(rectStencil(0, 0, 64, 128));
    clip->addChild(redBackground());

    rt->beginWithClear(0, 0, 0, 1);
    clip->visit();
    rt->end();
    CCImage* image = rt->newCCImage(true);
    ASSERT_NE(image, nullptr);
    const unsigned char* left = image->getData() + (64 * 128 + 32) * 4;
    const unsigned char* right = image->getData() + (64 * 128 + 96) * 4;
    EXPECT_EQ(left[0], 255);
    EXPECT_EQ(right[0], 0);
    image->release();
}

TEST_F(Clipping, TargetWithoutStencilDrawsUnclipped)
{
    CCRenderTexture* rt = CCRenderTexture::create(64, 64);
    ASSERT_NE(rt, nullptr);
    ASSERT_FALSE(rt->hasStencil());
    CCClippingNode* clip = CCClippingNode::create(rectStencil(0, 0, 8, 8));
    clip->addChild(redBackground());

    rt->beginWithClear(0, 0, 0, 1);
    clip->visit();
    rt->end();
    CCImage* image = rt->newCCImage(true);
    ASSERT_NE(image, nullptr);
    const unsigned char* far = image->getData() + (10 * 64 + 50) * 4;
    EXPECT_EQ(far[0], 255) << "no stencil bits: children draw as if unclipped";
    image->release();
}
