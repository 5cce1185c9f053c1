/*
 * Drives one patience bar through falling and rising values and checks its stage, warning blink
 * and fill texture, then the percent labels it shows for changes. The fixture puts a fresh bar in
 * the scene for each test. Blink and stage have separate thresholds, and the labels are temporary
 * children beside the bar's three lasting ones.
 */
#include <gtest/gtest.h>

#include "core/PKProgressSprite.h"
#include "core/widgets_test_support.h"
#include "ui/PKPatienceBar.h"

using namespace cocos2d;

namespace {

class PatienceBarTest : public WidgetsFixture {
protected:
    void SetUp() override
    {
        WidgetsFixture::SetUp();
        // A fatal failure in the base set-up only returns from that function, so it has to be
        // checked here before the scene is used.
        if (HasFatalFailure()) return;
        CCSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile("GamingRes.plist");
        bar = PKPatienceBar::create();
        scene->addChild(bar);
    }

    std::vector<std::string> labels() const
    {
        std::vector<std::string> texts;
        CCArray* children = bar->getChildren();
        for (unsigned int i = 0; i < children->count(); ++i) {
            if (auto* label = dynamic_cast<CCLabelTTF*>(children->objectAtIndex(i)))
                texts.push_back(label->getString());
        }
        return texts;
    }

    // Held by the scene, not by this pointer.
    PKPatienceBar* bar = nullptr;
};

TEST_F(PatienceBarTest, StagesAndBlinkFollowThePatience)
{
    ASSERT_EQ(bar->getChildrenCount(), 3u);
    EXPECT_GT(bar->getContentSize().height, 0.0f);
    CCTexture2D* first = bar->getFill()->getBar()->getTexture();
    // patience -> stage, blinking
    const std::tuple<float, int, bool> cases[] = {
        {1.0f, 1, false}, {0.66f, 1, false}, {0.65f, 2, false}, {0.34f, 2, false},
        {0.33f, 2, true}, {0.32f, 3, true},  {0.5f, 2, false},  {0.1f, 3, true},
    };
    // One bar takes the cases in order: 0.33 blinks while still in stage 2, 0.32 enters stage 3,
    // and 0.5 afterwards must bring stage 2 back and end the blink.
    for (const auto& [patience, stage, blinking] : cases) {
        bar->update(patience);
        EXPECT_EQ(bar->getStage(), stage) << patience;
        EXPECT_EQ(bar->isBlinking(), blinking) << patience;
        // A blinking sprite may be hidden at this moment, so a running action counts too; at rest
        // both must be off.
        EXPECT_EQ(bar->getBlinkSprite()->isVisible() || bar->getBlinkSprite()->numberOfRunningActions() > 0, blinking)
            << patience;
    }
    EXPECT_NE(bar->getFill()->getBar()->getTexture(), first);

    // Empty: the warning stops, the fill keeps its last look.
    CCTexture2D* last = bar->getFill()->getBar()->getTexture();
    // The last case, 0.1, left the bar blinking, so this checks that zero stops it.
    bar->update(0.0f);
    EXPECT_FLOAT_EQ(bar->getPatience(), 0.0f);
    EXPECT_FALSE(bar->getBlinkSprite()->isVisible());
    EXPECT_EQ(bar->getBlinkSprite()->numberOfRunningActions(), 0u);
    EXPECT_EQ(bar->getFill()->getBar()->getTexture(), last);
}

TEST_F(PatienceBarTest, ChangeLabelsRiseAndGo)
{
    bar->setScale(1.4f);
    bar->showChange(0);
    EXPECT_TRUE(labels().empty());
    bar->showChange(-25);
    bar->showChange(30);
    EXPECT_EQ(labels(), (std::vector<std::string> {"- 25%", "+ 30%"}));
    runFrames(framesOf(1.7f));
    EXPECT_TRUE(labels().empty());

    // A second entry builds nothing new.
    bar->retain();
    // Removal drops the scene's reference; the retain above keeps the bar alive until it is added
    // again.
    bar->removeFromParent();
    scene->addChild(bar);
    bar->release();
    EXPECT_EQ(bar->getChildrenCount(), 3u);
}

} // namespace
