// The guide runner, its mask and its bubble: what each step kind does with a touch, which
// touches reach the game below, where the hole, the arrow and the chef go, and the record
// of a finished table guide.

#include "kitchen_test_support.h"

#include <cmath>

#include "cocostudio/armature/CCArmature.h"
#include "core/PKGameUtils.h"
#include "data/PKDataManager.h"
#include "data/PKLevelDatabase.h"
#include "data/PKUserDBObject.h"
#include "director/CCDirector.h"
#include "events/CCNotificationCenter.h"
#include "events/CCTouchDispatcher.h"
#include "extensions/CCScale9Sprite.h"
#include "gameplay/PKCustomMask.h"
#include "gameplay/PKGuideDelegate.h"
#include "gameplay/PKGuideManager.h"
#include "gameplay/PKGuideText.h"
#include "label/CCLabelTTF.h"
#include "online/PKInterfaceManager.h"

using namespace cocos2d;

namespace {

// The game below the guide: counts the touches that reach it.
class GameBelow : public CCLayer {
public:
    // CREATE_FUNC gives the usual autoreleased node, so the stage's reference is what keeps it
    // alive once frames run.
    CREATE_FUNC(GameBelow);
    int touches = 0;
    void registerWithTouchDispatcher() override
    {
        // Listens at priority 0 and swallows what it claims. The dispatcher asks lower numbers
        // first, so the guide can hold a touch back only by being asked before this layer.
        CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, 0, true);
    }
    bool ccTouchBegan(CCTouch*, CCEvent*) override
    {
        // Counted when the touch begins, so one tap that gets through adds exactly one.
        ++touches;
        return true;
    }
};

// Stands in for the screen that hosts the guide: whatever node the guide hands over is put on the
// given root, above the game layer. It keeps a bare pointer to the root, which has to outlive it.
class Screen : public PKGuideDelegate {
public:
    explicit Screen(CCNode* root) : m_root(root) {}
    void addGuideNode(CCNode* node, int zOrder) override
    {
        // The parent's reference may be the last one, so the node is held while it moves from its
        // old parent to the root. Without this, removeFromParent could destroy it before addChild.
        node->retain();
        node->removeFromParent();
        // The game layer sits at the default z order 0. The offset of 140 draws guide nodes over
        // it and keeps their order among themselves.
        m_root->addChild(node, 140 + zOrder);
        node->release();
    }

private:
    CCNode* m_root;
};

// Counts the guide's completion notices. It derives from CCObject because the notification center
// calls its observers through CCObject selectors.
class Completions : public CCObject {
public:
    int count = 0;
    void seen(CCObject*) { ++count; }
};

// Runs the guide manager over a real stage with a touch-counting game layer beneath. Each test
// starts with fresh managers, its own writable folder and the shipped level database, which
// supplies the table guides.
class GuideSystemTest : public KitchenTest {
protected:
    HeadlessRunner::Options options() const override { return {}; } // 1280 x 720

    void SetUp() override
    {
        KitchenTest::SetUp();
        // A failed ASSERT in the base SetUp leaves only that function, so this one has to stop by
        // itself.
        if (HasFatalFailure()) return;
        // Finished guides are recorded as achievement flags. A folder of its own for each test
        // keeps a record from one test out of the next.
        CCFileUtils::sharedFileUtils()->setWritablePath(tempDir() + "/Documents/");
        ASSERT_TRUE(
            PKLevelDatabase::getInstance()->openDatabase(contentPath("data/GameConfig/GameConfig.s3db").c_str()));
        game = GameBelow::create();
        game->setTouchEnabled(true);
        stage()->addChild(game);
        screen = std::make_unique<Screen>(stage());
        guides()->setGuideDelegate(screen.get());
        // The null object means no filter on the sender's object. The observer is a plain member
        // of the fixture, so TearDown has to unregister it before the fixture goes away.
        CCNotificationCenter::sharedNotificationCenter()->addObserver(
            &completions, callfuncO_selector(Completions::seen), PKGuideManager::kNotificationComplete, nullptr);
    }
    void TearDown() override
    {
        // Unregistered first, so that nothing posted during the purges below can still reach the
        // counter. The screen is a fixture member and is destroyed only after TearDown, so it is
        // still there while the guide manager is purged.
        CCNotificationCenter::sharedNotificationCenter()->removeAllObservers(&completions);
        PKGuideManager::purge();
        PKLevelDatabase::purge();
        PKDataManager::purge();
        PKUserDBObject::purgeAll();
        KitchenTest::TearDown();
    }

    static PKGuideManager* guides() { return PKGuideManager::getInstance(); }
    // The mask object can exist without being on screen, so having a parent is what counts as
    // shown.
    bool maskShown() const { return guides()->getMask() && guides()->getMask()->getParent(); }
    // A tap at a point of the world (y up).
    void tapWorld(float x, float y)
    {
        // tap takes y from the top of the 720 high screen: world y 340 becomes 380. The frames
        // afterwards let the touch take effect before anything is checked.
        tap(x, 720.f - y);
        runFrames(3);
    }
    // Builds a step of the given kind. The default empty rectangle leaves the target null, which
    // makes a step without a hole; any other rectangle becomes the touch area.
    static std::unique_ptr<PKGuideStep> stepOf(int kind, const CCRect& hole = CCRectZero)
    {
        auto step = std::make_unique<PKGuideStep>();
        step->kind = kind;
        step->text = "step " + std::to_string(kind);
        if (!hole.equals(CCRectZero)) {
            step->target = std::make_unique<PKGuideTarget>();
            step->target->itemKind = 4;
            step->target->touchRect = hole;
            // The target stands at the middle of its touch area: the hole (500, 300, 100, 80)
            // gives (550, 340), the point the tests tap to hit it.
            step->target->position = ccp(hole.getMidX(), hole.getMidY());
        }
        return step;
    }

    GameBelow* game = nullptr;
    std::unique_ptr<Screen> screen;
    Completions completions;
};

// Walks one caller's list through the four step kinds, comparing step index, done flag, mask and
// game touches after each action. The game count only grows, so a touch that leaks through shows
// up at once.
TEST_F(GuideSystemTest, EachStepKindTreatsTouchesAsItSays)
{
    // Spans x 500 to 600 and y 300 to 380, so (550, 340) is inside and (100, 100) is outside.
    const CCRect hole(500, 300, 100, 80);
    PKGuideStepList steps;
    steps.push_back(stepOf(PKGuideStep::kIntroNext));       // no hole: any touch goes on
    steps.push_back(stepOf(PKGuideStep::kIntroStep, hole)); // the game moves on
    steps.push_back(stepOf(PKGuideStep::kIntro, hole));     // done, then waits for the game
    steps.push_back(stepOf(PKGuideStep::kStep, hole));      // no bubble; the last one
    // The manager marks progress on these same step objects, so the list must stay alive until the
    // guide is finished. Starting shows nothing yet; showStep does that.
    ASSERT_TRUE(guides()->startGuide("Caller", &steps));
    guides()->showStep();
    runFrames(2);

    struct Expect {
        int index;
        bool done;
        bool maskShown;
        int gameTouches;
    };
    // The done flag is read from the step the test expects to be current, not from the one the
    // manager reports, so a wrong index fails on its own line. The trace text tells which stage
    // failed.
    auto check = [&](const char* what, Expect e) {
        SCOPED_TRACE(what);
        EXPECT_EQ(e.index, guides()->getStepIndex());
        EXPECT_EQ(e.done, steps[static_cast<size_t>(e.index)]->done);
        EXPECT_EQ(e.maskShown, maskShown());
        EXPECT_EQ(e.gameTouches, game->touches);
    };
    check("shown", {0, false, true, 0});
    tapWorld(100, 100);
    check("a touch anywhere passes an introNext step without a hole, swallowed", {1, false, true, 0});
    EXPECT_EQ(PKCustomMask::kRectHole, guides()->getMask()->getHoleMode());
    // The same point passed the step before, which had no hole. Now the step has one, and a touch
    // outside it is swallowed without moving the guide.
    tapWorld(100, 100);
    check("outside the hole: swallowed, nothing changes", {1, false, true, 0});
    tapWorld(550, 340);
    check("introStep: the touch reaches the game, the step waits for it", {1, false, false, 1});
    // The touch took the mask away but left the index at 1 and the step not done. Only this call
    // from the game moves on and brings the mask back.
    guides()->nextStep();
    check("the game's next step", {2, false, true, 1});
    tapWorld(550, 340);
    check("intro: done by the touch, which the game also gets", {2, true, false, 2});
    // A step done in the middle of the list is not the end of the guide, so no completion has been
    // posted.
    EXPECT_EQ(0, completions.count);
    guides()->nextStep();
    check("next", {3, false, true, 2});
    // Time enough for a bubble to slide in, so a board still at or below the bottom edge means
    // that none was shown.
    runFrames(30);
    EXPECT_LE(guides()->getBubble()->getBoard()->getPositionY(), 0.f) << "a plain step shows no bubble";
    tapWorld(550, 340);
    check("the last step of the caller's list", {3, true, false, 3});
    EXPECT_EQ(1, completions.count);
    EXPECT_TRUE(guides()->isGuideRunning()) << "the caller finishes its own guide";
    // The last step's touch posted one completion and left the guide running. Finishing posts the
    // second, clears the name and leaves the guide recorded under that name.
    guides()->finishGuide();
    EXPECT_FALSE(guides()->isGuideRunning());
    EXPECT_EQ("", guides()->getGuideName());
    EXPECT_EQ(2, completions.count);
    EXPECT_TRUE(PKDataManager::getInstance()->getAchievementFlag("Caller"));
}

// With a null list the steps come from the table, and the manager ends the guide itself: the last
// tap stops it and posts one completion, where a caller's list gets two. Both taps are swallowed,
// so the game sees none.
TEST_F(GuideSystemTest, TableGuidesChainAndRecordTheirEnd)
{
    PKDataManager* data = PKDataManager::getInstance();
    ASSERT_FALSE(data->getAchievementFlag("LostCustomerMode"));
    ASSERT_TRUE(guides()->startGuide("LostCustomerMode", nullptr)); // two introNext steps
    ASSERT_TRUE(guides()->isTableGuide());
    guides()->showStep();
    runFrames(2);
    tapWorld(640, 360);
    EXPECT_EQ(1, guides()->getStepIndex());
    EXPECT_TRUE(guides()->isGuideRunning());
    tapWorld(640, 360);
    EXPECT_FALSE(guides()->isGuideRunning());
    EXPECT_FALSE(maskShown());
    EXPECT_EQ(1, completions.count);
    EXPECT_TRUE(data->getAchievementFlag("LostCustomerMode"));
    EXPECT_EQ(0, game->touches);

    // Names the table lacks and empty lists start nothing.
    EXPECT_FALSE(guides()->startGuide("NoSuchGuide", nullptr));
    PKGuideStepList none;
    EXPECT_FALSE(guides()->startGuide("Empty", &none));
    EXPECT_FALSE(guides()->isGuideRunning());
    // With no guide running these calls must do nothing, in particular not bring up the mask.
    guides()->showStep();
    guides()->nextStep();
    EXPECT_FALSE(maskShown());
}

// Every shown step hides the banner; the guide's end, or its cancel, takes every hide back.
TEST_F(GuideSystemTest, GuidedStepsHideTheBannerUntilTheGuideEnds)
{
    PKInterfaceManager* pacing = PKInterfaceManager::getInstance();
    pacing->pushBannerShown();                                      // the screen below wants the banner
    ASSERT_TRUE(guides()->startGuide("LostCustomerMode", nullptr)); // two introNext steps
    guides()->showStep();
    runFrames(2);
    // The states form a stack: the screen's own true stays at the bottom and each shown step adds
    // a false. Two steps give true, false, false, and the end of the guide has to remove exactly
    // those two.
    EXPECT_EQ(pacing->getBannerStates(), (std::vector<bool> {true, false}));
    tapWorld(640, 360);
    EXPECT_EQ(pacing->getBannerStates(), (std::vector<bool> {true, false, false}));
    tapWorld(640, 360);
    ASSERT_FALSE(guides()->isGuideRunning());
    EXPECT_EQ(pacing->getBannerStates(), (std::vector<bool> {true}));

    PKGuideStepList steps;
    steps.push_back(stepOf(PKGuideStep::kStep));
    ASSERT_TRUE(guides()->startGuide("Caller", &steps));
    guides()->showStep();
    // Cancelled after one shown step, so one hide is taken back and the screen's own entry
    // remains.
    guides()->cancelGuide();
    EXPECT_EQ(pacing->getBannerStates(), (std::vector<bool> {true}));
    // The fixture's TearDown does not purge this manager, and the pushed banner state would
    // otherwise carry over to the next test.
    PKInterfaceManager::purge();
}

// Uses a mask of its own, without the manager, to check where the arrow goes and which points
// count as inside the hole.
TEST_F(GuideSystemTest, ArrowAndHoleFollowTheTarget)
{
    PKCustomMask* mask = PKCustomMask::create();
    ASSERT_NE(nullptr, mask);
    stage()->addChild(mask);
    EXPECT_EQ(PKCustomMask::kNoHole, mask->getHoleMode());
    EXPECT_FALSE(mask->getArrow()->isVisible());

    const float u = getScreenScaleFactor();
    const float w = CCDirector::sharedDirector()->getWinSize().width;
    // Too near the top for the arrow above: beside the hole, on the side of the screen's
    // middle, turned to point at it (not below it, over whatever stands there).
    mask->setRectHole(ccp(10, 650), ccp(60, 700));
    EXPECT_EQ(PKCustomMask::kRectHole, mask->getHoleMode());
    EXPECT_TRUE(mask->getArrow()->isVisible());
    EXPECT_FLOAT_EQ(1.f, mask->getArrow()->getScaleY());
    EXPECT_FLOAT_EQ(90.f, mask->getArrow()->getRotation());
    EXPECT_FLOAT_EQ(60.f + 80.f * u, mask->getArrow()->getPositionX());
    EXPECT_FLOAT_EQ(675.f, mask->getArrow()->getPositionY());
    // The mirror case at the right edge: the arrow stands to the left of the hole and turns the
    // other way.
    mask->setRectHole(ccp(w - 60, 650), ccp(w - 10, 700));
    EXPECT_FLOAT_EQ(-90.f, mask->getArrow()->getRotation());
    EXPECT_FLOAT_EQ(w - 60.f - 80.f * u, mask->getArrow()->getPositionX());
    mask->setRectHole(ccp(100, 650), ccp(300, 700));
    EXPECT_TRUE(mask->isInHole(ccp(299, 651)));
    EXPECT_FALSE(mask->isInHole(ccp(301, 651)));

    mask->setCircleHole(ccp(400, 300), 50);
    EXPECT_EQ(PKCustomMask::kCircleHole, mask->getHoleMode());
    EXPECT_FLOAT_EQ(1.f, mask->getArrow()->getScaleY());
    EXPECT_FLOAT_EQ(0.f, mask->getArrow()->getRotation());
    // Away from the top edge the arrow stands upright above the circle: centre 300 plus radius 50
    // plus a gap of 80 gives 430.
    EXPECT_FLOAT_EQ(300.f + 80.f + 50.f, mask->getArrow()->getPositionY());
    // The distance to the centre decides, not the bounding square: (40, 20) away is about 44.7,
    // within the radius of 50, while (40, 40) is about 56.6 and outside, though the square would
    // hold it.
    EXPECT_TRUE(mask->isInHole(ccp(440, 320)));
    EXPECT_FALSE(mask->isInHole(ccp(440, 340)));

    mask->clearHole();
    EXPECT_FALSE(mask->getArrow()->isVisible());
    EXPECT_FALSE(mask->isInHole(ccp(400, 300)));
}

// The target's middle against the screen's middle at x 640 picks the side: from 640 up the chef
// stands left, below it right. The cases 640 and 639 pin the border.
TEST_F(GuideSystemTest, ChefStandsOppositeTheTargetAndTheBoardFitsTheText)
{
    struct Case {
        float targetX;
        int side;
    };
    for (Case c : {Case {640, PKGuideText::kSideLeft}, Case {1200, PKGuideText::kSideLeft},
                   Case {639, PKGuideText::kSideRight}, Case {0, PKGuideText::kSideRight}}) {
        PKGuideStepList steps;
        steps.push_back(stepOf(PKGuideStep::kIntro, CCRect(c.targetX - 10, 300, 20, 20)));
        steps.back()->text = "Hi";
        ASSERT_TRUE(guides()->startGuide("Side", &steps));
        guides()->showStep();
        runFrames(30);
        PKGuideText* bubble = guides()->getBubble();
        EXPECT_EQ(c.side, bubble->getSide()) << c.targetX;
        // The chef slid in at his corner, mirrored on the right.
        CCSprite* chef = bubble->getCharacter();
        EXPECT_FLOAT_EQ(c.side == PKGuideText::kSideLeft ? 0.f : 1280.f, chef->getPositionX()) << c.targetX;
        EXPECT_EQ(c.side == PKGuideText::kSideLeft, chef->getScaleX() > 0) << c.targetX;
        // A short text still gets an inner height of 80; the board keeps 40 around it (15 of them
        // on the inner board, so the outlined letters stay clear of its rim).
        EXPECT_FLOAT_EQ(PKGuideText::kMinTextHeight + 80.f, bubble->getBoard()->getContentSize().height);
        EXPECT_GT(bubble->getBoard()->getPositionY(), 0.f) << "risen into view";
        // Ends the guide before its step list goes out of scope with this round of the loop.
        guides()->cancelGuide();
    }
}

// The bubble's text comes to rest on whole pixels, whatever its length and side: drawn between
// pixels its pale letters are filtered soft against their outline.
TEST_F(GuideSystemTest, BubbleTextRestsOnWholePixels)
{
    for (int side : {PKGuideText::kSideLeft, PKGuideText::kSideRight}) {
        for (const char* text : {"Hi", "Tap this customer.", "Vamos jogar fora.", "Let's throw it away!"}) {
            PKGuideStepList steps;
            // The hole's middle falls at x 910 or 110, which puts the bubble on the left or the
            // right side.
            steps.push_back(
                stepOf(PKGuideStep::kIntro, CCRect(side == PKGuideText::kSideLeft ? 900 : 100, 300, 20, 20)));
            steps.back()->text = text;
            ASSERT_TRUE(guides()->startGuide("Pixels", &steps));
            guides()->showStep();
            // The text may pass between pixels while the bubble moves, so it is measured only
            // after the bubble has settled.
            runFrames(30);
            PKGuideText* bubble = guides()->getBubble();
            ASSERT_EQ(side, bubble->getSide()) << text;
            CCNode* label = bubble->getBoard()->getChildByTag(PKGuideText::kTagText);
            ASSERT_NE(nullptr, label) << text;
            // The label's lower left corner in world space, which includes the offsets of the
            // board and the bubble. A whole position inside the board alone would not be enough.
            CCPoint origin = label->convertToWorldSpace(CCPointZero);
            EXPECT_NEAR(origin.x, std::round(origin.x), 0.01f) << text << " on side " << side;
            EXPECT_NEAR(origin.y, std::round(origin.y), 0.01f) << text << " on side " << side;
            guides()->cancelGuide();
        }
    }
}

} // namespace
