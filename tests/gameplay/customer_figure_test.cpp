/*
 * Checks how a customer figure built from sprite frames plays its animations: which frame shows,
 * when a run ends, and that no figure is made without its first frame. The helpers put numbered
 * frames into the shared frame cache and fill a customer info that finds them by the same name.
 * The frames therefore have to be added before the figure is created.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/widgets_test_support.h"
#include "gameplay/PKCustomerFrameSprite.h"

using namespace cocos2d;

namespace {

class CustomerFigureTest : public WidgetsFixture {
protected:
    // Frames "<name>_0000.png" .. side by side in one small texture.
    static void addFrames(const char* name, int count)
    {
        std::vector<unsigned char> pixels(static_cast<size_t>(8 * count) * 8 * 4, 255);
        auto* texture = new CCTexture2D();
        texture->initWithData(pixels.data(), kCCTexture2DPixelFormat_RGBA8888, 8 * count, 8, CCSize(8 * count, 8));
        // Balances the new above; the sprite frames made below retain the texture, so it lives on
        // with them in the cache.
        texture->autorelease();
        for (int i = 0; i < count; ++i) {
            CCSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFrame(
                CCSpriteFrame::createWithTexture(texture, CCRect(8 * i, 0, 8, 8)), frameName(name, i).c_str());
        }
    }

    static std::string frameName(const char* name, int i)
    {
        char frame[64];
        std::snprintf(frame, sizeof frame, "%s_%04d.png", name, i);
        return frame;
    }

    static bool shows(CCSprite* figure, const char* name, int i)
    {
        // Frames of one texture are told apart by their rectangle. The name must already be in the
        // cache, as a missing one gives a null frame here.
        return figure->isFrameDisplayed(
            CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frameName(name, i).c_str()));
    }

    static PKCustomerInfo frameInfo(const char* name, int firstFrame)
    {
        PKCustomerInfo info;
        info.key = name;
        info.figureKind = "frame";
        info.frameName = name;
        info.frameRate = 10;
        // First frame, last frame and repeats: {2, 3, 1} shows frames 2 and 3 once, and -1 repeats
        // without end.
        const int ranges[4][3] = {{firstFrame, 1, -1}, {2, 3, 1}, {4, 5, -1}, {5, 5, 0}};
        for (int i = 0; i < 4; ++i) {
            info.animations[i] = {ranges[i][0], ranges[i][1], ranges[i][2], name, 10};
        }
        return info;
    }
};

TEST_F(CustomerFigureTest, FrameFigurePlaysItsAnimationsOnce)
{
    addFrames("walker", 6);
    PKCustomerFrameSprite* figure = PKCustomerFrameSprite::create(frameInfo("walker", 0));
    ASSERT_NE(figure, nullptr);
    scene->addChild(figure);
    EXPECT_EQ(figure->getCurrentAnimation(), 0);
    EXPECT_TRUE(shows(figure, "walker", 0));
    runFrames(framesOf(0.15f));
    EXPECT_TRUE(shows(figure, "walker", 1));
    figure->playAnimation(0); // already shown: not restarted
    EXPECT_TRUE(shows(figure, "walker", 1));
    EXPECT_EQ(figure->numberOfRunningActions(), 1u);

    figure->playAnimation(1); // two frames at 10 per second, once
    EXPECT_EQ(figure->getCurrentAnimation(), 1);
    runFrames(framesOf(0.1f));
    EXPECT_EQ(figure->numberOfRunningActions(), 1u);
    // 0.3 seconds in all, past the 0.2 that two frames take, so the action has ended by itself.
    runFrames(framesOf(0.2f));
    EXPECT_EQ(figure->numberOfRunningActions(), 0u);
    figure->playAnimation(2); // without end
    runFrames(framesOf(3.0f));
    EXPECT_EQ(figure->numberOfRunningActions(), 1u);

    EXPECT_EQ(PKCustomerFrameSprite::create(frameInfo("walker", 9)), nullptr) << "its first frame is missing";
}

} // namespace
