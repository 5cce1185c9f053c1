/*
 * Drives a customer seat and the order bubble through their public calls, inside a running scene.
 * The seat tests create a seat by name, give it orders or table items, advance time with
 * runFrames, and then read back the seat's state and the last entry in the delegate's log. Items
 * and seats are linked through notifications, which the tests post themselves or trigger by
 * consuming an item. The bubble tests work without a seat: they add dish keys, put the bubble in
 * the scene, serve dishes and check the layout, the badge and the dishes left.
 */
#include <gtest/gtest.h>

#include "gameplay/PKCustomerAnimate.h"
#include "gameplay/PKCustomerOrderNode.h"
#include "gameplay/PKTableItemNotifications.h"
#include "gameplay/PKTableItem_ExtendBox.h"
#include "gameplay/PKTableItem_Garbage.h"
#include "gameplay/PKTableItem_GiftBox.h"
#include "gameplay/PKTableItem_LikeHeart.h"
#include "gameplay/customer_test_support.h"

using namespace cocos2d;

namespace {

// Adds just the notification shortcut; the scene, the delegate and the builders for orders, dishes
// and seats are inherited.
class SeatTest : public CustomerFixture {
protected:
    void post(const char* name, CCObject* object)
    {
        // Posting is synchronous: the observers have run when this returns, so a test can check
        // the result without running a frame.
        CCNotificationCenter::sharedNotificationCenter()->postNotification(name, object);
    }
};

TEST_F(SeatTest, NumberComesFromTheName)
{
    // The number is read from the digits after "cs" and may have more than one: "cs12" gives 12,
    // not 1. Without digits it is 0.
    const std::pair<const char*, int> cases[] = {{"cs1", 1}, {"cs4", 4}, {"cs12", 12}, {"cs", 0}};
    for (const auto& [name, number] : cases) {
        EXPECT_EQ(PKCustomerSeat::create(name, &delegate)->getSeatNumber(), number) << name;
    }
}

TEST_F(SeatTest, SeatsOneCustomerAtATime)
{
    PKCustomerSeat* seat = PKCustomerSeat::create("cs2", &delegate);
    seat->setPosition(ccp(400, 60));
    scene->addChild(seat);
    // The offset is 330 minus the seat's y, here 270, so the position has to be set before it is
    // read.
    EXPECT_FLOAT_EQ(seat->getWalkOffset(), 330.0f - 60.0f);
    EXPECT_FALSE(seat->seatCustomer(nullptr, false, false));

    PKCustomerOrder* first = order("Salad", "Kid");
    loadFigure("Kid");
    // A fatal check, because the customer pointer fetched next is dereferenced.
    ASSERT_TRUE(seat->seatCustomer(first, false, true));
    PKCustomer* customer = seat->getCustomer();
    EXPECT_FALSE(seat->isFree());
    EXPECT_FALSE(seat->canSeat());
    EXPECT_EQ(seat->getOrder(), first);
    EXPECT_TRUE(seat->isCustomer(customer));
    EXPECT_EQ(customer->getSeatNumber(), 2);
    EXPECT_TRUE(customer->leavesDirtyTable());
    EXPECT_EQ(seat->getZOrder(), 2); // a skeletal figure
    EXPECT_EQ(delegate.log.back(), "seated Kid");
    // A tap on the figure hits the seat.
    CCRect touch = seat->getTouchRect();
    // The seat stands at y 60 and the point tested below lies at y 150, so the rectangle has to
    // reach up over the figure, not just cover the seat's foot.
    EXPECT_GT(touch.size.width, 60.0f);
    EXPECT_GT(touch.size.height, 150.0f);
    EXPECT_TRUE(touch.containsPoint(ccp(400, 150)));
    // An occupied seat refuses a second order and keeps the customer it has; a refusal must not
    // replace or clear anything.
    EXPECT_FALSE(seat->seatCustomer(order("Salad", "Lady"), false, false));
    EXPECT_EQ(seat->getCustomer(), customer);
}

TEST_F(SeatTest, CustomerThatCannotBeMadeLeavesTheSeatFree)
{
    PKCustomerSeat* seat = PKCustomerSeat::create("cs1", &delegate);
    scene->addChild(seat);
    // Two ways to fail: a customer name for which no customer can be made, and a known customer
    // whose wait time is 0. Both go to the same seat, so the first failure must leave nothing
    // behind that affects the second.
    PKCustomerOrder* unknown = order("Salad", "Nobody");
    PKCustomerOrder* noWait = order("Salad", "Kid");
    noWait->waitTime = 0.0f;
    for (PKCustomerOrder* o : {unknown, noWait}) {
        EXPECT_FALSE(seat->seatCustomer(o, false, false));
        EXPECT_TRUE(seat->isFree());
        EXPECT_EQ(seat->getOrder(), nullptr);
        EXPECT_EQ(seat->getCustomer(), nullptr);
    }
    // A failed seating is not reported to the delegate either.
    EXPECT_TRUE(delegate.log.empty());
}

TEST_F(SeatTest, ReleasedCustomerFadesOutBeforeTheSeatIsFree)
{
    PKCustomerSeat* seat = this->seat(order("Salad", "Kid"));
    seat->releaseCustomer();
    // The touch area is gone at once, while the customer stays on the seat until the fade ends. A
    // tap during the fade therefore hits nothing.
    EXPECT_TRUE(seat->getTouchRect().equals(CCRectZero));
    // The two runs bracket the fade: still occupied after 1.4 seconds, free by 1.6. Customer,
    // order and child nodes have to be gone together.
    runFrames(framesOf(1.4f));
    EXPECT_FALSE(seat->isFree());
    EXPECT_NE(seat->getCustomer(), nullptr);
    runFrames(framesOf(0.2f));
    EXPECT_TRUE(seat->isFree());
    EXPECT_EQ(seat->getCustomer(), nullptr);
    EXPECT_EQ(seat->getOrder(), nullptr);
    EXPECT_EQ(delegate.log.back(), "left Kid");
    EXPECT_EQ(seat->getChildrenCount(), 0u);

    seat->releaseCustomer(); // nothing left to release
    runFrames(framesOf(2.0f));
    EXPECT_EQ(delegate.log.back(), "left Kid");
}

TEST_F(SeatTest, ItemsKeepTheSeatUnlessTheyAreADirtyTable)
{
    struct Case {
        PKReachableItem* item;
        bool canSeat;
    };
    const Case cases[] = {
        {PKTableItem_GiftBox::create(10), false},
        {PKTableItem_LikeHeart::create(), false},
        {PKTableItem_ExtendBox::create(), false},
        {PKTableItem_Garbage::create(), true},
    };
    PKCustomerSeat* seat = PKCustomerSeat::create("cs3", &delegate);
    // The item gets the target name from the seat when it is put there, so the target is set
    // before the first setItem.
    seat->setTarget(ccp(500, 300), "rp3");
    scene->addChild(seat);
    for (const Case& c : cases) {
        ASSERT_NE(c.item, nullptr);
        seat->setItem(c.item);
        EXPECT_EQ(c.item->getTargetName(), "rp3");
        EXPECT_EQ(seat->canSeat(), c.canSeat) << c.item->getKind();
        // The item went away: the seat forgets it; other items are ignored.
        post(kNotificationItemGone, PKTableItem_GiftBox::create(1));
        // The first case is itself a gift box, so this holds only if the seat compares the object
        // and not the kind of item.
        EXPECT_TRUE(seat->isItem(c.item));
        post(kNotificationItemGone, c.item);
        // The seat is empty again here, which lets the next case start from the same state.
        EXPECT_EQ(seat->getItem(), nullptr);
        EXPECT_TRUE(seat->canSeat());
    }
}

TEST_F(SeatTest, CleanedDirtyTableEndsTheSlowdownAndPlaysTheCleanEffect)
{
    PKCustomerSeat* seat = PKCustomerSeat::create("cs1", &delegate);
    seat->setPosition(ccp(160, 60));
    scene->addChild(seat);
    PKTableItem_Garbage* table = PKTableItem_Garbage::create();
    scene->addChild(table);
    seat->setItem(table);
    loadFigure("Kid");
    ASSERT_TRUE(seat->seatCustomer(order("Salad", "Kid"), false, false));
    PKCustomer* customer = seat->getCustomer();
    // The table was dirty before the customer arrived, so the customer has to pick up the flag
    // while being seated.
    EXPECT_TRUE(customer->hasDirtyTable());

    post(kNotificationGarbageCleared, PKTableItem_GiftBox::create(1)); // not a dirty table of this seat
    EXPECT_TRUE(customer->hasDirtyTable());
    // Counted after seating and before cleaning, so that the difference below is the clean effect
    // alone.
    unsigned int children = seat->getChildrenCount();
    // No frame runs between this call and the checks: clearing the seat, the customer's flag and
    // the table's parent all happen within the call.
    table->consume();
    EXPECT_EQ(seat->getItem(), nullptr);
    EXPECT_FALSE(customer->hasDirtyTable());
    EXPECT_EQ(table->getParent(), nullptr);
    EXPECT_EQ(delegate.log.back(), "cleaned cs1");
    EXPECT_EQ(seat->getChildrenCount(), children + 1) << "the clean effect";
    runFrames(framesOf(3.0f));
    EXPECT_EQ(seat->getChildrenCount(), children) << "the effect removed itself";
}

TEST_F(SeatTest, BubbleLayoutsByKeyCount)
{
    struct Case {
        std::vector<std::string> keys;
        int mode;
        const char* badge;
        size_t dishes;
    };
    // Dishes are counted after splitting keys at "&": "Burger&Cola" plus "Burger" makes 3 and gets
    // the badge for three. Two dishes get a badge only when they are the same. Four dishes use the
    // layout for many but have no badge.
    const Case cases[] = {
        {{"Salad"}, PKCustomerOrderNode::kLayoutOneDish, nullptr, 1},
        {{"Salad", "Salad"}, PKCustomerOrderNode::kLayoutSameDishTwice, "orderCount2.png", 2},
        {{"Burger&Cola"}, PKCustomerOrderNode::kLayoutTwoDishes, nullptr, 2},
        {{"Salad", "Salad", "Salad"}, PKCustomerOrderNode::kLayoutManyDishes, "orderCount3.png", 3},
        {{"Burger&Cola", "Burger"}, PKCustomerOrderNode::kLayoutManyDishes, "orderCount3.png", 3},
        {{"Burger&Cola", "Burger", "Burger"}, PKCustomerOrderNode::kLayoutManyDishes, nullptr, 4},
    };
    CCSpriteFrame* two = CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("orderCount2.png");
    CCSpriteFrame* three = CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("orderCount3.png");
    for (const Case& c : cases) {
        PKCustomerOrderNode* bubble = PKCustomerOrderNode::create(CCSize(80, 80));
        for (const std::string& key : c.keys) bubble->addDish(key, false);
        scene->addChild(bubble);
        EXPECT_EQ(bubble->getLayoutMode(), c.mode) << c.keys.size();
        EXPECT_EQ(bubble->getDishCount(), c.dishes);
        // Every layout shows a picture: the first dish, fitted into the bubble.
        PKFood* shown = bubble->getFoods().front();
        EXPECT_EQ(shown->getParent(), bubble);
        EXPECT_GT(shown->getContentSize().width, 0.0f);
        // The limit is 0.9 of the bubble's 80, which is 72, plus a little for rounding. The
        // bounding box includes the scale, unlike the content size checked above.
        EXPECT_LE(shown->boundingBox().size.width, 72.01f);
        EXPECT_LE(shown->boundingBox().size.height, 72.01f);
        if (!c.badge) {
            EXPECT_EQ(bubble->getBadge(), nullptr);
        } else {
            ASSERT_NE(bubble->getBadge(), nullptr);
            // A badge carries no readable count, so it is identified by the frame it displays.
            EXPECT_TRUE(bubble->getBadge()->isFrameDisplayed(std::string(c.badge) == "orderCount2.png" ? two : three));
        }
        bubble->removeFromParent();
    }
}

TEST_F(SeatTest, BubbleCountsDownAsDishesAreServed)
{
    PKCustomerOrderNode* combined = PKCustomerOrderNode::create(CCSize(80, 80));
    combined->addDish("Burger&Cola", false);
    scene->addChild(combined);
    // With false a dish that was not ordered is refused. With true another dish can be taken, as
    // the burger is further down, but the patty is refused even then.
    EXPECT_EQ(combined->serveDish(dish("Salad"), false), PKCustomerOrderNode::kRefused);
    EXPECT_EQ(combined->serveDish(dish("Patty"), true), PKCustomerOrderNode::kRefused);
    // Half of a combined key can be served on its own. The burger stays, and the bubble changes
    // from the layout for two dishes to that for one.
    EXPECT_EQ(combined->serveDish(dish("Cola"), false), PKCustomerOrderNode::kOrderedDish);
    EXPECT_EQ(combined->getLayoutMode(), PKCustomerOrderNode::kLayoutOneDish);
    ASSERT_EQ(combined->getFoods().size(), 1u);
    EXPECT_EQ(combined->getFoods().front()->getKeyName(), "Burger");
    EXPECT_EQ(combined->getFoods().front()->getParent(), combined);
    EXPECT_EQ(combined->getBadge(), nullptr);

    PKCustomerOrderNode* triple = PKCustomerOrderNode::create(CCSize(80, 80));
    for (int i = 0; i < 3; ++i) triple->addDish("Salad", i == 0);
    scene->addChild(triple);
    // The other dish uses up one of the three orders: 3 become 2 here, then the two salads bring
    // it to 1 and 0. The badge goes when one is left.
    EXPECT_EQ(triple->serveDish(dish("Burger"), true), PKCustomerOrderNode::kOtherDish);
    EXPECT_NE(triple->getBadge(), nullptr);
    EXPECT_EQ(triple->serveDish(dish("Salad"), false), PKCustomerOrderNode::kOrderedDish);
    EXPECT_EQ(triple->getBadge(), nullptr);
    EXPECT_EQ(triple->serveDish(dish("Salad"), false), PKCustomerOrderNode::kOrderedDish);
    EXPECT_EQ(triple->getFirstDishKey(), nullptr);
    // An empty bubble refuses even an ordered kind of dish with the flag set.
    EXPECT_EQ(triple->serveDish(dish("Salad"), true), PKCustomerOrderNode::kRefused);
}

} // namespace
