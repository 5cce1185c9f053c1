// The play mode run headless under a scripted play screen and HUD: level set-up, arrivals,
// the love bar and heart mode, payments, the requirement, boosters, the three modes' ends
// and the settlement in the player's records.

#include "play_mode_support.h"

#include <climits>

#include "data/PKFoodManager.h"
#include "data/PKGamePlayData.h"
#include "data/PKLevelDatabase.h"
#include "data/PKMapDesignDatabase.h"
#include "gameplay/PKCookingWare.h"
#include "gameplay/PKCustomerLeftEffect.h"
#include "gameplay/PKGamingModeFixedCustomer.h"
#include "gameplay/PKGamingModeFixedTime.h"
#include "gameplay/PKGamingModeLostCustomer.h"
#include "gameplay/PKMaterial.h"
#include "gameplay/PKOrderGenerator.h"
#include "gameplay/PKRole.h"
#include "gameplay/PKTableItem_ExtendBox.h"
#include "gameplay/PKTableItem_Garbage.h"
#include "gameplay/PKTableItem_GiftBox.h"
#include "gameplay/PKTrash.h"
#include "support/Wallet.h"

using namespace cocos2d;

namespace {

const char* kLevel3Orders = "(Fried egg,Kid,1.0);(Salad,Lady,1.0);(Pancake,Gentleman,1.0,2)";

// Opens the mode's protected state to the tests.
template <typename Base>
class Open : public Base {
public:
    using Base::Base;
    using Base::m_love;
    using Base::m_requiredCount;
    using Base::m_requiredProgress;
    using Base::m_score;
};
using TimedMode = Open<PKGamingModeFixedTime>;
using CustomerMode = Open<PKGamingModeFixedCustomer>;
using LostMode = Open<PKGamingModeLostCustomer>;

} // namespace

// Checks what building and starting a mode leaves behind. No frame runs in this test, so the clock
// must still show the full 90 seconds at the end.
TEST_F(PlayModeTest, SetUpPlacesSeatsKitchenAndHud)
{
    PKLevelData* level = makeLevel("FIXED_TIME", 90, kLevel3Orders);
    auto* m = play<TimedMode>(level);

    ASSERT_EQ(m->getSeats().size(), 4u);
    // Seats are indexed from 0 but named and numbered from 1: index 0 is slot "cs1", seat number
    // 1, standing point "rp1".
    for (int i = 0; i < 4; ++i) {
        PKCustomerSeat* seat = m->getSeats()[static_cast<size_t>(i)];
        EXPECT_EQ(seat->getSlotName(), "cs" + std::to_string(i + 1));
        EXPECT_EQ(seat->getSeatNumber(), i + 1);
        EXPECT_EQ(seat->getTargetName(), "rp" + std::to_string(i + 1)) << "seat standing point";
        EXPECT_TRUE(seat->getPosition().equals(ScriptedPlayScreen::seatPoint(i)));
    }
    EXPECT_EQ(m->getTrash()->getTargetName(), "rp5");
    for (const char* material : {"Egg", "Lettuce", "Tomato"})
        EXPECT_EQ(m->getMaterials().count(material), 1u) << material;
    for (auto& [key, material] : m->getMaterials()) EXPECT_FALSE(material->getTargetName().empty()) << key;
    // Without this check the loop over the wares would pass on an empty kitchen.
    EXPECT_FALSE(m->getCookingWares()->empty());
    for (auto& [id, ware] : *m->getCookingWares()) EXPECT_FALSE(ware->getTargetName().empty()) << id;

    ASSERT_NE(hud, nullptr);
    // Comparing the whole list also proves that the call came exactly once.
    EXPECT_EQ(hud->callsOf("stars"), std::vector<std::string> {"stars 75 110 145"});
    EXPECT_EQ(hudIcon, "") << "no requirement, no extra goal";
    EXPECT_EQ(screen->gameControl, hud) << "begin hands the HUD to the screen";
    EXPECT_EQ(hud->callsOf("slide"), std::vector<std::string> {"slideIn"});
    EXPECT_FALSE(m->isStopped());
    EXPECT_TRUE(m->isRunning());
    ASSERT_FALSE(screen->timeLeft.empty());
    EXPECT_EQ(screen->timeLeft.back(), 90) << "the clock starts at the level's time";
}

// The name before the star is resolved to either a food or a customer, and the other one stays
// empty. A count of 0 cancels the requirement altogether, name included.
TEST_F(PlayModeTest, RequirementIsAFoodOrACustomer)
{
    struct Case {
        const char* requirement;
        std::string food, customer;
        unsigned count;
        bool icon;
    };
    for (const Case& c : std::vector<Case> {
             {"Fried egg*3", "Fried egg", "", 3, true},
             {"Kid*2", "", "Kid", 2, true},
             {"Kid*0", "", "", 0, false},
         }) {
        PKLevelData* level = makeLevel("FIXED_TIME", 90, kLevel3Orders);
        level->parseRequirement(c.requirement);
        // Built without play, because the requirement and the HUD icon are already settled by the
        // constructor.
        auto* m = new TimedMode(screen.get(), level);
        EXPECT_EQ(m->getRequiredFood(), c.food) << c.requirement;
        EXPECT_EQ(m->getRequiredCustomer(), c.customer) << c.requirement;
        EXPECT_EQ(m->getRequiredCount(), c.count) << c.requirement;
        // The case without an icon comes last on purpose of order: hudIcon still holds the icon of
        // "Kid*2" at that point, so it is empty only if the third mode created its own HUD with an
        // empty icon.
        EXPECT_EQ(!hudIcon.empty(), c.icon) << c.requirement;
        // This mode was never stored in the fixture, so its reference has to be given back here.
        m->release();
    }
}

TEST_F(PlayModeTest, AnItemWithoutStandingPointFailsTheLevelLoad)
{
    // The point must go before the mode is built, since construction is when each item looks up
    // where the role stands to use it; "rp5" belongs to the trash.
    screen->rolePoints.erase("rp5");
    // Not started through play, which expects an empty load error.
    auto* m = new TimedMode(screen.get(), makeLevel("FIXED_TIME", 90, kLevel3Orders));
    EXPECT_NE(m->getLoadError().find("trash"), std::string::npos) << m->getLoadError();
    m->release();
}

TEST_F(PlayModeTest, SeatGuideRectTakesTheSeatNumber)
{
    auto* m = play<TimedMode>(makeLevel("FIXED_TIME", 90, kLevel3Orders));
    CCPoint first = ScriptedPlayScreen::seatPoint(0);
    CCPoint fourth = ScriptedPlayScreen::seatPoint(3);
    struct Case {
        int areas, seat;
        CCRect expected;
    };
    // The rectangle is centred on the seat point across, 90 to each side, and reaches from 40
    // below it to 200 above. Numbers outside 1 to the count of the screen's seat areas give an
    // empty rectangle: with one area, seat 2 is refused although the mode has four seats.
    for (const Case& c : std::vector<Case> {
             {4, 1, CCRect(first.x - 90, first.y - 40, 180, 240)},
             {4, 4, CCRect(fourth.x - 90, fourth.y - 40, 180, 240)},
             {4, 0, CCRectZero},
             {4, 5, CCRectZero},
             {1, 1, CCRect(first.x - 90, first.y - 40, 180, 240)},
             {1, 2, CCRectZero},
         }) {
        // Shrinking keeps the leading areas but loses the rest, so the cases with four areas have
        // to come before those with one.
        screen->seatAreas.resize(static_cast<size_t>(c.areas));
        CCRect r = m->getSeatGuideRect(c.seat);
        EXPECT_TRUE(r.equals(c.expected)) << c.areas << " areas, seat " << c.seat << ": " << r.origin.x << ","
                                          << r.origin.y << " " << r.size.width << "x" << r.size.height;
    }
}

TEST_F(PlayModeTest, DueArrivalsTakeTheFreeSeatsAndTheRestWait)
{
    struct Case {
        const char* name;
        int blockedSeats; // seats holding a gift box
        bool dirtyTable;  // one more seat holding only a dirty table
        size_t seated, waiting;
    };
    // Of the four seats, the first blockedSeats get an item. In the last case all four have one,
    // but the first is only garbage, so one customer sits down and the other arrival stays in the
    // list.
    for (const Case& c : std::vector<Case> {
             {"two due, two free", 2, false, 2, 0},
             {"two due, one free", 3, false, 1, 1},
             {"two due, none free", 4, false, 0, 2},
             {"a dirty table leaves its seat free", 4, true, 1, 1},
         }) {
        SCOPED_TRACE(c.name);
        // Both arrivals are due at 0.5 s, so the single update of 0.6 s below has to deal with
        // them together.
        PKLevelData* level = makeLevel("FIXED_TIME", 90, "(Fried egg,Kid,1.0)", "0.5,0.5");
        auto* m = play<TimedMode>(level);
        std::vector<PKReachableItem*> items;
        for (int i = 0; i < c.blockedSeats; ++i) {
            PKReachableItem* item = (c.dirtyTable && i == 0)
                ? static_cast<PKReachableItem*>(PKTableItem_Garbage::create())
                : PKTableItem_GiftBox::create(5);
            ASSERT_NE(item, nullptr);
            m->getSeats()[static_cast<size_t>(i)]->setItem(item);
            stage()->addChild(item);
        }
        m->update(0.6f);
        size_t seated = m->getAllCustomers().size();
        EXPECT_EQ(seated, c.seated);
        EXPECT_EQ(m->getArrivals().size(), c.waiting);
        // The items remain children of the stage after the mode is gone, so the seats let go of
        // them first.
        for (PKCustomerSeat* seat : m->getSeats()) seat->setItem(nullptr);
        m->release();
        // Cleared so that TearDown does not release the mode a second time and the driver does not
        // update one that is gone.
        mode = nullptr;
        driver->mode = nullptr;
    }
}

TEST_F(PlayModeTest, LoveBarGainsLossesAndHeartMode)
{
    auto* m = play<TimedMode>(makeLevel("FIXED_TIME", 90, kLevel3Orders));
    struct Case {
        float loveBefore;
        bool paid;
        float patience;
        bool draining;
        float loveAfter;
        bool heart;
    };
    // A payment adds patience times 5, rounded: 0.5 gives 2.5, so 3. An unpaid leave takes a flat
    // 5 and stops at 0, so 3 becomes 0. Reaching 40 turns heart mode on and the bar goes no
    // higher: 42 plus 1 ends as 40. While the bar drains, neither call changes it.
    for (const Case& c : std::vector<Case> {
             {0, true, 1.0f, false, 5, false},
             {0, true, 0.5f, false, 3, false}, // 2.5 rounds up
             {10, true, 0.0f, false, 10, false},
             {35, true, 1.0f, false, 40, true},
             {38, true, 1.0f, false, 40, true}, // overshoot cut to 40
             {42, true, 0.2f, false, 40, true}, // pushed past 40 by a cleaned table
             {12, false, 0, false, 7, false},
             {3, false, 0, false, 0, false},
             {0, false, 0, false, 0, false},
             {20, true, 1.0f, true, 20, true}, // nothing while draining
             {20, false, 0, true, 20, true},
         }) {
        // Several cases end with heart mode on, so each one starts by turning it off.
        m->setHeartMode(false);
        m->m_love = c.loveBefore;
        if (c.draining) {
            m->setHeartMode(true);
            // Written again after the switch, so that the case starts from its own value whatever
            // turning heart mode on did to the bar.
            m->m_love = c.loveBefore;
        }
        if (c.paid) {
            m->addLove(c.patience);
        } else {
            m->loseLove();
        }
        EXPECT_FLOAT_EQ(m->getLove(), c.loveAfter) << c.loveBefore << (c.paid ? " paid " : " unpaid ") << c.patience;
        EXPECT_EQ(m->isHeartModeActive(), c.heart) << c.loveBefore << " " << c.patience;
    }
}

// The drain is counted in updates and not in seconds: 40 over 600 updates is one fifteenth for
// each. That is why most of the updates here can pass zero time and still empty the bar.
TEST_F(PlayModeTest, HeartModeDrainsFortyInSixHundredUpdatesAndFreezesNewCustomers)
{
    auto* m = play<TimedMode>(makeLevel("FIXED_TIME", 90, kLevel3Orders, "0.5"));
    driver->mode = nullptr; // the test steps the mode itself
    m->setHeartMode(true);
    EXPECT_EQ(hud->callsOf("loveFull"), std::vector<std::string> {"loveFull 1"});
    // Makes the arrival at 0.5 s due while the bar is draining, and counts as the first of the 600
    // updates.
    m->update(0.6f);
    ASSERT_EQ(m->getAllCustomers().size(), 1u);
    EXPECT_TRUE(m->getAllCustomers()[0]->isFrozen()) << "seated while the bar drains";
    // Adds 598 updates to the one above, 599 in all. The end is then checked after 601 and not at
    // exactly 600, as repeated float subtraction may land a hair above zero.
    for (int i = 1; i < 599; ++i) m->update(0.0f);
    EXPECT_TRUE(m->isHeartModeActive()) << "after 599 updates";
    m->update(0.0f);
    m->update(0.0f);
    EXPECT_FALSE(m->isHeartModeActive()) << "after 601 updates";
    EXPECT_FALSE(m->isHeartDraining());
    EXPECT_FLOAT_EQ(m->getLove(), 0.0f);
    EXPECT_FALSE(m->getAllCustomers()[0]->isFrozen());
    EXPECT_EQ(hud->callsOf("loveFull").back(), "loveFull 0");
}

// Follows one customer's leave() through the mode: score, dish counts, requirement, love bar, next
// arrival and statistics all change within that call.
TEST_F(PlayModeTest, PaymentBookkeeping)
{
    struct Case {
        const char* customer;
        const char* food;
        const char* second;
        bool serve;
        std::map<std::string, int> dishes; // food key -> count
        unsigned required;                 // progress towards "Fried egg*2"
    };
    // The Twins eat their dish twice and the Triplets three times, so one order counts 2 or 3
    // dishes. Progress stops at the required 2 for the Triplets, and the Lady's pancake adds
    // nothing to a requirement for fried eggs.
    for (const Case& c : std::vector<Case> {
             {"Kid", "Fried egg", nullptr, true, {{"Fried egg", 1}}, 1},
             {"Lady", "Fried egg", "Pancake", true, {{"Fried egg", 1}, {"Pancake", 1}}, 1},
             {"Twins", "Salad", nullptr, true, {{"Salad", 2}}, 0},
             {"Triplets", "Fried egg", nullptr, true, {{"Fried egg", 3}}, 2}, // capped at the count
             {"Kid", "Fried egg", nullptr, false, {}, 0},
         }) {
        SCOPED_TRACE(std::string(c.customer) + " " + c.food);
        PKLevelData* level = makeLevel("FIXED_TIME", 90, kLevel3Orders);
        level->parseRequirement("Fried egg*2");
        auto* m = play<TimedMode>(level);
        driver->mode = nullptr;
        // Starting at 10 leaves room both ways: an unpaid leave gives 5, and a payment can add at
        // most 5 without reaching heart mode at 40.
        m->m_love = 10;
        PKCustomer* customer = seatCustomer(0, c.food, c.customer, c.second);
        ASSERT_NE(customer, nullptr);
        if (c.serve) customer->serveAllDishes({});
        // Taken before the customer leaves, as the amount the mode is expected to add to the
        // score.
        int paid = customer->getPriceTotal() + customer->getTip() + customer->getOrganicBonus();
        EXPECT_EQ(paid > 0, c.serve);
        size_t arrivalsBefore = m->getArrivals().size();
        // Feeds the draw that leave() makes for the next arrival. The mode has not been updated,
        // so its clock is at 0 and the arrival lands at 0 + 5 = 5 s, inside the level's interval
        // of 4 to 7.
        random.floats.push_back(5.0f);
        customer->leave();

        EXPECT_EQ(m->getScore(), paid);
        std::map<std::string, int> dishes;
        // Dish counts are kept under the food's id as text, so each is turned back into the food's
        // key name for comparison.
        for (const auto& [id, count] : m->getPlayData()->getDishCounts())
            dishes[PKFoodManager::getInstance()->getFoodById(std::atoi(id.c_str()))->keyName] = count;
        EXPECT_EQ(dishes, c.dishes);
        EXPECT_EQ(m->getRequiredProgress(), c.required);
        EXPECT_FLOAT_EQ(m->getLove(), c.serve ? 10 + std::round(customer->getPatience() * 5) : 5);
        // Holds for the unserved customer too: the flow of arrivals does not depend on being paid.
        ASSERT_EQ(m->getArrivals().size(), arrivalsBefore + 1) << "the next customer is scheduled";
        EXPECT_FLOAT_EQ(m->getArrivals().back(), 5.0f) << "now + a draw from the order interval";
        EXPECT_EQ(m->getPlayData()->getCustomerCounts().empty(), !c.serve) << "statistics only for a paying one";
        m->release();
        mode = nullptr;
    }
}

// A level left, restarted or ended while a paying customer's coins and smile still fly: the
// mode goes before they arrive (the screen's effect outlives it), and their arrival calls
// nothing in it. The effect finishes and removes itself all the same.
TEST_F(PlayModeTest, CoinsStillFlyingWhenTheModeGoesCallNothing)
{
    auto* m = play<TimedMode>(makeLevel("FIXED_TIME", 90, kLevel3Orders));
    driver->mode = nullptr;
    PKCustomer* customer = seatCustomer(0, "Fried egg", "Kid");
    ASSERT_NE(customer, nullptr);
    customer->serveAllDishes({});
    random.floats.push_back(5.0f);
    customer->leave();
    // The effect is a child of the stage and not of the mode, so it can be counted there after the
    // mode has gone.
    auto effects = [this] {
        int count = 0;
        for (CCObject* child : *stage()->getChildren()) count += dynamic_cast<PKCustomerLeftEffect*>(child) != nullptr;
        return count;
    };
    ASSERT_EQ(effects(), 1) << "the paying customer's coins fly";
    // Noted after the customer left but before the release, so a late call from the arriving coins
    // would show as a longer list.
    const size_t scores = screen->scores.size();
    // The screen's plain pointer is cleared before the release, so that running frames cannot
    // reach the mode through it.
    screen->mode = nullptr;
    m->release();
    mode = nullptr;
    runFrames(240); // the earned text, the coins and the smile have all arrived
    EXPECT_EQ(screen->scores.size(), scores) << "the coins arrived at a mode that was gone";
    EXPECT_EQ(effects(), 0);
}

TEST_F(PlayModeTest, NextArrivalKeepsOneSecondFromTheLast)
{
    struct Case {
        float last, drawn, expected;
    };
    // A draw less than a second from the last arrival, on either side, becomes last + 1: both 9.5
    // and 10.5 turn into 11 after 10. A draw of 8 is kept as it is and still appended at the end,
    // so the list is not sorted by time.
    for (const Case& c : std::vector<Case> {
             {10.0f, 9.5f, 11.0f}, // within a second before: moved after
             {10.0f, 10.5f, 11.0f},
             {10.0f, 12.0f, 12.0f},
             {10.0f, 8.0f, 8.0f}, // more than a second before stays
         }) {
        PKLevelData* level = makeLevel("FIXED_TIME", 90, kLevel3Orders, "0");
        // Replaces the parsed arrivals, so the last entry is the case's own value.
        level->arrivalTimes = {c.last};
        // Widens the interval so that all the drawn values lie inside it. With the mode's clock at
        // 0, a drawn value is also the arrival time.
        level->orderIntervalMin = 0;
        level->orderIntervalMax = 20;
        auto* m = play<TimedMode>(level);
        driver->mode = nullptr;
        PKCustomer* customer = seatCustomer(0, "Fried egg", "Kid");
        random.floats.push_back(c.drawn);
        customer->leave();
        EXPECT_FLOAT_EQ(m->getArrivals().back(), c.expected) << c.drawn;
        m->release();
        mode = nullptr;
    }
}

// Each required customer who leaves served counts towards the goal and changes how likely the same
// order is to come again.
TEST_F(PlayModeTest, RequiredCustomerCountsAndChangesItsWeight)
{
    PKLevelData* level = makeLevel("FIXED_TIME", 90, "(Fried egg,Kid,1.0);(Salad,Lady,1.0)");
    level->parseRequirement("Kid*1");
    auto* m = play<TimedMode>(level);
    driver->mode = nullptr;
    // This is the generator's own order, while seatCustomer seats a separate one with the same
    // food and customer. The weight changes here only because the mode looks the order up by those
    // two names.
    PKCustomerOrder* kidOrder = m->getOrderGenerator()->findOrder("Fried egg", "Kid");
    ASSERT_NE(kidOrder, nullptr);
    float weight = kidOrder->weight;

    PKCustomer* kid = seatCustomer(0, "Fried egg", "Kid");
    kid->serveAllDishes({}); // full patience is spent by the serve-all, so the mark is 0
    int mark = static_cast<int>(kid->getPatience() * 5 + 0.5f);
    kid->leave();
    EXPECT_EQ(m->getRequiredProgress(), 1u);
    // A mark of 3 or more raises the weight by 0.05 per point, a lower one cuts it by 0.03 per
    // point: 5 gives +0.25, 2 gives -0.06 and 0 changes nothing. The weight stops at 0.
    float expected = mark >= 3 ? mark * 0.05f : -mark * 0.03f;
    EXPECT_NEAR(kidOrder->weight, std::max(0.0f, weight + expected), 1e-5f);
    EXPECT_EQ(hud->callsOf("extra").back(), "extra 1 1");

    // Read again, because the first customer may already have changed it and the next check
    // measures from here.
    weight = kidOrder->weight;
    PKCustomer* another = seatCustomer(1, "Fried egg", "Kid");
    another->serveAllDishes({});
    another->leave();
    EXPECT_EQ(m->getRequiredProgress(), 1u) << "never beyond the count";
    EXPECT_NEAR(kidOrder->weight, std::max(0.0f, weight - 0.1f), 1e-5f) << "met: each further one lowers by 0.1";
}

// While the booster waits, touches are reserved for it: only a tap on a seated customer uses it
// up, and other taps are refused without cancelling it.
TEST_F(PlayModeTest, InstantDishServesTheTappedSeatOnly)
{
    auto* m = play<TimedMode>(makeLevel("FIXED_TIME", 90, kLevel3Orders));
    driver->mode = nullptr;
    // Seats 0 and 2 are taken and seat 1 stays empty between them, so that a tap can miss as well
    // as hit.
    PKCustomer* left = seatCustomer(0, "Fried egg", "Kid");
    PKCustomer* right = seatCustomer(2, "Salad", "Lady");
    m->setInstantDishActive(true);

    EXPECT_FALSE(m->onTouchBegan(ScriptedPlayScreen::seatPoint(1))) << "an empty seat";
    EXPECT_TRUE(m->isInstantDishActive());
    PKCookingWare* ware = m->getCookingWares()->begin()->second;
    CCRect rect = ware->getTouchRect();
    EXPECT_FALSE(m->onTouchBegan(ccp(rect.getMidX(), rect.getMidY()))) << "wares are not tapped while it waits";

    CCPoint at = ScriptedPlayScreen::seatPoint(2);
    // Taps 50 above the seat point, so the touch has to be matched against an area and not the
    // exact point.
    EXPECT_TRUE(m->onTouchBegan(ccp(at.x, at.y + 50)));
    EXPECT_TRUE(right->isFullyServed());
    EXPECT_FALSE(left->isFullyServed());
    EXPECT_FALSE(m->isInstantDishActive());
}

TEST_F(PlayModeTest, BoostersSetTheWareOverridesAndInstaCookLastsTwentySeconds)
{
    auto* m = play<TimedMode>(makeLevel("FIXED_TIME", 90, kLevel3Orders));
    driver->mode = nullptr;
    // Both boosters work by writing 0 as the override on each ware; for the cook time, -1 is the
    // value found once the booster is over.
    m->setNeverBurn(true);
    m->setInstaCook(true);
    for (auto& [id, ware] : *m->getCookingWares()) {
        EXPECT_EQ(ware->getBurnTimeOverride(), 0) << id;
        EXPECT_EQ(ware->getCookTimeOverride(), 0) << id;
    }
    EXPECT_EQ(m->getWareLevel(m->getCookingWares()->begin()->second->getFamilyBaseId()), 0);
    EXPECT_EQ(m->getWareLevel(0), 100);

    PKItemsManager* items = PKItemsManager::getInstance();
    // The countdown follows the item being active in the items manager, so it is activated here
    // besides the direct setInstaCook call above.
    items->activateItem(PKItemsManager::kInstaCook);
    for (int i = 0; i < 19; ++i) m->update(1.0f);
    EXPECT_TRUE(items->isItemActive(PKItemsManager::kInstaCook));
    EXPECT_FLOAT_EQ(m->getInstaCookTime(), 19.0f);
    // The twentieth second ends the item, resets its timer to 0 and takes the cook time overrides
    // off the wares within the same update.
    m->update(1.0f);
    EXPECT_FALSE(items->isItemActive(PKItemsManager::kInstaCook));
    EXPECT_FLOAT_EQ(m->getInstaCookTime(), 0.0f);
    for (auto& [id, ware] : *m->getCookingWares()) EXPECT_EQ(ware->getCookTimeOverride(), -1) << id;

    m->addItemUseCount(5001);
    m->addItemUseCount(5001);
    EXPECT_EQ(m->getPlayData()->getItemUseCounts().at(5001), 2);
}

TEST_F(PlayModeTest, TimedLevelEndsASecondAfterTheTimeRunsOutAndAgainAfterAContinue)
{
    // Both variables are captured by reference, so the test can count the offers and change the
    // answer between them.
    int offers = 0;
    bool accept = true;
    // Answers from inside the creator, so the mode receives the choice before it has the dialog
    // node in hand.
    PKGamingModeServices::shared().createContinueDialog
        = [&](PKDialogDelegate*, PKGameResultInfo* result, CCObject* target, SEL_CallFuncO choice) -> CCNode* {
        ++offers;
        EXPECT_EQ(result->score, 0);
        (target->*choice)(CCBool::create(accept));
        return CCNode::create();
    };
    // No orders: nobody comes, so only the clock ends the level.
    auto* m = play<TimedMode>(makeLevel("FIXED_TIME", 5, ""));
    driver->mode = nullptr;
    auto step = [&](float seconds) {
        // The small margin keeps float error in t from adding an update: step(1.0f) makes 10 of
        // them, while step(5.05f) makes 51 and so brings the clock to about 5.1 s.
        for (float t = 0; t < seconds - 1e-4f; t += 0.1f) m->update(0.1f);
    };
    step(5.05f);
    EXPECT_EQ(screen->timeLeft.back(), 0);
    step(1.0f); // the time ran out at 6 s; the end check waits one more second
    EXPECT_EQ(offers, 0);
    // About 6.1 s have been played, with the end check due at about 7 s. If the pause did not hold
    // it, the 3 seconds stepped here would set it off.
    m->pause();
    step(3.0f);
    EXPECT_EQ(offers, 0) << "the delayed end check is paused with the mode";
    m->resume();
    step(1.2f);
    EXPECT_EQ(offers, 1);
    EXPECT_TRUE(m->isRunning()) << "continued";
    // The new limit is the whole seconds played plus 30, so a continue at about 7 s moves the
    // limit to 37.
    EXPECT_EQ(m->getTimeLimit(), static_cast<int>(m->getElapsedTime()) + 30);
    EXPECT_FALSE(m->isEndScheduled()) << "a continued level can end again";

    accept = false;
    // Long enough to pass both the new limit and the delay of the end check that follows it.
    step(33.0f);
    EXPECT_EQ(offers, 2) << "the extended time ran out too";
    EXPECT_TRUE(m->isStopped()) << "declined: the level ends";
}

// A reached limit is not enough to end a level: the seats must be empty too, so the customers here
// have to leave before an end can come.
TEST_F(PlayModeTest, EachModeEndsWhenItsLimitIsReachedAndNoSeatIsBusy)
{
    // Fixed customers: the target is reached when that many have been seated.
    {
        // Two arrivals for a target of one, so the second has free seats and is still turned away.
        auto* m = play<CustomerMode>(makeLevel("FIXED_CUSTOMER", 1, kLevel3Orders, "0.1,0.2"));
        int offers = 0;
        PKGamingModeServices::shared().createContinueDialog
            = [&](PKDialogDelegate*, PKGameResultInfo*, CCObject* target, SEL_CallFuncO choice) -> CCNode* {
            ++offers;
            (target->*choice)(CCBool::create(true));
            return CCNode::create();
        };
        // The driver stays connected here, so the frames move the mode, the screen and the delayed
        // end check together.
        runSeconds(0.5f);
        EXPECT_EQ(m->getCustomerCount(), 1);
        ASSERT_EQ(m->getAllCustomers().size(), 1u) << "the second arrival seats nobody";
        ASSERT_FALSE(hud->callsOf("counter").empty());
        EXPECT_EQ(hud->callsOf("counter").front(), "counter! 0 1");
        // Frees the last busy seat, which lets the end check go ahead and offer the continue.
        m->getAllCustomers()[0]->leave();
        runSeconds(2.0f);
        EXPECT_EQ(offers, 1);
        // The target goes from 1 to 1 + 3 = 4, and the HUD then shows "counter 1 4": those already
        // seated still count.
        EXPECT_EQ(m->getCustomerTarget(), 4) << "a continue brings three more";
        std::vector<std::string> counter = hud->callsOf("counter");
        EXPECT_NE(std::find(counter.begin(), counter.end(), "counter 1 4"), counter.end());
        // The first mode goes and the stage is emptied, so that nodes it left behind do not mix
        // with the second level.
        m->release();
        mode = nullptr;
        driver->mode = nullptr;
        driver->retain(); // the stage holds its only reference
        stage()->removeAllChildrenWithCleanup(true);
        stage()->addChild(driver);
        driver->release();
    }
    // Lost customers: one who leaves with a dish missing counts; the limit ends the level.
    {
        PKGamingModeServices::shared().createContinueDialog = nullptr; // declined
        auto* m = play<LostMode>(makeLevel("LOST_CUSTOMER", 1, kLevel3Orders));
        PKCustomer* served = seatCustomer(0, "Fried egg", "Kid");
        PKCustomer* unserved = seatCustomer(1, "Salad", "Lady");
        // The served customer leaves first; with a limit of one lost customer, counting this leave
        // by mistake would show at once.
        served->serveAllDishes({});
        served->leave();
        runSeconds(2.0f);
        EXPECT_EQ(m->getLostCount(), 0) << "a fully served customer never counts";
        unserved->leave();
        runSeconds(2.0f);
        EXPECT_EQ(m->getLostCount(), 1);
        EXPECT_TRUE(m->isStopped()) << "limit reached, continue declined";
    }
}

// With no continue dialog installed an end would be final, so a level still running shows that the
// boxes were used before any end was decided.
TEST_F(PlayModeTest, LeftoverBoxesAreUsedBeforeTheEnd)
{
    auto* m = play<CustomerMode>(makeLevel("FIXED_CUSTOMER", 1, kLevel3Orders, "0.1"));
    runSeconds(0.3f);
    ASSERT_EQ(m->getCustomerCount(), 1);
    PKCustomer* customer = m->getAllCustomers()[0];
    // Put on the seats only after the customer target is met, so the boxes are what remains when
    // the customer leaves.
    for (int i : {1, 2}) {
        PKReachableItem* box = PKTableItem_ExtendBox::create();
        ASSERT_NE(box, nullptr);
        m->getSeats()[static_cast<size_t>(i)]->setItem(box);
        stage()->addChild(box);
    }
    customer->leave();
    runSeconds(2.0f);
    // Each box adds three customers: 1 + 3 + 3 = 7.
    EXPECT_EQ(m->getCustomerTarget(), 7) << "both boxes used: target + 6";
    EXPECT_FALSE(m->isStopped()) << "the level goes on";
}

TEST_F(PlayModeTest, LostCustomerDecayShortensEveryNthWaitAndIgnoresAnUnusableRecord)
{
    struct Case {
        int every;
        float factor;
        bool enabled;
        std::vector<float> ratios; // of the 1st..4th customers' wait
    };
    // With every = 2 and factor 0.5, customer n waits the full time unless n divides by 2, and
    // then the time times 0.5 to the power n / 2. Customer 2 gets 0.5 and customer 4 gets 0.25,
    // while customer 3 is back at the full wait. An interval of 0 or less turns the decay off.
    for (const Case& c : std::vector<Case> {
             {2, 0.5f, true, {1.0f, 0.5f, 1.0f, 0.25f}},
             {-1, 0.0f, false, {1.0f, 1.0f, 1.0f, 1.0f}},
             {0, 0.9f, false, {1.0f, 1.0f, 1.0f, 1.0f}},
         }) {
        PKLevelData* level = makeLevel("LOST_CUSTOMER", 3, kLevel3Orders);
        level->decayEvery = c.every;
        level->decayFactor = c.factor;
        auto* m = play<LostMode>(level);
        driver->mode = nullptr;
        EXPECT_EQ(m->isDecayEnabled(), c.enabled);
        for (size_t i = 0; i < c.ratios.size(); ++i) {
            // Nobody leaves between the seatings, so the four seats fill in order and the index is
            // also the customer's place in the count.
            PKCustomer* customer = seatCustomer(static_cast<int>(i), "Fried egg", "Kid");
            ASSERT_NE(customer, nullptr);
            // The full wait is 26 s, so the first case expects 26, 13, 26 and 6.5.
            EXPECT_NEAR(customer->getWaitTime(), 26.0f * c.ratios[i], 1e-3f) << c.every << " customer " << i + 1;
        }
        m->release();
        mode = nullptr;
    }
}

TEST_F(PlayModeTest, SettlementInTheRecords)
{
    // Leaves levels above those tested, so that a win can open the next one.
    PKLevelDatabase::getInstance()->setMaxLevel(1, 50);
    ASSERT_TRUE(
        PKMapDesignDatabase::getInstance()->loadDatabase(contentPath("data/GameConfig/MapDesign.s3db").c_str()));
    const std::vector<int> barriers = PKMapDesignDatabase::getInstance()->getBarrierLevels(1);
    ASSERT_FALSE(barriers.empty());
    // Read from the design database and not written as a number, so the barrier cases follow the
    // data.
    const int barrier = barriers.front();
    ASSERT_LT(barrier, 50);
    struct Case {
        const char* name;
        int level;
        int score;
        const char* requirement; // "Fried egg*N" with the progress below
        unsigned progress;
        int openLevel;
        int barrierSet; // a barrier already set
        int stars;
        bool won;
        int openAfter, barrierAfter;
        int coins = 100; // before the level
    };
    // A threshold counts once it is equalled: 75 earns a star and 74 none. Winning takes a star
    // and a met requirement, so 110 points with 4 of 5 eggs is two stars but no win. A win opens
    // the next level only when played at the open level, so 9 stays 9. On a barrier level the open
    // level stays where it is and the barrier is noted, unless one is already set.
    for (const Case& c : std::vector<Case> {
             {"first threshold exactly", 3, 75, nullptr, 0, 3, 0, 1, true, 4, 0},
             {"third threshold exactly", 3, 145, nullptr, 0, 3, 0, 3, true, 4, 0},
             {"below the first", 3, 74, nullptr, 0, 3, 0, 0, false, 3, 0},
             {"two stars, requirement missed", 3, 110, "Fried egg*5", 4, 3, 0, 2, false, 3, 0},
             {"below the open level", 3, 120, nullptr, 0, 9, 0, 2, true, 9, 0},
             {"barrier level", barrier, 80, nullptr, 0, barrier, 0, 1, true, barrier, barrier},
             {"barrier already set", barrier, 80, nullptr, 0, barrier, barrier + 2, 1, true, barrier, barrier + 2},
             {"coins at the wallet's limit", 3, 120, nullptr, 0, 9, 0, 2, true, 9, 0, INT_MAX - 50},
         }) {
        SCOPED_TRACE(c.name);
        PKDataManager* data = PKDataManager::getInstance();
        data->setOpenLevel(c.openLevel);
        data->setBarrierLevel(c.barrierSet);
        wallet_test::setCoin(data, c.coins);
        PKLevelData* level = makeLevel("FIXED_TIME", 90, kLevel3Orders);
        // makeLevel builds level 3, so the number is replaced to reach the barrier levels.
        level->level = c.level;
        if (c.requirement) level->parseRequirement(c.requirement);
        auto* m = play<TimedMode>(level);
        driver->mode = nullptr;
        // Score and progress are written directly, so the settlement is tested apart from the play
        // that would earn them.
        m->m_score = c.score;
        m->m_requiredProgress = c.progress;
        // The id stands for the food checked below as "Fried egg": the settlement has to turn ids
        // into food keys for the counters.
        m->getPlayData()->addDishCount("3002", 2);
        int eggsBefore = data->getAchievementInt("Fried egg");

        // No interstitial service is installed, so the screen gets its result within this call.
        m->settleLevel();
        ASSERT_EQ(screen->levelEnds.size(), 1u);
        PKGameResultInfo* result = screen->levelEnds[0].get();
        EXPECT_EQ(result->stars, c.stars);
        EXPECT_EQ(result->isWon(), c.won);
        EXPECT_EQ(result->requiredProgress, c.progress);
        // Added in 64 bits, because INT_MAX - 50 + 120 would overflow an int; the expected balance
        // is then INT_MAX.
        EXPECT_EQ(data->getCoin(), (int)std::min<int64_t>((int64_t)c.coins + c.score, INT_MAX))
            << "won or lost, the score becomes coins, never more than the wallet holds";
        EXPECT_EQ(data->getAchievementInt("Fried egg"), eggsBefore + 2) << "per-food counter";
        // Only a win is written to the level's record; a lost attempt leaves stars and score at 0
        // even when it earned two stars.
        EXPECT_EQ(data->getLevelStars(c.level), c.won ? c.stars : 0);
        EXPECT_EQ(data->getLevelScore(c.level), c.won ? c.score : 0);
        EXPECT_EQ(data->getOpenLevel(), c.openAfter);
        EXPECT_EQ(data->getBarrierLevel(), c.barrierAfter);
        // The result and the mode go first, then the record objects, and only then the files. The
        // next case reuses level 3 in most rows, so stars left on disk or in memory would spoil
        // its expected zeros.
        screen->levelEnds.clear();
        m->release();
        mode = nullptr;
        PKDataManager::purge();
        PKUserDBObject::purgeAll();
        std::filesystem::remove_all(tempDir() + "/Documents");
        // The folder itself has to exist again before the next case opens its records there.
        std::filesystem::create_directories(tempDir() + "/Documents");
    }
}

TEST_F(PlayModeTest, ResultKeepsTheBestBeforeThisAttemptAndACopyOfTheFriends)
{
    // An earlier win with one star, which the new 150 points will beat.
    PKDataManager::getInstance()->setLevelStars(3, 1);
    PKDataManager::getInstance()->setLevelScore(3, 80);
    PKLevelData* level = makeLevel("FIXED_TIME", 90, kLevel3Orders);
    level->parseRewards("(coin*50)");
    auto* m = play<TimedMode>(level);
    driver->mode = nullptr;
    m->m_score = 150;
    m->settleLevel();
    ASSERT_EQ(screen->levelEnds.size(), 1u);
    PKGameResultInfo* result = screen->levelEnds[0].get();
    // The result still shows 80 while the stored record ends as 150, so the old best has to be
    // read before the new one is saved.
    EXPECT_EQ(result->bestScore, 80);
    EXPECT_EQ(result->bestStars, 1);
    EXPECT_TRUE(result->rewards.empty()) << "a level with a star gives no rewards";
    // The result's empty list must not come from clearing the level's own, which a later attempt
    // would read again.
    EXPECT_EQ(level->rewards.size(), 1u) << "the shared level record keeps its rewards";
    EXPECT_EQ(PKDataManager::getInstance()->getLevelScore(3), 150);
}

TEST_F(PlayModeTest, InterstitialHoldsTheLevelEndUntilDismissed)
{
    // Reporting true means an interstitial is on show, which makes the settlement hold back the
    // result.
    PKGamingModeServices::shared().showInterstitialIfDue = [] { return true; };
    auto* m = play<TimedMode>(makeLevel("FIXED_TIME", 90, kLevel3Orders));
    driver->mode = nullptr;
    m->settleLevel();
    EXPECT_TRUE(screen->levelEnds.empty());
    // Posted by hand in place of the ad closing; the result is delivered inside this call, without
    // a frame passing.
    CCNotificationCenter::sharedNotificationCenter()->postNotification("cvads_interstitial_dismissed");
    EXPECT_EQ(screen->levelEnds.size(), 1u);
    // A second dismissal, as another ad could cause, must not deliver the same result again.
    CCNotificationCenter::sharedNotificationCenter()->postNotification("cvads_interstitial_dismissed");
    EXPECT_EQ(screen->levelEnds.size(), 1u) << "shown once";
}

TEST_F(PlayModeTest, ReplaySendsCustomersAwayWithoutPaying)
{
    auto* m = play<TimedMode>(makeLevel("FIXED_TIME", 90, kLevel3Orders));
    driver->mode = nullptr;
    PKCustomer* customer = seatCustomer(0, "Fried egg", "Kid");
    // Fully served, so leaving in the normal way would have paid and scheduled the next arrival;
    // the reset must cause neither.
    customer->serveAllDishes({});
    m->m_love = 10;
    size_t arrivals = m->getArrivals().size();
    m->pause(); // the pause dialog's replay
    m->reset();
    EXPECT_TRUE(m->isResetting());
    EXPECT_EQ(m->getScore(), 0);
    EXPECT_FLOAT_EQ(m->getLove(), 0.0f);
    EXPECT_EQ(m->getArrivals().size(), arrivals) << "no arrival scheduled by a sent-away customer";
    EXPECT_TRUE(m->getPlayData()->getDishCounts().empty());
    // An end signal that comes in while the reset is under way has to be ignored.
    m->onRoleEndFinished();
    EXPECT_TRUE(screen->levelEnds.empty()) << "an abandoned attempt is never settled";
    // The driver is disconnected, so the restart comes from the fade running on the stage and not
    // from updates of the mode.
    runSeconds(3.5f);
    EXPECT_FALSE(m->isResetting()) << "the fade restarted the level";
    EXPECT_TRUE(m->getAllCustomers().empty());
}
