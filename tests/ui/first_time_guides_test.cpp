// First-time guides inside a normal level, on the real play screen: what a customer leaves
// on a seat is introduced once, holding the play until the guide ends; the dirty table's
// guide shows the rubbing hand once the player touches the table.

#include "play_screen_support.h"

#include "cocostudio/armature/CCArmature.h"
#include "data/PKLevelDatabase.h"
#include "gameplay/PKCustomMask.h"
#include "gameplay/PKCustomer.h"
#include "gameplay/PKCustomerSeat.h"
#include "gameplay/PKGuideManager.h"
#include "gameplay/PKOrderGenerator.h"
#include "gameplay/PKTableItem_ExtendBox.h"
#include "gameplay/PKTableItem_Garbage.h"
#include "gameplay/PKTableItem_GiftBox.h"
#include "gameplay/PKTableItem_LikeHeart.h"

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

// The customer whose leaving ends a lost-customer level drops a box as it leaves, and once it has
// gone the level's end uses the box: the box's guide, which waits for a tap on that box, goes and
// holds nothing (it had held the play for ever once a tap fell where the box had been); the player
// meets it at its next box.
TEST_F(FirstTimeGuides, ABoxTheLevelsEndUsesAtOnceHoldsNoGuide)
{
    struct Case {
        const char* guide;
        std::function<PKReachableItem*()> make;
        bool goesOn; // an extension box lets one more customer go: the level goes on
    };
    const Case cases[] = {
        {"IntroExtendBox", [] { return PKTableItem_ExtendBox::create(); }, true},
        {"IntroGiftBox", [] { return PKTableItem_GiftBox::create(20); }, false},
    };
    PKGuideManager* guides = PKGuideManager::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.guide);
        PKDataManager::getInstance()->setAchievementFlag("LostCustomerMode", true); // the goal's own guide
        PKGamingScene* screen = open(makeLevel("LOST_CUSTOMER", 1));
        ASSERT_NE(nullptr, screen);
        PKGamingMode* mode = screen->getGamingMode();
        mode->begin();
        PKCustomer* customer = seatCustomer(mode);
        ASSERT_NE(nullptr, customer);
        // As a customer's leaving does: the box first, then the leaving (unserved: the last one lost).
        mode->onCustomerDropItem(customer, c.make());
        ASSERT_EQ(c.guide, guides->getGuideName());
        const CCRect hole = guides->getCurrentStep()->target->touchRect;
        customer->leave();
        runFrames(120); // the customer fades out while the guide shows; then its seat is free
        EXPECT_FALSE(guides->isGuideRunning());
        EXPECT_EQ(nullptr, guides->getMask()->getParent());
        EXPECT_FALSE(PKDataManager::getInstance()->getAchievementFlag(c.guide)) << "no box was left to tap";
        // Without the extension the level's end holds the play (its continue offer), not the guide.
        EXPECT_EQ(c.goesOn, mode->isRunning());
        // A tap where the box was changes nothing.
        tapWorld(ccp(hole.getMidX(), hole.getMidY()));
        EXPECT_EQ(c.goesOn, mode->isRunning());
    }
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
