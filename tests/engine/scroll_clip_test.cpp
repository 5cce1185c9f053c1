#include <gtest/gtest.h>

#include <vector>

#include "HeadlessFixture.h"
#include "director/CCDirector.h"
#include "extensions/CCScrollView.h"
#include "misc_nodes/CCRenderTexture.h"
#include "nodes/CCLayerColor.h"
#include "nodes/CCScene.h"
#include "platform/CCEGLView.h"
#include "platform/CCImage.h"

using namespace cocos2d;
using namespace cocos2d::extension;

namespace {

// The design size is half the 1280 x 720 frame, so one design point is two pixels on
// screen — but one pixel inside a render texture.
class ScrollClipTest : public HeadlessFixture {
protected:
    void SetUp() override
    {
        HeadlessFixture::SetUp();
        if (HasFatalFailure()) return;
        CCEGLView::sharedEGLView()->setDesignResolutionSize(640, 360, kResolutionShowAll);
        CCDirector* director = CCDirector::sharedDirector();
        director->setProjection(director->getProjection());
        scene = CCScene::create();
        director->runWithScene(scene);
    }

    // A 200 x 100 view at (100, 50) over a red layer larger than it.
    static CCScrollView* redView()
    {
        CCScrollView* view
            = CCScrollView::create(CCSize(200, 100), CCLayerColor::create(ccc4(255, 0, 0, 255), 1000, 1000));
        view->setPosition(ccp(100, 50));
        view->setContentOffset(ccp(-300, -300));
        return view;
    }

    // Whether the screen pixel under a design point is red (y up).
    bool redOnScreen(float x, float y)
    {
        if (frameWidth == 0) {
            EXPECT_TRUE(runner().readFrame(frame, frameWidth, frameHeight));
        }
        int px = (int)(x * 2), py = (int)(y * 2);
        const unsigned char* p = &frame[((size_t)(frameHeight - 1 - py) * frameWidth + px) * 4];
        return p[0] > 200 && p[1] < 50 && p[2] < 50;
    }

    CCScene* scene = nullptr;
    std::vector<unsigned char> frame;
    int frameWidth = 0;
    int frameHeight = 0;
};

TEST_F(ScrollClipTest, ContentIsClippedToTheViewOnScreen)
{
    scene->addChild(redView());
    runFrames(2);
    EXPECT_TRUE(redOnScreen(101, 51));
    EXPECT_TRUE(redOnScreen(299, 149));
    EXPECT_FALSE(redOnScreen(99, 100));
    EXPECT_FALSE(redOnScreen(301, 100));
    EXPECT_FALSE(redOnScreen(150, 49));
    EXPECT_FALSE(redOnScreen(150, 151));
}

TEST_F(ScrollClipTest, ClippingCanBeSwitchedOff)
{
    CCScrollView* view = redView();
    view->setClippingToBounds(false);
    scene->addChild(view);
    runFrames(2);
    EXPECT_TRUE(redOnScreen(150, 100));
    EXPECT_TRUE(redOnScreen(350, 200));
}

TEST_F(ScrollClipTest, NestedViewsClipToTheOverlapAndRestoreTheOuterClip)
{
    CCScrollView* outer = CCScrollView::create(CCSize(150, 360));
    CCScrollView* inner = redView();
    outer->addChild(inner);
    // Drawn after the outer view: must not be clipped by either.
    CCLayerColor* after = CCLayerColor::create(ccc4(255, 0, 0, 255), 50, 50);
    after->setPosition(ccp(500, 250));
    scene->addChild(outer);
    scene->addChild(after);
    // Drawn inside the outer view after the inner one: clipped by the outer view only.
    CCLayerColor* sibling = CCLayerColor::create(ccc4(255, 0, 0, 255), 300, 20);
    sibling->setPosition(ccp(0, 300));
    outer->addChild(sibling, 1);
    runFrames(2);
    EXPECT_TRUE(redOnScreen(120, 100));
    EXPECT_FALSE(redOnScreen(160, 100)) << "inside the inner view but outside the outer one";
    EXPECT_FALSE(redOnScreen(120, 160)) << "inside the outer view but outside the inner one";
    EXPECT_TRUE(redOnScreen(100, 310));
    EXPECT_FALSE(redOnScreen(200, 310));
    EXPECT_TRUE(redOnScreen(520, 270));
}

// Drawn into a render texture, the clip follows the texture's pixels, not the screen's.
TEST_F(ScrollClipTest, ClipIsRightInsideARenderTexture)
{
    CCRenderTexture* rt = CCRenderTexture::create(400, 300);
    ASSERT_NE(rt, nullptr);
    CCNode* parent = CCNode::create();
    parent->setScale(0.5f);
    CCScrollView* view = redView();
    parent->addChild(view);

    rt->beginWithClear(0, 0, 0, 0);
    parent->visit();
    rt->end();
    CCImage* image = rt->newCCImage(false); // bottom row first
    ASSERT_NE(image, nullptr);
    auto red = [&](int x, int y) {
        const unsigned char* p = image->getData() + ((size_t)y * image->getWidth() + x) * 4;
        return p[0] > 200 && p[3] > 200;
    };
    // The view covers texture pixels 50..150 x 25..75.
    EXPECT_TRUE(red(51, 26));
    EXPECT_TRUE(red(149, 74));
    EXPECT_FALSE(red(49, 50));
    EXPECT_FALSE(red(151, 50));
    EXPECT_FALSE(red(100, 24));
    EXPECT_FALSE(red(100, 76));
    image->release();
}

} // namespace
