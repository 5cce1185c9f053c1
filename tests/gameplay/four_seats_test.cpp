#include <gtest/gtest.h>

#include <filesystem>

#include "gameplay/PKCustomerAnimate.h"
#include "gameplay/PKCustomerBoneSprite.h"
#include "gameplay/PKCustomerLeftEffect.h"
#include "gameplay/PKCustomerOrderNode.h"
#include "gameplay/PKTableItem_GiftBox.h"
#include "gameplay/customer_test_support.h"

using namespace cocos2d;

namespace {

// A level's counter with four seats run by a scripted play mode: it seats customers, lets
// the frames run, serves dishes as the chef would, releases paid customers, puts the items
// they leave on their seats and plays the leave effect. Screens go to <build>/screens/.
class FourSeatsTest : public CustomerFixture {
protected:
    void SetUp() override
    {
        CustomerFixture::SetUp();
        if (HasFatalFailure()) return;
        if (CCSprite* kitchen = CCSprite::create("gamingBg/kitchen1.png")) {
            kitchen->setAnchorPoint(CCPointZero);
            scene->addChild(kitchen, -10);
        }
        layer = CCNode::create();
        scene->addChild(layer, 0);
        if (CCSprite* counter = CCSprite::create("gamingBg/kitchen1Counter.png")) {
            counter->setAnchorPoint(ccp(0, 1));
            counter->setPosition(ccp(0, 720 - 240));
            scene->addChild(counter, 5);
        }
        // Seats a little smaller than the figures, so heads and bubbles fit above the counter.
        delegate.walkLineY = kSeatY + 315.0f * kSeatScale;
        for (int i = 0; i < 4; ++i) {
            std::string name = "cs" + std::to_string(i + 1);
            PKCustomerSeat* s = PKCustomerSeat::create(name.c_str(), &delegate);
            s->setPosition(ccp(230.0f + 270.0f * i, kSeatY));
            s->setScale(kSeatScale);
            layer->addChild(s);
            seats.push_back(s);
        }
        delegate.onPaid = [this](PKCustomer* customer) {
            for (PKCustomerSeat* s : seats) {
                if (!s->isCustomer(customer)) continue;
                if (customer->getPriceTotal() > 0) {
                    PKCustomerLeftEffectInfo info;
                    info.price = customer->getPriceTotal();
                    info.tip = customer->getTip();
                    info.organicBonus = customer->getOrganicBonus();
                    info.coinTarget = ccp(1150, 690);
                    info.smileTarget = ccp(90, 40);
                    PKCustomerLeftEffect* effect = PKCustomerLeftEffect::create(info, true, true);
                    effect->setPosition(ccp(s->getPositionX(), s->getPositionY() + 120));
                    layer->addChild(effect, 20);
                }
                s->releaseCustomer();
            }
        };
    }

    void TearDown() override
    {
        seats.clear();
        CustomerFixture::TearDown();
    }

    PKCustomer* sit(int index, const char* food, const char* customer, const char* second, float wait, int tips,
                    bool secret = false)
    {
        loadFigure(customer);
        PKCustomerSeat* s = seats[index];
        EXPECT_TRUE(s->seatCustomer(order(food, customer, second, wait, tips, 1.0f), secret, false)) << customer;
        return s->getCustomer();
    }

    // What the play mode does with an item left by the customer of a seat.
    void placeDrop(PKCustomerSeat* s, PKReachableItem* item)
    {
        s->setItem(item);
        // On the counter top, over the strip.
        item->setPosition(ccp(s->getPositionX(), 720.0f - 262.0f));
        scene->addChild(item, 6);
    }

    void shot(const char* name)
    {
        std::error_code ec;
        std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        if (!ec) {
            EXPECT_TRUE(screenshot((exe.parent_path().parent_path() / "screens" / name).string()));
        }
    }

    // Runs whole seconds of frames.
    void run(float seconds) { runFrames(framesOf(seconds)); }

    static constexpr float kSeatY = 402.0f;
    static constexpr float kSeatScale = 0.85f;
    CCNode* layer = nullptr;
    std::vector<PKCustomerSeat*> seats;
};

TEST_F(FourSeatsTest, CustomersWaitAreServedPayAndLeave)
{
    PKCustomer* kid = sit(0, "Salad", "Kid", nullptr, 60.0f, 10);
    PKCustomer* lady = sit(1, "Burger", "Lady", "Cola", 18.0f, 10);
    PKCustomer* twins = sit(2, "Pancake", "Twins", nullptr, 40.0f, 10);
    PKCustomer* grumpy = sit(3, "Hot dog", "Grumpy", nullptr, 10.0f, 10);
    delegate.customers = {kid, lady, twins, grumpy};
    run(0.5f);
    EXPECT_FALSE(kid->isWaiting());
    run(1.0f); // consider times are over (1 s; 1.6 s for the twins)
    EXPECT_TRUE(kid->isWaiting());
    EXPECT_TRUE(lady->isWaiting());
    EXPECT_TRUE(grumpy->isWaiting());
    run(0.5f);
    EXPECT_TRUE(twins->isWaiting());
    EXPECT_EQ(twins->getOrderNode()->getLayoutMode(), PKCustomerOrderNode::kLayoutSameDishTwice);
    shot("customers_waiting.png");

    // Eight seconds in: the grumpy customer is angry, the lady neutral.
    run(6.0f);
    EXPECT_EQ(grumpy->getFigure()->getCurrentAnimation(), PKCustomerInfo::kAnimationAngry);
    EXPECT_EQ(lady->getFigure()->getCurrentAnimation(), PKCustomerInfo::kAnimationNeutral);
    EXPECT_EQ(kid->getFigure()->getCurrentAnimation(), PKCustomerInfo::kAnimationPatient);
    EXPECT_EQ(lady->serve(dish("Cola")), 1);
    EXPECT_EQ(twins->serve(dish("Pancake")), 1);
    EXPECT_EQ(lady->getOrderNode()->getLayoutMode(), PKCustomerOrderNode::kLayoutOneDish);
    shot("customers_faces.png");

    // The grumpy customer runs out of patience and takes a fifth of everyone's wait.
    float kidBefore = kid->getPatience();
    run(3.2f);
    ASSERT_EQ(delegate.payments.size(), 1u);
    EXPECT_EQ(delegate.payments[0].customer, "Grumpy");
    EXPECT_EQ(delegate.payments[0].price, 0);
    EXPECT_NEAR(kid->getPatience(), kidBefore - 3.2f / 60.0f - 0.2f, 0.02f);

    // Serving: the kid pays its salad with a tip for its patience, the twins their two pancakes.
    float kidPatience = kid->getPatience();
    EXPECT_EQ(kid->serve(dish("Salad")), 1);
    EXPECT_EQ(twins->serve(dish("Pancake")), 1);
    run(0.1f);
    shot("customers_served.png");
    run(1.0f);
    ASSERT_EQ(delegate.payments.size(), 3u);
    EXPECT_EQ(delegate.payments[1].customer, "Kid");
    EXPECT_EQ(delegate.payments[1].price, 14);
    EXPECT_EQ(delegate.payments[1].tip, static_cast<int>(kidPatience * 10 + 0.5f));
    EXPECT_EQ(delegate.payments[2].customer, "Twins");
    EXPECT_EQ(delegate.payments[2].price, 32);
    EXPECT_EQ(delegate.payments[2].tip, twins->getTip());

    // Their seats empty after the fade; the lady still waits for her burger.
    run(1.0f);
    EXPECT_TRUE(seats[0]->isFree());
    EXPECT_TRUE(seats[2]->isFree());
    EXPECT_TRUE(seats[3]->isFree());
    EXPECT_FALSE(seats[1]->isFree());
    EXPECT_EQ(lady->serve(dish("Burger")), 1);
    run(2.0f);
    ASSERT_EQ(delegate.payments.size(), 4u);
    EXPECT_EQ(delegate.payments[3].price, 34);
    EXPECT_TRUE(seats[1]->isFree());

    // A generous customer leaves a gift box on its seat, and a new customer may not sit there.
    // A customer picked by the dirty-table counter leaves a dirty table, on which the next
    // customer may sit.
    PKCustomer* tycoon = sit(0, "Salad", "Tycoon", nullptr, 20.0f, 10);
    loadFigure("Student");
    ASSERT_TRUE(seats[1]->seatCustomer(order("Fried egg", "Student", nullptr, 20.0f, 10, 1.0f), false, true));
    PKCustomer* student = seats[1]->getCustomer();
    delegate.customers = {tycoon, student};
    run(1.5f);
    EXPECT_EQ(tycoon->serve(dish("Salad")), 1);
    EXPECT_EQ(student->serve(dish("Fried egg")), 1);
    run(0.2f);
    ASSERT_EQ(delegate.drops.size(), 2u);
    placeDrop(seats[0], delegate.drops[0]);
    placeDrop(seats[1], delegate.drops[1]);
    EXPECT_EQ(delegate.drops[1]->getKind(), PKReachableItem::kKindDirtyTable);
    EXPECT_EQ(delegate.drops[0]->getKind(), PKReachableItem::kKindGiftBox);
    run(2.0f);
    EXPECT_TRUE(seats[0]->isFree());
    EXPECT_FALSE(seats[0]->canSeat());
    EXPECT_TRUE(seats[1]->canSeat());
    shot("customers_items.png");
    EXPECT_EQ(delegate.payments.size(), 6u);
}

} // namespace

namespace {

// Every customer kind of the database as a figure, one row per animation (patient, neutral,
// angry, satisfied): the figures exist, keep their size in every movement, and go to
// <build>/screens/customers_gallery.png for people to look at.
TEST_F(FourSeatsTest, EveryCustomerKindHasItsFigure)
{
    layer->removeAllChildren();
    std::vector<const PKCustomerInfo*> kinds;
    for (int id = PKCustomerManager::kFirstCustomerId; id <= PKCustomerManager::kLastCustomerId; ++id) {
        const PKCustomerInfo* info = nullptr;
        if (PKCustomerManager::getInstance()->getCustomerInfoById(id, info)) kinds.push_back(info);
    }
    ASSERT_GE(kinds.size(), 17u);
    CCLayerColor* board = CCLayerColor::create(ccc4(255, 244, 214, 255));
    scene->addChild(board, 50);
    for (size_t i = 0; i < kinds.size(); ++i) {
        loadFigure(kinds[i]->key.c_str());
        for (int animation = 0; animation < PKCustomerInfo::kAnimationCount; ++animation) {
            PKCustomerBoneSprite* figure = PKCustomerBoneSprite::create(*kinds[i]);
            ASSERT_NE(figure, nullptr) << kinds[i]->key;
            CCSize size = figure->getFigureSize();
            EXPECT_GT(size.width, 100.0f) << kinds[i]->key;
            EXPECT_GT(size.height, 200.0f) << kinds[i]->key;
            figure->playAnimation(animation);
            figure->setScale(0.3f);
            figure->setPosition(ccp(40.0f + 73.0f * i, 560.0f - 175.0f * animation));
            board->addChild(figure);
        }
    }
    run(0.3f);
    shot("customers_gallery.png");
}

} // namespace
