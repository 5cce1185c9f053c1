// First-time guides inside a normal level, on the real play screen: what a customer leaves
// on a seat is introduced once, holding the play until the guide ends (and the level's end
// with it); the dirty table's guide shows the rubbing hand once the player touches the table.

#include "play_screen_support.h"

#include "../gameplay/gameplay_test_support.h"

#include "cocostudio/armature/CCArmature.h"
#include "data/PKLevelDatabase.h"
#include "director/CCDirectorRenderer.h"
#include "gameplay/PKCustomMask.h"
#include "gameplay/PKCustomer.h"
#include "gameplay/PKCustomerSeat.h"
#include "gameplay/PKGuideManager.h"
#include "gameplay/PKOrderGenerator.h"
#include "gameplay/PKTableItem_ExtendBox.h"
#include "gameplay/PKTableItem_Garbage.h"
#include "gameplay/PKTableItem_GiftBox.h"
#include "gameplay/PKTableItem_LikeHeart.h"
#include "ui/PKContinueDialog.h"
#include "ui/PKFailDialog.h"
#include "ui/PKWinDialog.h"

using namespace cocos2d;

namespace {

class FirstTimeGuides : public PlayScreenTest {
protected:
    void SetUp() override
    {
        PlayScreenTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(
            PKLevelDatabase::getInstance()->openDatabase(contentPath("data/GameConfig/GameConfig.s3db").c_str()));
    }
    void TearDown() override
    {
        PKGuideManager::purge();
        PKLevelDatabase::purge();
        PlayScreenTest::TearDown();
    }
    // A customer seated at the first seat of the running level.
    PKCustomer* seatCustomer(PKGamingMode* mode)
    {
        PKCustomerOrder* order = mode->getOrderGenerator()->findOrder("Salad", "Kid");
        PKCustomerSeat* seat = mode->getSeats()[0];
        if (!order || !seat->seatCustomer(order, false, false)) return nullptr;
        runFrames(2);
        return seat->getCustomer();
    }
    void tapWorld(const CCPoint& p)
    {
        tap(p.x, 720.f - p.y);
        runFrames(3);
    }
};

TEST_F(FirstTimeGuides, EachTableItemIsIntroducedOnceAndHoldsThePlay)
{
    struct Case {
        const char* guide;
        std::function<PKReachableItem*()> make;
    };
    const Case cases[] = {
        {"IntroGiftBox", [] { return PKTableItem_GiftBox::create(20); }},
        {"IntroExtendBox", [] { return PKTableItem_ExtendBox::create(); }},
        {"IntroMagicHeart", [] { return PKTableItem_LikeHeart::create(); }},
        {"IntroMucky", [] { return PKTableItem_Garbage::create(); }},
    };
    PKGuideManager* guides = PKGuideManager::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.guide);
        PKGamingScene* screen = open(makeLevel());
        ASSERT_NE(nullptr, screen);
        PKGamingMode* mode = screen->getGamingMode();
        mode->begin();
        ASSERT_TRUE(mode->isRunning());
        PKCustomer* customer = seatCustomer(mode);
        ASSERT_NE(nullptr, customer);
        PKReachableItem* item = c.make();
        mode->onCustomerDropItem(customer, item);
        runFrames(2);
        ASSERT_TRUE(guides->isGuideRunning());
        EXPECT_EQ(c.guide, guides->getGuideName());
        EXPECT_FALSE(mode->isRunning()) << "the play waits for the guide";
        ASSERT_NE(nullptr, guides->getCurrentStep()->target);
        EXPECT_EQ(item->getKind(), guides->getCurrentStep()->target->itemKind);
        EXPECT_EQ(guides->getMask()->getParent(), screen->getLayoutRoot());
        guides->finishGuide();
        EXPECT_TRUE(mode->isRunning()) << "its end resumes the play";
        EXPECT_TRUE(PKDataManager::getInstance()->getAchievementFlag(c.guide));

        // Seen once: the next such item starts nothing.
        customer->retain();
        mode->getSeats()[0]->setItem(nullptr);
        mode->onCustomerDropItem(customer, c.make());
        customer->release();
        EXPECT_FALSE(guides->isGuideRunning());
    }
}

TEST_F(FirstTimeGuides, GiftBoxGuideGoesOnWhenTheBoxIsTapped)
{
    PKGamingScene* screen = open(makeLevel());
    ASSERT_NE(nullptr, screen);
    PKGamingMode* mode = screen->getGamingMode();
    mode->begin();
    PKCustomer* customer = seatCustomer(mode);
    ASSERT_NE(nullptr, customer);
    PKTableItem_GiftBox* box = PKTableItem_GiftBox::create(20);
    mode->onCustomerDropItem(customer, box);
    runFrames(30);
    EXPECT_TRUE(screenshot(screenPath("guide_gift_box.png")));
    PKGuideManager* guides = PKGuideManager::getInstance();
    ASSERT_EQ(0, guides->getStepIndex());
    CCRect r = box->getTouchRect();
    tapWorld(ccp(r.getMidX(), r.getMidY()));
    EXPECT_TRUE(mode->isRunning());
    EXPECT_EQ(1, guides->getStepIndex()) << "the tap on the box shows the next step";
    tapWorld(ccp(640, 360)); // the last step has no hole: any touch ends it
    EXPECT_FALSE(guides->isGuideRunning());
    EXPECT_TRUE(PKDataManager::getInstance()->getAchievementFlag("IntroGiftBox"));
}

// The last customer of a level leaves something on its seat as it goes, and something holds the
// play: the item's first-time guide, or the pause dialog the player opened as the customer got
// up. While it holds, nothing of the level moves on (the customer neither fades nor goes, the
// clock stands), no continue offer or result opens under it, and the back key opens no pause
// dialog under a guide. The player finishes the guide as a person does: the box is tapped (the
// chef goes for it and the play runs on under the guide's last words, long enough for the level to
// reach its end: the customer gone, or the time up), then the words; the dirty table is touched,
// then the words. The guide is recorded as seen only then, and only then does the level end (an
// extension box lets it go on).
TEST_F(FirstTimeGuides, NothingMovesAndNoEndOpensWhileSomethingHoldsThePlay)
{
    struct Case {
        const char* name; // the guide, or the pause dialog
        const char* type; // the level's limit: one customer lost, or one second of play
        std::function<PKReachableItem*()> make;
        bool goesOn; // an extension box lets one more customer go, or adds time: the level goes on
    };
    const Case cases[] = {
        {"IntroGiftBox", "LOST_CUSTOMER", [] { return PKTableItem_GiftBox::create(20); }, false},
        {"IntroGiftBox", "FIXED_TIME", [] { return PKTableItem_GiftBox::create(20); }, false},
        {"IntroExtendBox", "LOST_CUSTOMER", [] { return PKTableItem_ExtendBox::create(); }, true},
        {"IntroMagicHeart", "LOST_CUSTOMER", [] { return PKTableItem_LikeHeart::create(); }, false},
        {"IntroMucky", "LOST_CUSTOMER", [] { return PKTableItem_Garbage::create(); }, false},
        {"IntroMucky", "FIXED_TIME", [] { return PKTableItem_Garbage::create(); }, false},
        {"pause dialog", "LOST_CUSTOMER", nullptr, false},
    };
    auto endOpen = [](PKGamingScene* screen) {
        for (CCObject* child : *screen->getLayoutRoot()->getChildren())
            if (dynamic_cast<PKContinueDialog*>(child) || dynamic_cast<PKWinDialog*>(child)
                || dynamic_cast<PKFailDialog*>(child))
                return true;
        return false;
    };
    PKGuideManager* guides = PKGuideManager::getInstance();
    // The level's draws at their lowest, the same on every run: where the level goes on, its next
    // customer comes as soon as it may and takes the first free seat, the one the held customer
    // leaves.
    ScriptedRandom lowest;
    SharedRandomScope draws(&lowest);
    // Only the logic is looked at.
    cocos2d::CCDirectorRenderer::setDrawingSkipped(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ", " + c.type);
        const bool guided = c.make != nullptr;
        PKDataManager* data = PKDataManager::getInstance();
        data->setAchievementFlag(c.name, false);
        data->setAchievementFlag("LostCustomerMode", true); // the goal's own guide
        PKGamingScene* screen = open(makeLevel(c.type, 1));
        ASSERT_NE(nullptr, screen);
        PKGamingMode* mode = screen->getGamingMode();
        mode->begin();
        PKCustomer* customer = seatCustomer(mode);
        ASSERT_NE(nullptr, customer);
        PKCustomerSeat* seat = mode->getSeats()[0];
        customer->retain(); // looked at after it has gone
        // As a customer's leaving does: the item first, then the leaving (unserved).
        if (guided) {
            mode->onCustomerDropItem(customer, c.make());
            ASSERT_EQ(c.name, guides->getGuideName());
        }
        customer->leave();
        PKPauseDialog* pauseDialog = guided ? nullptr : openPauseDialog(screen);
        if (!guided) {
            ASSERT_NE(nullptr, pauseDialog);
        }
        const float clock = mode->getElapsedTime();
        runFrames(150); // the fade takes 1.5 s
        EXPECT_EQ(customer, seat->getCustomer()) << "the customer went while the play was held";
        EXPECT_EQ(255, customer->getOpacity()) << "the customer faded while the play was held";
        EXPECT_EQ(clock, mode->getElapsedTime());
        EXPECT_FALSE(mode->isRunning());
        EXPECT_FALSE(endOpen(screen)) << "the level ended under what holds the play";
        if (guided) {
            EXPECT_TRUE(guides->isGuideRunning());
            EXPECT_FALSE(data->getAchievementFlag(c.name));
            back();
            runFrames(40);
            EXPECT_EQ(nullptr, hudOf(screen)->getChildByTag(PKGameControl::kTagPauseDialog))
                << "a pause dialog opened under the guide";
            // The player's taps: on what the guide shows, then, after a while, on its last words.
            const CCRect hole = guides->getCurrentStep()->target->touchRect;
            tapWorld(ccp(hole.getMidX(), hole.getMidY()));
            ASSERT_EQ(1, guides->getStepIndex());
            runFrames(240);
            EXPECT_TRUE(guides->isGuideRunning());
            EXPECT_FALSE(endOpen(screen)) << "the level ended under the guide's last words";
            EXPECT_FALSE(data->getAchievementFlag(c.name));
            if (const PKGuideTarget* next = guides->getCurrentStep()->target.get())
                tapWorld(ccp(next->touchRect.getMidX(), next->touchRect.getMidY()));
            else
                tapWorld(ccp(640, 360));
            EXPECT_FALSE(guides->isGuideRunning());
            EXPECT_TRUE(data->getAchievementFlag(c.name)) << "finished, so seen";
        } else {
            back(); // the back key closes the pause dialog to play
        }
        runFrames(240);
        // Gone from its seat and from the screen. Where the level goes on, its next customer
        // takes the seat this one freed: a seat holding someone is no sign that it stayed.
        EXPECT_NE(customer, seat->getCustomer()) << "the customer went once the play went on";
        EXPECT_EQ(nullptr, customer->getParent()) << "the customer went once the play went on";
        if (c.goesOn) {
            const std::vector<PKCustomerSeat*>& seats = mode->getSeats();
            EXPECT_TRUE(std::any_of(seats.begin(), seats.end(), [](PKCustomerSeat* s) { return s->getCustomer(); }))
                << "the level went on: its next customer came";
        }
        customer->release();
        // Without the extension the level's end holds the play (its continue offer).
        EXPECT_EQ(!c.goesOn, endOpen(screen));
        EXPECT_EQ(c.goesOn, mode->isRunning());
    }
    cocos2d::CCDirectorRenderer::setDrawingSkipped(false);
}

TEST_F(FirstTimeGuides, DirtyTableGuideShowsTheHandUntilItEnds)
{
    PKGamingScene* screen = open(makeLevel());
    ASSERT_NE(nullptr, screen);
    PKGamingMode* mode = screen->getGamingMode();
    mode->begin();
    PKCustomer* customer = seatCustomer(mode);
    ASSERT_NE(nullptr, customer);
    mode->onCustomerDropItem(customer, PKTableItem_Garbage::create());
    PKGuideManager* guides = PKGuideManager::getInstance();
    ASSERT_EQ("IntroMucky", guides->getGuideName());
    auto hand = [] {
        CCScene* running = CCDirector::sharedDirector()->getRunningScene();
        CCObject* child = nullptr;
        CCARRAY_FOREACH(running->getChildren(), child)
        if (auto* armature = dynamic_cast<extension::CCArmature*>(child))
            if (armature->getName() == "teachCleanTable") return true;
        return false;
    };
    EXPECT_FALSE(hand());
    CCNotificationCenter::sharedNotificationCenter()->postNotification("EraserEvent_TappedMucky");
    EXPECT_EQ(1, guides->getStepIndex());
    EXPECT_TRUE(hand());
    runFrames(30);
    EXPECT_TRUE(screenshot(screenPath("guide_dirty_table.png")));
    guides->finishGuide();
    EXPECT_FALSE(hand());
    EXPECT_TRUE(mode->isRunning());
}

TEST_F(FirstTimeGuides, AnEndedLevelStaysEndedWhenAGuideCompletes)
{
    PKGamingScene* screen = open(makeLevel());
    ASSERT_NE(nullptr, screen);
    PKGamingMode* mode = screen->getGamingMode();
    mode->begin();
    mode->win();
    CCNotificationCenter::sharedNotificationCenter()->postNotification(PKGuideManager::kNotificationComplete);
    EXPECT_FALSE(mode->isRunning());
}

} // namespace
