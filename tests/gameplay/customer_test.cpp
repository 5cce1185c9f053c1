/*
 * Tests the rules of customers against the real content data: thinking, falling patience, serving,
 * tips, and what the customer types pay and leave behind. A typical test makes an order, seats a
 * customer for it, moves it past its consider time and then steps it by hand, because the
 * scheduler does not run seated customers here. Serving changes tip, price and patience at once,
 * while payment and dropped items reach the scripted delegate on a later update. That is why many
 * tests call update once more before they read the payments or drops. Random draws come from the
 * scripted source, so tips and boxes are predictable.
 */
#include <gtest/gtest.h>

#include "gameplay/PKCustomerAnimate.h"
#include "gameplay/PKCustomerLeftEffect.h"
#include "gameplay/PKCustomerOrderNode.h"
#include "gameplay/PKCustomer_Generous.h"
#include "gameplay/PKTableItemNotifications.h"
#include "gameplay/PKTableItem_GiftBox.h"
#include "gameplay/customer_test_support.h"
#include "ui/PKAsyncLoadingLayer.h"
#include "ui/PKPatienceBar.h"

using namespace cocos2d;

namespace {

class CustomerTest : public CustomerFixture {
protected:
    PKCustomer* waitingCustomer(PKCustomerOrder* o, bool secret = false)
    {
        // The customer is null when seating failed, and then null is returned without waiting.
        // Seat number 1 is used each time, so a second customer in a test gets its own number
        // through seat().
        PKCustomer* customer = seat(o, 1, secret)->getCustomer();
        if (customer) startWaiting(customer);
        return customer;
    }

    // The index of the running animation: 0 is patient, and higher values up to angry follow as
    // patience falls.
    static int face(PKCustomer* customer) { return customer->getFigure()->getCurrentAnimation(); }

    // Texts of the change labels the bar shows.
    static std::vector<std::string> changes(PKCustomer* customer)
    {
        std::vector<std::string> texts;
        // The children array can be null while the bar has had no child, hence the check in the
        // loop. Children that are not text labels are skipped.
        CCArray* children = customer->getPatienceBar()->getChildren();
        for (unsigned int i = 0; children && i < children->count(); ++i) {
            if (auto* label = dynamic_cast<CCLabelTTF*>(children->objectAtIndex(i)))
                texts.push_back(label->getString());
        }
        return texts;
    }
};

// Purging empties both the customer catalogue and the creator table, so each has to be filled
// again before a customer can be made. With the catalogue loaded but no types registered,
// createCustomer still gives null.
TEST_F(CustomerTest, FactoryRegistersTheNineTypesAgainAfterAPurge)
{
    PKCustomerManager::purge(); // purges the factory as well
    EXPECT_EQ(PKCustomerFactory::getInstance()->getCreator("normal"), nullptr);
    ASSERT_TRUE(PKCustomerManager::getInstance()->loadDatabase(contentPath("data/Customer/customer.s3db").c_str()));
    PKCustomerOrder* o = order("Salad", "Kid");
    EXPECT_EQ(PKCustomerFactory::getInstance()->createCustomer(o, &delegate, false), nullptr);
    PKCustomerFactory::registerCustomerTypes();
    const std::pair<const char*, int> types[] = {
        {"normal", kCustomerNormal},       {"authority", kCustomerAuthority}, {"double", kCustomerDouble},
        {"triple", kCustomerTriple},       {"friend", kCustomerFriend},       {"generous", kCustomerGenerous},
        {"irritable", kCustomerIrritable}, {"picky", kCustomerPicky},         {"nation", kCustomerNation},
    };
    for (const auto& [key, code] : types) {
        PKCustomerCreator creator = PKCustomerFactory::getInstance()->getCreator(key);
        ASSERT_NE(creator, nullptr) << key;
        PKCustomer* customer = creator(&delegate);
        EXPECT_EQ(customer->getTypeCode(), code) << key;
        // A creator hands over a customer that the caller owns, so it is released here. The ones
        // from createCustomer below are not.
        customer->release();
    }
    PKCustomer* kid = PKCustomerFactory::getInstance()->createCustomer(o, &delegate, false);
    ASSERT_NE(kid, nullptr);
    EXPECT_EQ(kid->getOrderKey(), "Salad");
    // The type creators are all present by now; it is the unknown customer key that gives null.
    EXPECT_EQ(PKCustomerFactory::getInstance()->createCustomer(order("Salad", "Nobody"), &delegate, false), nullptr);
}

// An unknown key, a null key and a null loader must each be ignored without adding to the queue.
// The comparison covers the whole queue in order, so a stray or repeated entry would fail it too.
TEST_F(CustomerTest, PreloadQueuesTheFiguresAndEffectsOfALevel)
{
    PKAsyncLoadingLayer loader(nullptr, nullptr);
    PKCustomer::preloadFigure("Kid", &loader);
    PKCustomer::preloadFigure("Nobody", &loader);
    PKCustomer::preloadFigure(nullptr, &loader);
    PKCustomer::preloadFigure("Kid", nullptr);
    PKCustomerLeftEffect::preloadResources(&loader);
    std::vector<std::string> queued;
    for (const PKAsyncResource& resource : loader.getQueue()) {
        EXPECT_EQ(resource.kind, PKAsyncResource::kArmature);
        queued.push_back(resource.path);
    }
    EXPECT_EQ(queued,
              (std::vector<std::string> {"Customer/kid/kid.ExportJson", PKCustomerLeftEffect::kTurnSmileFile,
                                         PKCustomerLeftEffect::kCoinFile, PKCustomerLeftEffect::kSmileFile,
                                         PKCustomerLeftEffect::kStarBombFile}));
}

TEST_F(CustomerTest, ThinksBeforeShowingItsOrder)
{
    PKCustomer* customer = seat(order("Salad", "Kid", nullptr, 20.0f, 10, 1.0f))->getCustomer();
    ASSERT_NE(customer, nullptr);
    EXPECT_FALSE(customer->getOrderNode()->isVisible());
    customer->setPaused(true);
    // Five seconds are far beyond the consider time of 1 second, but a paused customer does not
    // count them. The half seconds below therefore start from zero.
    customer->update(5.0f);
    EXPECT_FALSE(customer->isWaiting());
    customer->setPaused(false);
    customer->update(0.5f);
    // 0.5 + 0.5 is exactly 1.0 in floating point, so this pins the comparison as strictly greater.
    customer->update(0.5f); // exactly the consider time: not yet
    EXPECT_FALSE(customer->isWaiting());
    customer->update(0.01f);
    EXPECT_TRUE(customer->isWaiting());
    EXPECT_TRUE(customer->getOrderNode()->isVisible());
    ASSERT_NE(customer->getPatienceBar(), nullptr);
    EXPECT_FLOAT_EQ(customer->getPatience(), 1.0f);
    EXPECT_EQ(delegate.log, (std::vector<std::string> {"seated Kid", "order Kid"}));
}

// With a wait of 20 seconds patience is 1 - waited / 20, so 6.7 seconds leave 0.665 and 7.0 leave
// 0.65. Face and bar stage change together between those two, and again between 0.335 and 0.325.
TEST_F(CustomerTest, PatienceFallsThroughTheFacesToLeaving)
{
    PKCustomer* customer = waitingCustomer(order("Salad", "Kid", nullptr, 20.0f));
    // Seconds waited -> patience, face and bar stage.
    struct Case {
        float waited;
        float patience;
        int face;
        int stage;
    };
    const Case cases[] = {
        {6.0f, 0.70f, 0, 1},   {6.7f, 0.665f, 0, 1},  {7.0f, 0.65f, 1, 2},
        {13.3f, 0.335f, 1, 2}, {13.5f, 0.325f, 2, 3}, {19.9f, 0.005f, 2, 3},
    };
    float waited = 0.0f;
    for (const Case& c : cases) {
        // The cases hold total times, so just the difference to the previous case is stepped: 0.7
        // seconds between 6.0 and 6.7.
        step(customer, c.waited - waited);
        waited = c.waited;
        EXPECT_NEAR(customer->getPatience(), c.patience, 1e-3) << c.waited;
        EXPECT_EQ(face(customer), c.face) << c.waited;
        EXPECT_EQ(customer->getPatienceBar()->getStage(), c.stage) << c.waited;
        EXPECT_FALSE(customer->isDone());
    }
    EXPECT_TRUE(customer->getPatienceBar()->isBlinking());
    // Patience ends at 20.0 seconds and this step runs to 20.1, so several updates follow the end.
    // One post and one payment show that they do not repeat the leaving.
    step(customer, 0.2f);
    EXPECT_TRUE(customer->isDone());
    EXPECT_EQ(postsOf(PKCustomer::kEventPatienceOut), 1);
    customer->update(1.0f / 60);
    ASSERT_EQ(delegate.payments.size(), 1u);
    EXPECT_EQ(delegate.payments[0].price, 0);
    EXPECT_EQ(delegate.payments[0].tip, 0);
    EXPECT_EQ(customer->getPatienceBar(), nullptr);
}

TEST_F(CustomerTest, DirtyTableTakesATenthOfTheWaitEveryFiveSeconds)
{
    PKCustomer* customer = waitingCustomer(order("Salad", "Kid", nullptr, 20.0f));
    customer->setDirtyTable(true);
    step(customer, 5.0f);
    // A tenth of the 20 second wait is 2 seconds, so 5 seconds at a dirty table cost 7 and leave
    // 0.65.
    EXPECT_NEAR(customer->getPatience(), 1.0f - 7.0f / 20.0f, 1e-3);
    EXPECT_EQ(changes(customer), (std::vector<std::string> {"- 10%"}));
    step(customer, 5.0f);
    EXPECT_NEAR(customer->getPatience(), 1.0f - 14.0f / 20.0f, 1e-3);
    customer->setDirtyTable(false); // the table was cleaned
    step(customer, 5.0f);
    // Once the table is clean just the 5 real seconds count: 14 + 5 = 19 of 20, which leaves 0.05.
    EXPECT_NEAR(customer->getPatience(), 1.0f - 19.0f / 20.0f, 1e-3);
}

TEST_F(CustomerTest, PatienceFoodsGiveBackTheirShare)
{
    // Food id and the share of full patience it gives back. From 0.3 the first two reach 0.9 and
    // 0.7, while 0.8 would give 1.1 and is capped at 1.
    const std::pair<int, float> foods[] = {{3073, 0.6f}, {3072, 0.4f}, {3223, 0.8f}, {3224, 0.8f}};
    int number = 1;
    for (const auto& [id, share] : foods) {
        PKCustomer* customer = seat(order("Salad", "Kid", nullptr, 20.0f), number++)->getCustomer();
        startWaiting(customer);
        step(customer, 14.0f); // patience 0.3
        // serve answers 2 for a patience food, 1 for a dish the customer takes and 0 for one it
        // refuses.
        EXPECT_EQ(customer->serve(dish(id)), 2) << id;
        EXPECT_NEAR(customer->getPatience(), std::min(1.0f, 0.3f + share), 1e-3) << id;
        EXPECT_EQ(customer->getOrderNode()->getDishCount(), 1u) << "a patience food is no dish of the order";
        EXPECT_NE(customer->getChildrenCount(), 0u);
    }
    // Counted before the customer at full patience is served, so the four posts belong to the four
    // foods above.
    EXPECT_EQ(postsOf(PKCustomer::kEventPatienceFood), 4);

    // At full patience nothing changes, but the food is still taken.
    PKCustomer* full = seat(order("Salad", "Kid"), 4)->getCustomer();
    startWaiting(full);
    EXPECT_EQ(full->serve(dish(3073)), 2);
    EXPECT_FLOAT_EQ(full->getPatience(), 1.0f);
    EXPECT_TRUE(changes(full).empty());
}

TEST_F(CustomerTest, TipFollowsPatienceWhenTheDishIsServed)
{
    PKCustomer* customer = waitingCustomer(order("Salad", "Kid", nullptr, 20.0f, 10));
    EXPECT_EQ(customer->serve(dish("Burger")), 0) << "not in the order";
    EXPECT_EQ(customer->serve(dish("Patty")), 0) << "no price";
    // The refused dishes before this leave no trace in the tip or the price, which are checked
    // after the salad.
    step(customer, 5.0f); // patience 0.75
    EXPECT_EQ(customer->serve(dish("Salad")), 1);
    EXPECT_EQ(customer->getTip(), 8); // 7.5 rounds up
    EXPECT_EQ(customer->getPriceTotal(), 14);
    EXPECT_TRUE(customer->isDone());
    EXPECT_EQ(face(customer), PKCustomerInfo::kAnimationSatisfied);
    EXPECT_EQ(postsOf(PKCustomer::kEventDishAccepted), 1);
}

// The dishes may come in either order; here the second one, Cola, is served first. That tip is 10
// * 0.5 = 5, taken before patience rises by 0.3.
TEST_F(CustomerTest, TwoDishOrderRaisesPatienceAfterTheFirstTip)
{
    PKCustomer* customer = waitingCustomer(order("Burger", "Kid", "Cola", 20.0f, 10));
    EXPECT_EQ(customer->getOrderKey(), "Burger&Cola");
    EXPECT_STREQ(customer->getSecondFoodKey(), "Cola");
    step(customer, 10.0f); // patience 0.5
    EXPECT_EQ(customer->serve(dish("Cola")), 1);
    EXPECT_EQ(customer->getTip(), 5);
    EXPECT_NEAR(customer->getPatience(), 0.8f, 1e-3);
    EXPECT_FALSE(customer->isDone());
    EXPECT_STREQ(customer->getNextDishKey(), "Burger");
    EXPECT_EQ(customer->getOrderNode()->getLayoutMode(), PKCustomerOrderNode::kLayoutOneDish);
    EXPECT_EQ(customer->serve(dish("Burger")), 1);
    // The tip is worked out anew from the patience of 0.8, giving 10 * 0.8 = 8. It is not the sum
    // of both tips, which would be 13.
    EXPECT_EQ(customer->getTip(), 8);
    EXPECT_EQ(customer->getPriceTotal(), 34);
    EXPECT_TRUE(customer->isFullyServed());
}

TEST_F(CustomerTest, OutOfPatienceAfterOneOfTwoDishesPaysThatDish)
{
    PKCustomer* customer = waitingCustomer(order("Burger", "Kid", "Cola", 20.0f, 10));
    step(customer, 10.0f);
    customer->serve(dish("Burger"));
    // The first dish raised patience from 0.5 to 0.8, which is 16 more seconds, so 20 are enough
    // to run it out.
    step(customer, 20.0f);
    customer->update(1.0f / 60);
    // Price and tip are those of the burger alone: 28, and 10 * 0.5 = 5. The Cola that was not
    // served adds nothing.
    ASSERT_EQ(delegate.payments.size(), 1u);
    EXPECT_EQ(delegate.payments[0].price, 28);
    EXPECT_EQ(delegate.payments[0].tip, 5);
}

TEST_F(CustomerTest, SecretCustomerTakesAnyDish)
{
    // The scripted draw is read in thousandths: 10 * 3000 / 1000 = 30 for guessing the right dish.
    // A wrong dish is still taken and paid at its own price, but earns no tip.
    random.ints = {3000};
    PKCustomer* right = waitingCustomer(order("Salad", "Kid", nullptr, 20.0f, 10), true);
    EXPECT_TRUE(right->getOrderNode()->getFoods().front()->isMystery());
    EXPECT_EQ(right->serve(dish("Salad")), 1);
    EXPECT_EQ(right->getTip(), 30); // 3.000 times the full tip
    // Checked before the second customer is seated, so the last recorded call belongs to the first
    // one.
    EXPECT_EQ(random.intCalls.back(), std::make_pair(2335, 3537));

    PKCustomer* other = seat(order("Salad", "Lady", nullptr, 20.0f, 10), 2, true)->getCustomer();
    startWaiting(other);
    EXPECT_EQ(other->serve(dish("Burger")), 1);
    EXPECT_EQ(other->getPriceTotal(), 28);
    EXPECT_EQ(other->getTip(), 0);
    EXPECT_TRUE(other->isFullyServed());
}

TEST_F(CustomerTest, FreezingHoldsPatienceAtFull)
{
    PKCustomer* customer = waitingCustomer(order("Salad", "Kid", nullptr, 20.0f));
    step(customer, 8.0f);
    customer->setFrozen(true);
    // A repeated freeze must change nothing: 8 seconds had left 0.6, so there is a single + 40%
    // label and a single effect node.
    customer->setFrozen(true);
    EXPECT_FLOAT_EQ(customer->getPatience(), 1.0f);
    EXPECT_EQ(changes(customer), (std::vector<std::string> {"+ 40%"}));
    int effects = 0;
    CCArray* children = customer->getChildren();
    for (unsigned int i = 0; i < children->count(); ++i) {
        effects += static_cast<CCNode*>(children->objectAtIndex(i))->getTag() == PKCustomer::kFrozenEffectTag;
    }
    EXPECT_EQ(effects, 1);
    // While frozen, neither the 12 seconds nor the penalty of a dirty table may lower patience.
    customer->setDirtyTable(true);
    step(customer, 12.0f);
    EXPECT_FLOAT_EQ(customer->getPatience(), 1.0f);
    customer->setFrozen(false);
    EXPECT_EQ(customer->getChildByTag(PKCustomer::kFrozenEffectTag), nullptr);
    step(customer, 2.0f);
    // 2 of 20 seconds after thawing cost 0.1. The table still counts as dirty, but it has taken
    // nothing by now.
    EXPECT_NEAR(customer->getPatience(), 0.9f, 1e-3);
}

TEST_F(CustomerTest, PracticeCustomerHasNoBarAndNeverLeavesAngry)
{
    delegate.levelType = 2;
    PKCustomer* customer = waitingCustomer(order("Salad", "Kid", nullptr, 20.0f));
    EXPECT_EQ(customer->getPatienceBar(), nullptr);
    // 30 seconds are more than the 20 second wait, yet in a practice level the customer stays with
    // its patient face and can still be served and pay.
    step(customer, 30.0f);
    EXPECT_FALSE(customer->isDone());
    EXPECT_EQ(face(customer), PKCustomerInfo::kAnimationPatient);
    EXPECT_EQ(customer->serve(dish(3073)), 2);
    EXPECT_EQ(customer->serve(dish("Salad")), 1);
    customer->setLeavesDirtyTable(true);
    customer->update(1.0f / 60);
    EXPECT_TRUE(delegate.drops.empty());
    EXPECT_EQ(delegate.payments.size(), 1u);
}

TEST_F(CustomerTest, DoubleAndTripleWantTheirDishAgain)
{
    // Twins stretch the times of the order by 1.6, from 2.0 to 3.2 and from 20 to 32 seconds, and
    // raise the tip of 7 to the whole number 8. Triplets turn 2.0 into 4.0, 20 into 48 and a tip
    // of 10 into 35.
    PKCustomer* twins = seat(order("Salad", "Twins", nullptr, 20.0f, 7, 2.0f), 1)->getCustomer();
    EXPECT_EQ(twins->getTips(), 8);
    EXPECT_NEAR(twins->getConsiderTime(), 3.2f, 1e-4);
    EXPECT_NEAR(twins->getWaitTime(), 32.0f, 1e-4);
    PKCustomerOrderNode* bubble = twins->getOrderNode();
    EXPECT_EQ(bubble->getDishCount(), 2u);
    EXPECT_EQ(bubble->getLayoutMode(), PKCustomerOrderNode::kLayoutSameDishTwice);
    ASSERT_NE(bubble->getBadge(), nullptr);
    EXPECT_EQ(bubble->getBadgeCount(), 2);
    startWaiting(twins);
    EXPECT_EQ(twins->serve(dish("Salad")), 1);
    // The badge goes away with one dish left instead of showing 1. The triplets, with two left,
    // still show 2.
    EXPECT_EQ(bubble->getBadge(), nullptr);
    EXPECT_EQ(bubble->getBadgeCount(), 0);
    EXPECT_FALSE(twins->isDone());

    PKCustomer* triplets = seat(order("Salad", "Triplets", nullptr, 20.0f, 10, 2.0f), 2)->getCustomer();
    EXPECT_EQ(triplets->getTips(), 35);
    EXPECT_NEAR(triplets->getConsiderTime(), 4.0f, 1e-4);
    EXPECT_NEAR(triplets->getWaitTime(), 48.0f, 1e-4);
    EXPECT_EQ(triplets->getOrderNode()->getLayoutMode(), PKCustomerOrderNode::kLayoutManyDishes);
    EXPECT_EQ(triplets->getOrderNode()->getBadgeCount(), 3);
    startWaiting(triplets);
    triplets->serve(dish("Salad"));
    EXPECT_EQ(triplets->getOrderNode()->getBadgeCount(), 2);
    triplets->serve(dish("Salad"));
    // 60 seconds are longer than the whole 48 second wait, so patience runs out even though the
    // served dishes raised it.
    step(triplets, 60.0f);
    triplets->update(1.0f / 60);
    ASSERT_EQ(delegate.payments.size(), 1u);
    EXPECT_EQ(delegate.payments[0].customer, "Triplets");
    // Unlike an order of two different dishes, which pays for the one served, an unfinished triple
    // order pays nothing.
    EXPECT_EQ(delegate.payments[0].price, 0) << "two of three dishes pay nothing";
    EXPECT_EQ(delegate.payments[0].tip, 0);
}

TEST_F(CustomerTest, GiftCoins)
{
    // tip, full tip, price total -> coins
    const int cases[][4]
        = {{10, 10, 30, 120}, {5, 10, 30, 60}, {0, 10, 30, 0}, {1, 11, 30, 0}, {2, 11, 30, 21}, {3, 0, 30, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(PKCustomer_Generous::giftCoins(c[0], c[1], c[2]), c[3]) << c[0] << "/" << c[1];
}

// What each type leaves and pays when it goes, by patience at serving and the level.
TEST_F(CustomerTest, TypeRulesOnLeaving)
{
    struct Case {
        const char* customer;
        float patienceAtServing; // < 0: not served at all (runs out of patience)
        bool mucky;
        int levelNumber;
        int levelType;
        const char* drops; // kinds left, in order
        bool paysDishes;
    };
    // The two Critic rows enclose the picky limit, which lies between 0.19 and 0.21. The Tourist
    // rows differ in level number and type, since both decide whether it acts as a guest at home.
    const Case cases[] = {
        {"Kid", 1.0f, true, 5, 3, "9", true},
        {"Kid", 1.0f, true, 5, 2, "", true}, // practice: no dirty table
        {"Officer", 0.5f, false, 5, 3, "", true},
        {"Tycoon", 1.0f, true, 5, 3, "7", true}, // generous: a gift box, never a dirty table
        {"Buddy", 1.0f, true, 5, 3, "6", true},  // friend: a magic heart, never a dirty table
        {"Buddy", -1.0f, false, 5, 3, "", false},
        {"Critic", 0.19f, false, 5, 3, "", false}, // picky, served too late
        {"Critic", 0.21f, false, 5, 3, "", true},
        {"Tourist", 1.0f, true, 40, 3, "8", true}, // nation at home: a box, no dirty table
        {"Tourist", 1.0f, true, 5, 3, "9", true},  // away from home: a normal customer
        {"Tourist", 1.0f, false, 40, 6, "", true}, // teaching level
    };
    for (const Case& c : cases) {
        delegate.levelNumber = c.levelNumber;
        delegate.levelType = c.levelType;
        delegate.payments.clear();
        // The delegate retained these items, so they are released before the list is cleared for
        // the next case.
        for (PKReachableItem* item : delegate.drops) item->release();
        delegate.drops.clear();
        // The box of the nation customer is drawn against its patience, so 0.5 at full patience
        // lets it come.
        random.floats = {0.5f};
        PKCustomerSeat* s = seat(order("Salad", c.customer, nullptr, 20.0f, 10));
        PKCustomer* customer = s->getCustomer();
        ASSERT_NE(customer, nullptr) << c.customer;
        customer->setLeavesDirtyTable(c.mucky);
        startWaiting(customer);
        if (c.patienceAtServing >= 0) {
            // Turns the wanted patience into seconds of the 20 second wait: 0.5 becomes 10 and
            // 0.19 becomes 16.2.
            step(customer, (1.0f - c.patienceAtServing) * 20.0f);
            // The picky customer accepts the late dish as well; the refusal shows up only in what
            // it pays.
            EXPECT_EQ(customer->serve(dish("Salad")), 1) << c.customer;
        } else {
            step(customer, 21.0f);
        }
        customer->update(1.0f / 60);
        // The kinds are joined into one string, so a dirty table next to a gift box would read 79
        // or 97 and not match 7.
        std::string kinds;
        for (PKReachableItem* item : delegate.drops) kinds += std::to_string(item->getKind());
        EXPECT_EQ(kinds, c.drops) << c.customer << " at " << c.patienceAtServing << " level " << c.levelNumber;
        ASSERT_EQ(delegate.payments.size(), 1u) << c.customer;
        EXPECT_EQ(delegate.payments[0].price > 0, c.paysDishes) << c.customer << " at " << c.patienceAtServing;
        s->removeFromParent();
        // The list holds plain pointers, so it is emptied along with the seat; the next case would
        // otherwise find the old customer in it.
        delegate.customers.clear();
    }
}

TEST_F(CustomerTest, GenerousBoxHoldsTheCoinsOfItsTip)
{
    PKCustomer* tycoon = waitingCustomer(order("Salad", "Tycoon", nullptr, 20.0f, 10));
    tycoon->serve(dish("Salad"));
    tycoon->update(1.0f / 60);
    ASSERT_EQ(delegate.drops.size(), 1u);
    auto* box = dynamic_cast<PKTableItem_GiftBox*>(delegate.drops[0]);
    ASSERT_NE(box, nullptr);
    // Served at full patience, the tip equals the full tip, so the box holds four times the salad
    // price of 14, which is 56.
    EXPECT_EQ(box->getCoins(), 14 * 4);
}

TEST_F(CustomerTest, NationBoxComesWithTheLikelihoodOfPatience)
{
    delegate.levelNumber = 40;
    // Just above the patience of 0.75 at serving, so the draw fails and no box is left.
    random.floats = {0.76f};
    PKCustomer* tourist = waitingCustomer(order("Salad", "Tourist", nullptr, 20.0f, 10));
    step(tourist, 5.0f); // patience 0.75
    tourist->serve(dish("Salad"));
    tourist->update(1.0f / 60);
    EXPECT_TRUE(delegate.drops.empty());
    ASSERT_FALSE(random.floatCalls.empty());
    EXPECT_EQ(random.floatCalls.back(), std::make_pair(0.0f, 1.0f));
}

TEST_F(CustomerTest, IrritableCustomerUpsetsTheOthersWhenItLeavesAngry)
{
    // Seconds the irritable customer waits, and the patience of the other afterwards. Leaving at 0
    // costs the others 0.2, leaving at 0.25 costs them nothing.
    const std::pair<float, float> cases[] = {{20.0f, 0.8f}, {15.0f, 1.0f}}; // leaving at 0 and at 0.25
    for (const auto& [waited, others] : cases) {
        PKCustomerSeat* a = seat(order("Salad", "Kid", nullptr, 20.0f), 1);
        PKCustomerSeat* b = seat(order("Salad", "Grumpy", nullptr, 20.0f), 2);
        startWaiting(a->getCustomer());
        startWaiting(b->getCustomer());
        PKCustomer* grumpy = b->getCustomer();
        // Only this customer is stepped. The other keeps full patience until leave(), so a drop in
        // it comes from the upset alone.
        step(grumpy, waited);
        grumpy->leave();
        EXPECT_NEAR(a->getCustomer()->getPatience(), others, 1e-3) << waited;
        a->removeFromParent();
        b->removeFromParent();
        delegate.customers.clear();
    }
}

TEST_F(CustomerTest, FriendShowsAFriendsNameWhenThereIsOne)
{
    // The delegate hands out each name once, so the second friend gets an empty one. It then shows
    // no label, but still leaves its magic heart.
    delegate.friends = {"Mia"};
    PKCustomer* first = waitingCustomer(order("Salad", "Buddy"));
    EXPECT_EQ(first->getFriendName(), "Mia");
    PKCustomer* second = seat(order("Salad", "Buddy"), 2)->getCustomer();
    startWaiting(second);
    EXPECT_EQ(second->getFriendName(), "");
    int labels = 0;
    CCArray* children = second->getOrderNode()->getChildren();
    for (unsigned int i = 0; i < children->count(); ++i)
        labels += dynamic_cast<CCLabelTTF*>(children->objectAtIndex(i)) != nullptr;
    EXPECT_EQ(labels, 0);
    second->serve(dish("Salad"));
    second->update(1.0f / 60);
    ASSERT_EQ(delegate.drops.size(), 1u);
    EXPECT_EQ(delegate.drops[0]->getKind(), PKReachableItem::kKindMagicHeart);
}

TEST_F(CustomerTest, InstantDishServesEverythingAtFullPatience)
{
    PKCustomer* twins = seat(order("Burger", "Twins", "Cola", 20.0f, 10))->getCustomer();
    startWaiting(twins);
    // 20 of the 32 seconds that twins wait leave patience at 0.375, so the full tip below shows
    // that serving everything restores it first.
    step(twins, 20.0f);
    twins->serveAllDishes({"Beef", "Beef", "Bun"});
    EXPECT_TRUE(twins->isDone());
    EXPECT_TRUE(twins->isFullyServed());
    // Of an order with two foods the twins want the first one again: Burger 28, Cola 6, Burger 28.
    EXPECT_EQ(twins->getPriceTotal(), 28 + 6 + 28);
    EXPECT_EQ(twins->getTip(), twins->getTips()); // served at full patience
    EXPECT_GT(twins->getOrganicBonus(), 0);
}

TEST_F(CustomerTest, InLevelRangeCountsFestoraLevelsFrom20000)
{
    PKCustomer* dancer = seat(order("Salad", "Dancer"))->getCustomer(); // {20001,20099}
    EXPECT_FALSE(dancer->isInLevelRange(1));
    // With this map type the level number is raised by 20000 before the comparison: 1 becomes
    // 20001 and 99 becomes 20099, both inside, while 100 becomes 20100 and falls outside.
    PKDataManager::getInstance()->setMapType(3);
    EXPECT_TRUE(dancer->isInLevelRange(1));
    EXPECT_TRUE(dancer->isInLevelRange(99));
    EXPECT_FALSE(dancer->isInLevelRange(100));
    PKDataManager::getInstance()->setMapType(1);
}

} // namespace
