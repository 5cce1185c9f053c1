// The HUD's bars on the built content: the score bar's targets and star lighting, the love
// bar, the extra-goal bar and the booster bar.

#include "../gameplay/kitchen_test_support.h"

#include "cocostudio/armature/CCArmature.h"
#include "cocostudio/armature/CCBone.h"
#include "cocostudio/armature/display/CCDisplayManager.h"
#include "core/PKBaseButton.h"
#include "core/PKButtonLayer.h"
#include "data/PKItemsManager.h"
#include "events/CCNotificationCenter.h"
#include "ui/PKExtraBar.h"
#include "ui/PKHudNames.h"
#include "ui/PKItemBar.h"
#include "ui/PKPEBar.h"
#include "ui/PKScoreBar.h"

using namespace cocos2d;
using namespace cocos2d::extension;

namespace {

// This id is compared with the first half of each recorded post, which is how a test counts the
// star sounds.
constexpr unsigned kStarSound = PKScoreBar::kEventStarLit;

// One row of the target table: a score, the three star thresholds and the percentage the bar
// should head for.
struct TargetCase {
    unsigned score, first, second, third;
    float percent;
};

class HudBarsTest : public KitchenTest {
protected:
    // The whole 1280 x 720 screen: the bars place themselves from the visible size.
    cocos2d::HeadlessRunner::Options options() const override { return {}; }

    // A fatal failure in the base set-up only leaves that function, so it is checked here before
    // the sound calls go on without a working kitchen.
    void SetUp() override
    {
        KitchenTest::SetUp();
        if (HasFatalFailure()) return;
        PKGameSound::getInstance()->loadBank("game_public.bnk");
        PKGameSound::getInstance()->registerGameObject(PKGameSound::kObjectCommon, "ak_object_public_common");
    }

    // The thresholds are given before the bar joins the stage. The stage then holds the bar; the
    // returned pointer is only for looking at it. Callers run a frame before they expect it to be
    // built.
    PKScoreBar* addScoreBar(unsigned first, unsigned second, unsigned third)
    {
        PKScoreBar* bar = PKScoreBar::create();
        bar->setStarScores(first, second, third);
        stage()->addChild(bar);
        return bar;
    }
    // The picture each grade star shows (0 unlit, 1 lit).
    static std::vector<int> starMovements(PKScoreBar* bar)
    {
        std::vector<int> out;
        // The three stars carry consecutive tags, so the pictures come out in the order first,
        // second, third.
        for (int tag = PKScoreBar::kTagFirstStar; tag < PKScoreBar::kTagFirstStar + 3; ++tag) {
            auto* star = dynamic_cast<CCArmature*>(bar->getChildByTag(tag));
            CCBone* bone = star ? star->getBone("star") : nullptr;
            // A missing star or bone gives -1, which matches neither picture, so the comparison
            // fails instead of the test crashing.
            out.push_back(bone ? bone->getDisplayManager()->getCurrentDisplayIndex() : -1);
        }
        return out;
    }
    // Steps the bar's animation as the HUD does, once a frame, noting the frame each star lit.
    static std::vector<int> stepUntilStill(PKScoreBar* bar, int maxSteps = 2000)
    {
        std::vector<int> litAt;
        // The limit keeps a bar that never comes to rest from hanging the test; 2000 steps are
        // about 33 seconds of play.
        for (int step = 0; step < maxSteps && bar->isAnimating(); ++step) {
            int before = bar->getNextStarIndex();
            bar->update(1.f / 60);
            // One entry is noted per step even if the index jumps by two. A list as long as the
            // number of newly lit stars therefore proves that each lit on its own frame.
            if (bar->getNextStarIndex() != before) litAt.push_back(step);
        }
        return litAt;
    }
};

// The calculation is a static function of four numbers, so this test needs neither a stage nor the
// fixture.
TEST(ScoreBarTargets, FollowTheThreeSegmentsWithoutDividingByZero)
{
    // The first threshold stands at 60 percent, the second at 80 and the third at 100, with
    // straight lines between. For 150 of 100/100/300 the middle segment is empty, so the result is
    // 80 + 50 / 200 * 20 = 85. Past the third threshold the last line simply goes on: 450 of
    // 100/200/300 gives 80 + 250 / 100 * 20 = 130.
    const TargetCase cases[] = {
        {0, 100, 200, 300, 0.f},
        {50, 100, 200, 300, 30.f},
        {100, 100, 200, 300, 60.f},
        {150, 100, 200, 300, 70.f},
        {200, 100, 200, 300, 80.f},
        {250, 100, 200, 300, 90.f},
        {300, 100, 200, 300, 100.f},
        {450, 100, 200, 300, 130.f},
        // Equal and zero thresholds: every threshold met counts, nothing divides by zero.
        {0, 0, 0, 0, 100.f},
        {5, 0, 0, 0, 100.f},
        {99, 100, 100, 100, 59.4f},
        {100, 100, 100, 100, 100.f},
        {150, 100, 100, 300, 85.f},
        {250, 100, 250, 250, 100.f},
        {120, 100, 250, 250, 62.667f},
        {0, 0, 200, 300, 60.f},
    };
    for (const TargetCase& c : cases) {
        float target = PKScoreBar::targetPercentage(c.score, c.first, c.second, c.third);
        EXPECT_NEAR(c.percent, target, 0.01f) << c.score << " of " << c.first << "/" << c.second << "/" << c.third;
    }
}

TEST_F(HudBarsTest, ScoreBarLightsTheStarsInOrderOnDifferentFrames)
{
    PKScoreBar* bar = addScoreBar(100, 200, 300);
    runFrames(1);
    ASSERT_TRUE(bar->isBuilt());
    EXPECT_EQ((std::vector<int> {0, 0, 0}), starMovements(bar));

    // 250 lies halfway between the second and third thresholds: 80 + 50 / 100 * 20 = 90, enough
    // for two stars but not the third.
    bar->setScore(250);
    EXPECT_NEAR(90.f, bar->getTargetPercentage(), 0.01f);
    // Forgets earlier sounds, so that the count below covers this climb alone.
    clearPosts();
    std::vector<int> litAt = stepUntilStill(bar);
    ASSERT_EQ(2u, litAt.size());
    EXPECT_LT(litAt[0], litAt[1]);
    EXPECT_EQ((std::vector<int> {1, 1, 0}), starMovements(bar));
    // The bar may come to rest a little off its target, hence the wider tolerance than for the
    // target itself.
    EXPECT_NEAR(90.f, bar->getPercentage(), 0.3f);
    int starSounds = 0;
    for (const auto& post : posts()) starSounds += post.first == kStarSound;
    EXPECT_EQ(2, starSounds);

    // Past the third threshold the bar stops full and the third star lights once.
    bar->setScore(400);
    stepUntilStill(bar, 400);
    EXPECT_EQ(3, bar->getNextStarIndex());
    EXPECT_FLOAT_EQ(100.f, bar->getPercentage());
    EXPECT_EQ((std::vector<int> {1, 1, 1}), starMovements(bar));
    // Later scores change only the label: no new target.
    bar->setScore(500);
    // The target is still the 120 that score 400 gave; a fresh calculation for 500 would give 140.
    EXPECT_NEAR(120.f, bar->getTargetPercentage(), 0.01f);

    bar->reset();
    EXPECT_EQ((std::vector<int> {0, 0, 0}), starMovements(bar));
    EXPECT_EQ(0.f, bar->getPercentage());
    // After a reset the bar must accept targets again. A score of exactly the first threshold aims
    // at 60 percent, and that has to be enough to light the first star.
    bar->setScore(100);
    ASSERT_EQ(1u, stepUntilStill(bar).size());
    EXPECT_EQ((std::vector<int> {1, 0, 0}), starMovements(bar));
}

TEST_F(HudBarsTest, ThePauseButtonStandsClearOfTheThirdStar)
{
    // The third star marks the score frame's right end; the pause button beside it must not
    // cover it (lit or not), with a few points between.
    PKScoreBar* bar = addScoreBar(100, 200, 300);
    runFrames(1);
    ASSERT_TRUE(bar->isBuilt());
    auto* star = dynamic_cast<CCArmature*>(bar->getChildByTag(PKScoreBar::kTagFirstStar + 2));
    ASSERT_NE(star, nullptr);
    // The button stands in the bar's button layer.
    CCNode* pause = nullptr;
    CCArray* children = bar->getChildren();
    // The layer is not looked up by a tag of its own: each child of the bar is asked for the
    // button, and the search ends at the first that has it.
    for (unsigned int i = 0; children && i < children->count() && !pause; ++i)
        pause = static_cast<CCNode*>(children->objectAtIndex(i))->getChildByTag(PKScoreBar::kTagPauseButton);
    ASSERT_NE(pause, nullptr);
    // Both boxes are turned into world coordinates, because the star and the button hang under
    // different parents and their own coordinates cannot be compared.
    const CCRect starBox
        = CCRectApplyAffineTransform(star->getBoundingBoxInArmatureSpace(), star->nodeToWorldTransform());
    // Where the button is drawn and taps it: its face around its position.
    auto* button = dynamic_cast<PKBaseButton*>(pause);
    ASSERT_NE(button, nullptr);
    const CCRect pauseBox = CCRectApplyAffineTransform(PKButtonLayer::hitArea(button), pause->nodeToWorldTransform());
    EXPECT_GE(pauseBox.getMinX() - starBox.getMaxX(), 3.f)
        << "star " << starBox.getMinX() << ".." << starBox.getMaxX() << ", pause from " << pauseBox.getMinX();
}

TEST_F(HudBarsTest, ScoreBarWithEqualThresholdsLightsEveryStarWhenReached)
{
    PKScoreBar* bar = addScoreBar(100, 100, 100);
    runFrames(1);
    // One point short aims at 99 / 100 * 60 = 59.4 percent, just under the first star's place, so
    // none may light.
    bar->setScore(99);
    stepUntilStill(bar);
    EXPECT_EQ(0, bar->getNextStarIndex());
    bar->setScore(100);
    // One more point meets all three thresholds at once, yet three entries are expected: the stars
    // still light on three separate steps.
    EXPECT_EQ(3u, stepUntilStill(bar, 400).size());
    EXPECT_EQ((std::vector<int> {1, 1, 1}), starMovements(bar));
}

TEST_F(HudBarsTest, ScoreBarPointsAreComputedOnce)
{
    PKScoreBar* bar = addScoreBar(1, 2, 3);
    // An arbitrary place away from the top, to show that point A does not depend on the bar's
    // present height.
    bar->setPosition(ccp(800, 600));
    runFrames(1);
    CCPoint medal = bar->getMedalWorldPosition();
    CCPoint a = bar->getTopBarPointA();
    EXPECT_FALSE(medal.equals(CCPointZero));
    // Where point A lies when the bar rests at the top, whatever its y now.
    EXPECT_FLOAT_EQ(720.f - bar->getContentSize().height + 60.f, a.y);
    // The points are kept from the first reading: moving the bar afterwards must not shift them.
    bar->setPosition(ccp(10, 10));
    EXPECT_TRUE(bar->getMedalWorldPosition().equals(medal));
    EXPECT_TRUE(bar->getTopBarPointA().equals(a));
}

TEST_F(HudBarsTest, LoveBarMovesTowardsItsTargetAndBlinksWhenFull)
{
    PKPEBar* bar = PKPEBar::create();
    bar->setFull(true); // before it has entered: nothing
    EXPECT_EQ(0.f, bar->getTargetPercentage());
    stage()->addChild(bar);
    runFrames(1);
    bar->setPercent(1.f);
    // The bar moves 0.2 per call whatever the time passed, so a zero delta works. It goes 0.2,
    // 0.4, 0.6, 0.8 and the remaining calls change nothing.
    for (int i = 0; i < 10; ++i) bar->update(0);
    // Within 0.2 of the target the bar stops where it stands.
    EXPECT_NEAR(0.8f, bar->getPercentage(), 0.001f);
    EXPECT_FALSE(bar->isAnimating());
    bar->setPercent(0.5f);
    // Downwards the step is the same: 0.8 - 0.2 = 0.6, which is within 0.2 of 0.5.
    bar->update(0);
    EXPECT_NEAR(0.6f, bar->getPercentage(), 0.001f);

    bar->setFull(true);
    // Filling jumps straight to 100 without any update call.
    EXPECT_FLOAT_EQ(100.f, bar->getPercentage());
    CCNode* blink = bar->getChildByTag(PKPEBar::kTagBlink);
    ASSERT_NE(nullptr, blink);
    // The blinking is a running action on this node, so counting its actions tells whether it
    // blinks.
    EXPECT_EQ(1u, CCDirector::sharedDirector()->getActionManager()->numberOfRunningActionsInTarget(blink));
    bar->setFull(false);
    EXPECT_EQ(0u, CCDirector::sharedDirector()->getActionManager()->numberOfRunningActionsInTarget(blink));
    EXPECT_EQ(0.f, bar->getPercentage());
}

TEST_F(HudBarsTest, ExtraBarMarksTheGoalWhileReached)
{
    PKExtraBar* bar = PKExtraBar::create("Food/burger.png");
    ASSERT_NE(nullptr, bar);
    stage()->addChild(bar);
    ASSERT_NE(nullptr, bar->getPicture());
    // The picture fits its 56 x 56 placeholder.
    CCRect box = bar->getPicture()->boundingBox();
    EXPECT_LE(box.size.width, 56.01f);
    EXPECT_LE(box.size.height, 56.01f);

    struct Step {
        int current, target;
        bool marked;
    };
    // The steps share one bar, so the mark must also go away again when the count falls from 4 to
    // 1. The 12/12 step checks the mark against a wider text.
    for (const Step& step :
         {Step {2, 3, false}, Step {3, 3, true}, Step {4, 3, true}, Step {1, 3, false}, Step {12, 12, true}}) {
        bar->setProgress(step.current, step.target, true);
        EXPECT_EQ(std::to_string(step.current) + "/" + std::to_string(step.target), bar->getLabel()->getString());
        CCNode* mark = bar->getChildByTag(PKExtraBar::kTagReached);
        EXPECT_EQ(step.marked, mark != nullptr) << step.current;
        // The mark stands beside the count: every digit stays in view.
        if (mark && step.current == step.target) {
            EXPECT_FALSE(mark->boundingBox().intersectsRect(bar->getLabel()->boundingBox())) << step.current;
        }
    }
}

TEST_F(HudBarsTest, ItemBarUsesBoostersOrAsksToBuyThem)
{
    PKItemsManager* items = PKItemsManager::getInstance();
    // The counts are set before the bar is created, as its texts are read from them.
    items->setItemCount(PKItemsManager::kNeverBurn, 0);
    items->setItemCount(PKItemsManager::kInstaCook, 2);
    PKItemBar* bar = PKItemBar::create();
    // Until the bar is on the stage there is no button to measure, and the answer is an empty
    // rectangle.
    EXPECT_TRUE(bar->getItemButtonRect(PKItemsManager::kNeverBurn).equals(CCRectZero));
    bar->setPosition(ccp(900, 0));
    stage()->addChild(bar);
    EXPECT_EQ("+", bar->getCountText(PKItemsManager::kNeverBurn));
    EXPECT_EQ("2", bar->getCountText(PKItemsManager::kInstaCook));
    EXPECT_TRUE(bar->getItemButtonRect(PKItemsManager::kNoItem).equals(CCRectZero));
    CCRect rect = bar->getItemButtonRect(PKItemsManager::kNeverBurn);
    EXPECT_GT(rect.size.width, 0.f);
    // The position has to lie inside the button, since the tap below is aimed at it.
    EXPECT_TRUE(rect.containsPoint(bar->getItemButtonPosition(PKItemsManager::kNeverBurn)));

    // Records which notification arrived, and in what order. It derives from CCObject because the
    // notification centre calls its observers through CCObject selectors.
    struct Seen : CCObject {
        std::vector<std::string> names;
        void buy(CCObject*) { names.push_back(kNotificationGotoBuy); }
        void use(CCObject*) { names.push_back(kNotificationUseItem); }
    } seen;
    CCNotificationCenter* center = CCNotificationCenter::sharedNotificationCenter();
    center->addObserver(&seen, callfuncO_selector(Seen::buy), kNotificationGotoBuy, nullptr);
    center->addObserver(&seen, callfuncO_selector(Seen::use), kNotificationUseItem, nullptr);
    auto tapButton = [&](int itemId) {
        CCPoint at = bar->getItemButtonPosition(itemId);
        // Node positions count upwards from the bottom while a tap counts downwards from the top,
        // so y is flipped on the 720-point screen.
        tap(at.x, 720 - at.y);
        runFrames(3);
    };
    tapButton(PKItemsManager::kNeverBurn);
    EXPECT_EQ((std::vector<std::string> {kNotificationGotoBuy}), seen.names);
    // The observer lives on the stack, so it must be taken off the centre before the test returns.
    center->removeAllObservers(&seen);
}

} // namespace
