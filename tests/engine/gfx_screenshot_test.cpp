// Offscreen captures of a scene: the fitted size, the pixels of a scaled capture, clipping
// inside the capture, and the scene's own scale and anchor left as they were.
#include <string>

#include "gfx_test_support.h"
#include "misc_nodes/CCClippingNode.h"
#include "misc_nodes/CCDrawNode.h"
#include "misc_nodes/CCRenderTexture.h"
#include "nodes/CCLayerColor.h"
#include "nodes/CCScene.h"
#include "platform/CCImage.h"
#include "support/CCScreenshot.h"

using namespace cocos2d;
using namespace gfx_test;

namespace {

class Screenshot : public GfxTest {};

Rgba screenshotPixel(CCImage* image, int x, int y)
{
    const unsigned char* p = image->getData() + ((size_t)y * image->getWidth() + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

// Red bottom-left quarter, green everything else clipped away except the top-right quarter.
CCScene* quarterScene()
{
    CCScene* scene = CCScene::create();
    scene->addChild(CCLayerColor::create(ccc4(255, 0, 0, 255), kSize / 2, kSize / 2));
    CCDrawNode* stencil = CCDrawNode::create();
    CCPoint quad[4] = {CCPoint(128, 128), CCPoint(256, 128), CCPoint(256, 256), CCPoint(128, 256)};
    stencil->drawPolygon(quad, 4, ccc4f(1, 1, 1, 1), 0, ccc4f(0, 0, 0, 0));
    CCClippingNode* clip = CCClippingNode::create(stencil);
    clip->addChild(CCLayerColor::create(ccc4(0, 255, 0, 255), kSize, kSize));
    scene->addChild(clip);
    return scene;
}

} // namespace

TEST(ScreenshotSize, FitsInsideTheBoxKeepingTheAspect)
{
    CCSize a = CCScreenshot::fittedSize(CCSize(1280, 720), 640, 640);
    EXPECT_FLOAT_EQ(a.width, 640);
    EXPECT_FLOAT_EQ(a.height, 360);
    CCSize b = CCScreenshot::fittedSize(CCSize(1280, 720), 2000, 2000);
    EXPECT_FLOAT_EQ(b.width, 1280);
    EXPECT_FLOAT_EQ(b.height, 720);
    CCSize c = CCScreenshot::fittedSize(CCSize(1280, 720), 1280, 360);
    EXPECT_FLOAT_EQ(c.width, 640);
    EXPECT_FLOAT_EQ(c.height, 360);
    EXPECT_FLOAT_EQ(CCScreenshot::fittedSize(CCSize(1280, 720), 0, 100).width, 0);
}

TEST_F(Screenshot, CapturesAScaledSceneWithItsClipping)
{
    CCScene* scene = quarterScene();
    scene->setScale(1.f);
    scene->setAnchorPoint(CCPoint(0.5f, 0.5f));
    CCImage* image = CCScreenshot::captureImage(scene, 128, 200);
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->getWidth(), 128);
    ASSERT_EQ(image->getHeight(), 128);
    // Rows top-down: the bottom-left quarter is at the lower left of the image.
    EXPECT_TRUE(near(screenshotPixel(image, 20, 100), kRed, 4, true));
    EXPECT_TRUE(near(screenshotPixel(image, 100, 20), kGreen, 4, true));
    EXPECT_TRUE(near(screenshotPixel(image, 20, 20), kBlack, 4, true)) << "clipped away, over opaque black";
    EXPECT_TRUE(near(screenshotPixel(image, 100, 100), kBlack, 4, true));
    image->release();
    EXPECT_FLOAT_EQ(scene->getScale(), 1.f);
    EXPECT_FLOAT_EQ(scene->getAnchorPoint().x, 0.5f);
}

TEST_F(Screenshot, WritesAFileAndFailsCleanly)
{
    ScratchDir dir;
    std::string path = dir.path("capture.png");
    ASSERT_TRUE(CCScreenshot::captureToFile(quarterScene(), 64, 64, path.c_str()));
    CCImage image;
    ASSERT_TRUE(image.initWithImageFile(path.c_str()));
    EXPECT_EQ(image.getWidth(), 64);
    EXPECT_EQ(CCScreenshot::capture(quarterScene(), 0, 10), nullptr);
    // No node and no running scene.
    EXPECT_EQ(CCScreenshot::capture(nullptr, 64, 64), nullptr);
}
