/*
 * Puts items on cooking wares, runs frames and checks result codes, states, timings, sounds and
 * child nodes. A typical test builds a ware for an id and the foods it may make, gives it items
 * with put or visit and runs framesUntil the wanted state. The usual path goes from idle through
 * holding to working and food ready, and a ware marked by the delegate then breaks when its dish
 * is taken and stays broken until repaired. The fixture's delegate decides which wares are marked
 * and records burnt dishes and breakdowns.
 */
#include "kitchen_ware_support.h"

#include "cocostudio/armature/CCBone.h"
#include "cocostudio/armature/datas/CCDatas.h"
#include "cocostudio/armature/display/CCDisplayManager.h"
#include "cocostudio/armature/display/CCSkin.h"
#include "gameplay/PKCookingWareArmature.h"
#include "gameplay/PKCookingWareStateBroken.h"
#include "gameplay/PKCookingWareStateGetFood.h"
#include "gameplay/PKWareRecipeBook.h"
#include "misc_nodes/CCProgressTimer.h"

using namespace cocos2d;

namespace {

const int kPan = 4001;
const int kBoard = 4021;
// The pan's work sounds are expected on this object and not on the id of the ware, 4001.
const int kSoundObjectPan = 4000;

} // namespace

// --- recipes and hand-over ----------------------------------------------------------------

TEST(WareRecipeBook, OpenRecipesFollowThePlacedItems)
{
    // Synthetic recipes: 3011 = {1, 2}, 3010 = {1, 2} (same inputs), 3012 = {1, 2, 3}, 3013 = {4}.
    std::vector<std::unique_ptr<PKRecipeStep>> steps;
    // Builds a step, keeps it in steps and returns a plain pointer to it. The vector may grow, but
    // the steps themselves do not move, so the pointers given to the book stay valid for the whole
    // test.
    auto step = [&](int food, std::initializer_list<int> inputs) {
        auto s = std::make_unique<PKRecipeStep>();
        s->foodId = food;
        s->keyName = "F" + std::to_string(food);
        for (int id : inputs) {
            PKReachableItem* input = new PKReachableItem(PKReachableItem::kKindMaterial);
            input->setItemId(id);
            s->addInput(input);
        }
        steps.push_back(std::move(s));
        // Read from the vector because s is empty after the move.
        return steps.back().get();
    };
    PKWareRecipeBook book;
    EXPECT_TRUE(book.addCandidate(step(3011, {1, 2})));
    EXPECT_TRUE(book.addCandidate(step(3010, {1, 2})));
    EXPECT_TRUE(book.addCandidate(step(3012, {1, 2, 3})));
    EXPECT_TRUE(book.addCandidate(step(3013, {4})));
    // Refused for its food id even though its input differs, so 3013 still needs 4 and the book
    // keeps four candidates.
    EXPECT_FALSE(book.addCandidate(step(3013, {5}))); // a food is a candidate once

    EXPECT_TRUE(book.needed(4));
    // Putting 1 on the ware closes 3013, which does not use it. The other three stay open, so 3 is
    // still needed, by 3012.
    book.prune(1);
    EXPECT_FALSE(book.needed(4));
    EXPECT_TRUE(book.needed(3));
    // Two recipes with the same inputs: the lower food id completes.
    ASSERT_NE(nullptr, book.findComplete(2));
    // 3011 was added first, so the choice follows the id and not the order of adding. 3012 is not
    // complete, as it still lacks 3.
    EXPECT_EQ(3010, book.findComplete(2)->foodId);
    // Item 1 is already on the ware; a second one completes nothing.
    EXPECT_EQ(nullptr, book.findComplete(1));
    // Starts again from all candidates with 3 as the item on the ware, which leaves 3012 alone.
    book.reset(3);
    EXPECT_EQ((std::map<std::string, int> {{"F3012", 3012}}), book.openIds());
    // Rebuilds from a list of placed items: a recipe must use both 2 and 3 to stay open.
    book.rebuild({2, 3});
    EXPECT_EQ((std::map<std::string, int> {{"F3012", 3012}}), book.openIds());
    // With -1 there is no placed item, so all four candidates are open again, 3013 included.
    book.reset(-1);
    EXPECT_EQ(4u, book.open().size());
}

class CookingWareHandOver : public KitchenWareTest {};

// Traces the code returned by one visit: 2 when an item goes on, 3 when an item is taken back, 4
// for a swap, 0 when nothing happens and -2 when full hands hold nothing that fits. Code 2 does
// not tell whether the dish is complete; the state does, working or holding.
TEST_F(CookingWareHandOver, ResultCodes)
{
    const std::initializer_list<const char*> board = {"Salad", "Burger", "Cheeseburger", "Hot dog"};
    struct Case {
        const char* name;
        std::vector<const char*> onWare; // put there first, in order
        std::vector<const char*> carried;
        int expected;
        std::vector<std::string> carriedAfter;
        std::vector<std::string> onWareAfter; // by slot
        int stateAfter;
    };
    // In the swap, lettuce and bun are on the board and the sausage goes with the bun but not with
    // the lettuce. The lettuce comes back to the hand and the remaining pair is complete, so the
    // board starts working.
    const Case cases[] = {
        {"third input completes, unrelated stays", {"Bun", "Patty"}, {"Lettuce", "Egg"}, 2, {"Egg"}, {}, kWareWorking},
        {"nothing fits, free hand, empty ware", {}, {"Egg"}, 0, {"Egg"}, {}, kWareIdle},
        {"empty hands take back the only item", {"Lettuce"}, {}, 3, {"Lettuce"}, {}, kWareIdle},
        {"empty hands take back the first slot", {"Lettuce", "Bun"}, {}, 3, {"Lettuce"}, {"Bun"}, kWareHolding},
        {"swap for a better combination", {"Lettuce", "Bun"}, {"Grilled sausage"}, 4, {"Lettuce"}, {}, kWareWorking},
        {"full hands, two items that do not fit",
         {"Lettuce", "Bun"},
         {"Egg", "Milk"},
         -2,
         {"Egg", "Milk"},
         {"Lettuce", "Bun"},
         kWareHolding},
        {"two of the same id: one goes on", {}, {"Tomato", "Tomato"}, 2, {"Tomato"}, {"Tomato"}, kWareHolding},
        {"empty hands at an empty ware", {}, {}, 0, {}, {}, kWareIdle},
        {"full hands, one item that fits the item on the ware",
         {"Lettuce"},
         {"Egg", "Tomato"},
         2,
         {"Egg"},
         {},
         kWareWorking},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PKCookingWare* w = ware(kBoard, board);
        // Items go on one at a time, because the slots follow this order and empty hands take back
        // the first slot.
        for (const char* key : c.onWare) put(w, {key});
        Hands hands;
        for (const char* key : c.carried) hands.add(key);
        EXPECT_EQ(c.expected, visit(w, hands));
        EXPECT_EQ(c.carriedAfter, hands.keys());
        // A working ware still holds its items for a moment, so the empty list in the working rows
        // is not an expectation and is left out.
        if (c.stateAfter != kWareWorking) {
            EXPECT_EQ(c.onWareAfter, placedKeys(w));
        }
        EXPECT_EQ(c.stateAfter, w->getStateCode());
        w->removeFromParent();
    }
}

TEST_F(CookingWareHandOver, ReadyDishWithFullHandsIsTakenOnlyForAnItemThatGoesOn)
{
    PKCookingWare* pan = ware(kPan, {"Fried egg", "Pancake"});
    put(pan, {"Egg"});
    framesUntil(pan, kWareFoodReady);
    ASSERT_EQ(kWareFoodReady, pan->getStateCode());

    Hands nothingFits {"Lettuce", "Tomato"};
    // Both hands are full and neither item can go on, so there is no room for the dish and it
    // stays.
    EXPECT_EQ(-1, visit(pan, nothingFits));
    EXPECT_EQ(kWareFoodReady, pan->getStateCode());

    Hands oneFits {"Lettuce", "Egg"};
    // The egg leaves its hand for the pan, and the fried egg takes the free place behind the
    // lettuce.
    EXPECT_EQ(1, visit(pan, oneFits));
    EXPECT_EQ((std::vector<std::string> {"Lettuce", "Fried egg"}), oneFits.keys());
    EXPECT_EQ(kWareWorking, pan->getStateCode()); // the egg went on and cooks

    // A ware about to break keeps its dish from full hands.
    framesUntil(pan, kWareFoodReady);
    // Set before the next cook, so the dish made from the egg below ends in a marked pan.
    delegate.breakEvery(1);
    pan->resetToIdle();
    put(pan, {"Egg"});
    framesUntil(pan, kWareFoodReady);
    ASSERT_TRUE(pan->isBrokenPending());
    Hands full {"Egg", "Flour"};
    // The egg would fit, as it did above, but a pan about to break takes nothing on, so no hand
    // becomes free.
    EXPECT_EQ(-1, visit(pan, full));
    Hands freeHand {"Flour"};
    // One free hand is enough to take the dish, and taking it is what breaks the pan.
    EXPECT_EQ(1, visit(pan, freeHand));
    EXPECT_EQ(kWareBroken, pan->getStateCode());
    EXPECT_TRUE(delegate.broken.back());
}

TEST_F(CookingWareHandOver, ResetFromHoldingKeepsTheCodeUntilTheNextVisitRebuildsTheRecipes)
{
    PKCookingWare* board = ware(kBoard, {"Salad", "Burger"});
    put(board, {"Lettuce", "Bun"});
    board->resetToIdle();
    // The reset takes the items away but leaves the state code and the recipe list behind. Code
    // that runs after a reset must not read holding as proof that something is on the ware.
    EXPECT_EQ(kWareHolding, board->getStateCode());
    EXPECT_TRUE(board->getPlacedItemIds().empty());
    // Lettuce and bun together had closed the salad, and the reset alone does not open it again.
    EXPECT_FALSE(board->getRecipes().isOpen(PKFoodManager::getInstance()->getFoodId("Salad")));
    Hands hands {"Tomato"};
    // Tomato belongs to the salad, so its being accepted shows that the visit rebuilt the recipes
    // first.
    EXPECT_EQ(2, visit(board, hands));
    EXPECT_EQ(std::vector<std::string> {"Tomato"}, placedKeys(board));
    EXPECT_EQ(kWareHolding, board->getStateCode());
}

TEST_F(CookingWareHandOver, ItemsStayVisibleForTheFirstMomentOfTheCook)
{
    PKCookingWare* board = ware(kBoard, {"Salad"});
    put(board, {"Lettuce", "Tomato"});
    EXPECT_EQ(kWareWorking, board->getStateCode());
    // The picture of the placed items is still there right after the cook begins.
    EXPECT_NE(nullptr, board->getChildByTag(PKCookingWare::kTagMaterialBg + 3));
    float cook = board->getCookTime();
    EXPECT_FLOAT_EQ(cook, board->remainingCookTime()); // the clock has not started
    // Thirty frames are 0.5 s, just past the 0.4 s that the items stay and the clock waits.
    runFrames(30);
    EXPECT_EQ(nullptr, board->getChildByTag(PKCookingWare::kTagMaterialBg + 3));
    EXPECT_TRUE(board->getPlacedItemIds().empty());
    EXPECT_LT(board->remainingCookTime(), cook);
    EXPECT_EQ(board->getSavedTouchRect(), board->getTouchRect());
}

// While it cooks a ware shows the dish in it (an empty pan between the items going and the
// dish being ready reads as nothing cooking); the ready dish takes its place.
TEST_F(CookingWareHandOver, TheDishShowsInTheWareWhileItCooks)
{
    struct Case {
        int wareId;
        const char* food;
        std::initializer_list<const char*> items;
    };
    const Case cases[] = {
        {kPan, "Fried egg", {"Egg"}},
        {kBoard, "Salad", {"Lettuce", "Tomato"}},
        {4051, "French fries", {"Potato"}},
        {4153, "Steamed rice", {"Rice"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.food);
        PKCookingWare* w = ware(c.wareId, {c.food});
        ASSERT_NE(nullptr, w);
        // The items complete the one recipe the ware has, so the cook starts without further
        // visits.
        put(w, c.items);
        runFrames(30); // the items have gone, the clock runs
        ASSERT_EQ(kWareWorking, w->getStateCode());
        auto* cooking = dynamic_cast<PKFood*>(w->getCookingDish());
        ASSERT_NE(nullptr, cooking) << "nothing in the ware while it cooks";
        EXPECT_EQ(c.food, cooking->getKeyName());
        EXPECT_TRUE(cooking->isVisible());
        ASSERT_GT(cooking->getChildrenCount(), 0u) << "the dish has no picture";
        // Drawn inside the ware (in the ware's parent's space, as its touch area is).
        const CCRect box = CCRectApplyAffineTransform(cooking->boundingBox(), w->nodeToParentTransform());
        // This name hides the fixture's ware() for the rest of the pass.
        const CCRect& ware = w->getTouchRect();
        // The middle of the dish has to lie inside; its edges may reach over the touch area.
        EXPECT_TRUE(ware.containsPoint(ccp(box.getMidX(), box.getMidY())))
            << "dish at " << box.getMidX() << "," << box.getMidY() << ", ware " << ware.getMinX() << ","
            << ware.getMinY() << " to " << ware.getMaxX() << "," << ware.getMaxY();
        // Below the clock.
        CCNode* clock = w->getChildByTag(PKCookingWare::kTagClock);
        ASSERT_NE(nullptr, clock);
        // A lower z order is drawn first, which keeps the clock visible on top of the dish.
        EXPECT_LT(cooking->getZOrder(), clock->getZOrder());

        framesUntil(w, kWareFoodReady);
        // From here on the pointer named cooking must not be used, as the ware has let go of that
        // dish.
        EXPECT_EQ(nullptr, w->getCookingDish()) << "the ready dish takes its place";
        EXPECT_NE(nullptr, w->getChildByTag(PKCookingWare::kTagDish));
        w->removeFromParent();
    }
    // A cook stopped by the level's replay leaves the ware empty.
    PKCookingWare* pan = ware(kPan, {"Fried egg"});
    put(pan, {"Egg"});
    runFrames(30);
    ASSERT_NE(nullptr, pan->getCookingDish());
    // The cook is half a second old, with the clock running, so the reset has to remove a dish
    // that is already on show.
    pan->resetToIdle();
    EXPECT_EQ(nullptr, pan->getCookingDish());
}

// --- timings --------------------------------------------------------------------------------

class CookingWareTimings : public KitchenWareTest {};

TEST_F(CookingWareTimings, CookWarnAndBurnUnderSpeedsAndOverrides)
{
    // Fried egg: make 4 s, burn 8 s.
    struct Case {
        int wareId;
        // Percent of the base time. -1 means no override, and 0 finishes a cook at once or stops
        // burning altogether.
        int cookOverride, burnOverride;
        float cook, burn; // seconds; burn 0 = never
    };
    // Speeds are percentages of the time as well: 85 gives 4 x 0.85 = 3.4 s to cook and 130 gives
    // 8 x 1.3 = 10.4 s to burn. An override of 25 for burning gives 8 x 0.25 = 2 s.
    const Case cases[] = {
        {4001, -1, -1, 4.0f, 8.0f},  // speeds 100 / 100
        {4002, -1, -1, 3.4f, 10.4f}, // speeds 85 / 130
        {4003, -1, -1, 2.8f, 12.8f}, // speeds 70 / 160
        {4001, 50, -1, 2.0f, 8.0f},  // cook-time override
        {4001, -1, 25, 4.0f, 2.0f},  // burn-time override
        {4001, 0, 0, 0.0f, 0.0f},    // insta-cook and never-burn
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("ware " + std::to_string(c.wareId) + " overrides " + std::to_string(c.cookOverride) + "/"
                     + std::to_string(c.burnOverride));
        PKCookingWare* pan = ware(c.wareId, {"Fried egg"});
        // Both overrides are in place before the egg goes on, so the cook starts with them. With 0
        // the dish still waits the 0.4 s.
        pan->setCookTimeOverride(c.cookOverride);
        pan->setBurnTimeOverride(c.burnOverride);
        put(pan, {"Egg"});
        EXPECT_FLOAT_EQ(c.cook, pan->getCookTime());
        // The clock waits 0.4 s before it runs.
        int readyAfter = framesUntil(pan, kWareFoodReady);
        // A few frames of slack: action start-up frames, not speeds, differ by that much.
        EXPECT_NEAR(0.4f + c.cook, readyAfter / 60.f, 5.f / 60);
        auto* ready = dynamic_cast<PKCookingWareStateGetFood*>(pan->getStateMachine().getCurrentState());
        ASSERT_NE(nullptr, ready);
        EXPECT_FLOAT_EQ(c.burn, ready->getBurnTime());
        CCNode* clock = pan->getChildByTag(PKCookingWare::kTagClock);
        if (c.burn == 0) {
            EXPECT_EQ(nullptr, clock);
            // Longer than the longest burn time in the table, 12.8 s, so a burn that had been
            // started would show.
            runSeconds(15);
            EXPECT_TRUE(delegate.burnt.empty());
        } else {
            ASSERT_NE(nullptr, clock);
            unsigned long readyAt = frame();
            CCNode* overlay = clock->getChildByTag(3);
            // The warning starts at half the burn time. For 8 s that is frame 240, so the checks
            // stand at 237, with no action on the overlay yet, and at 243, with one.
            runFrames(static_cast<unsigned long>(c.burn * 0.5f * 60) - 3);
            EXPECT_EQ(0u, overlay->numberOfRunningActions()) << "warning too early";
            runFrames(6);
            EXPECT_EQ(1u, overlay->numberOfRunningActions()) << "no warning at half time";
            while (delegate.burnt.empty() && frame() - readyAt < c.burn * 60 + 30) runFrames(1);
            EXPECT_NEAR(c.burn, (frame() - readyAt) / 60.f, 5.f / 60);
            ASSERT_EQ(1u, delegate.burnt.size());
            EXPECT_EQ("Burn food", delegate.burnt.back());
            // Burning swaps the dish but not the state, so a burnt dish waits to be taken like any
            // other.
            EXPECT_EQ(kWareFoodReady, pan->getStateCode());
            EXPECT_EQ("Burn food", pan->getDish()->getKeyName());
        }
        // The record belongs to the fixture and outlives the ware, so it is emptied for the next
        // row.
        delegate.burnt.clear();
        pan->removeFromParent();
    }
}

TEST_F(CookingWareTimings, BurnsExactlyAtTheBurnTime)
{
    PKCookingWare* pan = ware(kPan, {"Fried egg"});
    put(pan, {"Egg"});
    framesUntil(pan, kWareFoodReady);
    // Eight seconds are 480 frames: at 477 nothing may have burnt, and at 483 the dish must have.
    runFrames(8 * 60 - 3);
    EXPECT_TRUE(delegate.burnt.empty());
    runFrames(6);
    EXPECT_EQ(std::vector<std::string> {"Burn food"}, delegate.burnt);
}

TEST_F(CookingWareTimings, BoosterOverridesDuringACook)
{
    // Insta-cook switched on while cooking finishes the dish at once.
    PKCookingWare* pan = ware(kPan, {"Fried egg"});
    put(pan, {"Egg"});
    // One second is past the 0.4 s wait and well before the end of the 4 s cook.
    runFrames(60);
    ASSERT_EQ(kWareWorking, pan->getStateCode());
    pan->setCookTimeOverride(0);
    // No frame has run since the override was set, so the dish is finished inside that call.
    EXPECT_EQ(kWareFoodReady, pan->getStateCode());
    EXPECT_NE(nullptr, pan->getChildByTag(PKCookingWare::kTagInstaCookEffect));
    // Switches the override off again; the finished dish stays ready and keeps its burn clock.
    pan->setCookTimeOverride(-1);

    // Never-burn switched on while a dish waits removes its clock for good.
    ASSERT_NE(nullptr, pan->getChildByTag(PKCookingWare::kTagClock));
    pan->setBurnTimeOverride(0);
    EXPECT_EQ(nullptr, pan->getChildByTag(PKCookingWare::kTagClock));
    // Taking the override back does not restore the clock. Twelve seconds then pass, more than the
    // 8 s burn time, without a burnt dish.
    pan->setBurnTimeOverride(-1);
    runSeconds(12);
    EXPECT_TRUE(delegate.burnt.empty());

    // Switched on within the first 0.4 s: the items on the ware still go.
    PKCookingWare* board = ware(kBoard, {"Salad"});
    put(board, {"Lettuce", "Tomato"});
    // No frame runs between put and this call, so the items are still on the board and have to be
    // cleared here and not by the timer.
    board->setCookTimeOverride(0);
    EXPECT_EQ(kWareFoodReady, board->getStateCode());
    EXPECT_TRUE(board->getPlacedItemIds().empty());
    EXPECT_EQ(nullptr, board->getChildByTag(PKCookingWare::kTagMaterialBg + 3));
}

TEST_F(CookingWareTimings, PropEffectsOnlyForRealBoosterValuesAndOnceAtATime)
{
    PKCookingWare* pan = ware(kPan);
    // Values other than 0 change the cook time without showing the effect.
    for (int value : {-1, 5, 50}) {
        pan->setCookTimeOverride(value);
        EXPECT_EQ(nullptr, pan->getChildByTag(PKCookingWare::kTagInstaCookEffect)) << value;
    }
    pan->setCookTimeOverride(0);
    CCNode* effect = pan->getChildByTag(PKCookingWare::kTagInstaCookEffect);
    ASSERT_NE(nullptr, effect);
    pan->setPropEffect(0, false);
    // The same node is expected, so a second request while the effect plays must not replace it or
    // add another.
    EXPECT_EQ(effect, pan->getChildByTag(PKCookingWare::kTagInstaCookEffect));
    EXPECT_NE(nullptr, pan->getChildByTag(PKCookingWare::kTagLightning));
    runSeconds(3);
    EXPECT_EQ(nullptr, pan->getChildByTag(PKCookingWare::kTagInstaCookEffect)); // one shot
    EXPECT_EQ(nullptr, pan->getChildByTag(PKCookingWare::kTagLightning));
    // The comma sets the override before the factor is read. Five percent gives 1 + (100 - 5) /
    // 100 = 1.95.
    EXPECT_FLOAT_EQ(1.95f, (pan->setCookTimeOverride(5), pan->animationSpeedFactor()));
    EXPECT_FLOAT_EQ(1.0f, (pan->setCookTimeOverride(150), pan->animationSpeedFactor()));
    // The 150 set above was cut to 100, which is also why the factor came out as 1.
    EXPECT_EQ(100, pan->getCookTimeOverride());
}

TEST_F(CookingWareTimings, MakeFoodGuideKeepsDishesFromBurningAndPauseHoldsTheClock)
{
    delegate.makeFoodGuide = true;
    PKCookingWare* pan = ware(kPan, {"Fried egg"});
    put(pan, {"Egg"});
    framesUntil(pan, kWareFoodReady);
    // During the guide a ready dish gets no clock, so nothing counts down to a burn.
    EXPECT_EQ(nullptr, pan->getChildByTag(PKCookingWare::kTagClock));
    delegate.makeFoodGuide = false;

    PKCookingWare* other = ware(4002, {"Fried egg"});
    put(other, {"Egg"});
    runFrames(60);
    // Ware 4002 cooks for 3.4 s. Of the first second 0.4 s is waiting, so about 2.8 s are left.
    float left = other->remainingCookTime();
    other->pauseClock();
    // Five seconds exceed what was left, so a clock that kept running would have finished the
    // dish.
    runSeconds(5);
    EXPECT_FLOAT_EQ(left, other->remainingCookTime());
    EXPECT_EQ(kWareWorking, other->getStateCode());
    other->resumeClock();
    runFrames(30);
    EXPECT_LT(other->remainingCookTime(), left);
    EXPECT_EQ(0.f, pan->remainingCookTime()); // not working
}

// --- sounds ---------------------------------------------------------------------------------

TEST_F(CookingWareTimings, FamilySoundsAndTheSharedDishSounds)
{
    // The bank and the sound object must be in place before the cook, or the pan stays as silent
    // as the fryer further down.
    PKGameSound::getInstance()->loadBank("cw_frying_pan.bnk");
    PKGameSound::getInstance()->registerGameObject(kSoundObjectPan, "Frying pan");
    PKCookingWare* pan = ware(kPan, {"Fried egg"});
    put(pan, {"Egg"});
    runFrames(30);
    EXPECT_TRUE(posted(12201230u, kSoundObjectPan)) << "work start";
    framesUntil(pan, kWareFoodReady);
    EXPECT_TRUE(posted(2649432976u, kSoundObjectPan)) << "work stop";
    EXPECT_TRUE(posted(PKCookingWare::kEventDishReady, 93003));
    // The burn time is 8 s; the extra 0.2 s covers the frames in which actions start up.
    runSeconds(8.2f);
    EXPECT_TRUE(posted(PKCookingWare::kEventDishBurnt, 93003));
    // The burning sound goes on as long as the burnt dish lies in the pan, and the visit that
    // takes it stops the sound.
    EXPECT_FALSE(posted(PKCookingWare::kEventBurningStop, 93003));
    Hands hands;
    EXPECT_EQ(1, visit(pan, hands));
    EXPECT_TRUE(posted(PKCookingWare::kEventBurningStop, 93003));
    EXPECT_EQ(std::vector<std::string> {"Burn food"}, hands.keys());

    // A family without a bank cooks silently but rings when ready.
    clearPosts();
    PKCookingWare* fryer = ware(4051, {"French fries"});
    put(fryer, {"Potato"});
    framesUntil(fryer, kWareFoodReady);
    auto all = posts();
    // Exactly one post is allowed, so a work sound from a family without its bank would fail here.
    ASSERT_EQ(1u, all.size());
    EXPECT_EQ(PKCookingWare::kEventDishReady, all[0].first);
}

// --- breakdown, repair, reset -------------------------------------------------------------

class CookingWareBreakdown : public KitchenWareTest {};

TEST_F(CookingWareBreakdown, MarkedWareGivesItsDishThenBreaksAndRepairsInThreeSecondsEvenPaused)
{
    delegate.breakEvery(1);
    PKCookingWare* pan = ware(kPan, {"Fried egg"});
    put(pan, {"Egg"});
    framesUntil(pan, kWareFoodReady);
    // The mark is already set while the dish waits; the breakdown itself comes when the dish is
    // taken.
    EXPECT_TRUE(pan->isBrokenPending());
    EXPECT_NE(nullptr, pan->getChildByTag(PKCookingWare::kTagRepair)); // repair icon
    Hands hands;
    EXPECT_EQ(1, visit(pan, hands));
    EXPECT_EQ(std::vector<std::string> {"Fried egg"}, hands.keys());
    EXPECT_EQ(kWareBroken, pan->getStateCode());
    EXPECT_EQ(std::vector<bool> {true}, delegate.broken);
    EXPECT_EQ(nullptr, pan->getChildByTag(PKCookingWare::kTagRepair)); // icon gone, no repair yet
    EXPECT_NE(nullptr, pan->getChildByTag(PKCookingWare::kTagFoodBg)); // broken animation

    Hands empty;
    // The first visit to a broken ware starts the repair and moves no items. Further visits return
    // 5 too, but must keep the same bar, so the time does not start over.
    EXPECT_EQ(5, visit(pan, empty));
    EXPECT_TRUE(pan->isRepairStarted());
    auto* broken = dynamic_cast<PKCookingWareStateBroken*>(pan->getStateMachine().getCurrentState());
    ASSERT_NE(nullptr, broken);
    CCProgressTimer* bar = broken->getRepairBar();
    ASSERT_NE(nullptr, bar);
    EXPECT_EQ(5, visit(pan, empty)); // later visits change nothing
    EXPECT_EQ(bar, broken->getRepairBar());
    pan->pauseClock(); // repairs ignore the pause
    // The repair lasts 180 frames: the pan is still broken at 177 and idle at 183, although its
    // clock is paused.
    runFrames(3 * 60 - 3);
    EXPECT_EQ(kWareBroken, pan->getStateCode());
    runFrames(6);
    EXPECT_EQ(kWareIdle, pan->getStateCode());
    EXPECT_FALSE(pan->isBrokenPending());
    EXPECT_EQ(nullptr, pan->getChildByTag(PKCookingWare::kTagRepairBar));
    // The repair icon and the clean effect share a tag, so what a node under it means depends on
    // the state.
    EXPECT_NE(nullptr, pan->getChildByTag(PKCookingWare::kTagRepair)); // the clean effect
}

TEST_F(CookingWareBreakdown, WaresWithoutTheWastageFlagNeverBreak)
{
    delegate.breakEvery(1);
    PKCookingWare* board = ware(kBoard, {"Salad"});
    put(board, {"Lettuce", "Tomato"});
    framesUntil(board, kWareFoodReady);
    // The delegate would break any ware, but the board lacks the flag and is not marked.
    EXPECT_FALSE(board->isBrokenPending());
    Hands hands;
    EXPECT_EQ(1, visit(board, hands));
    EXPECT_EQ(kWareIdle, board->getStateCode());
    // The delegate is told about the taken dish in this case as well, with false for no breakdown.
    EXPECT_EQ(std::vector<bool> {false}, delegate.broken);
}

TEST_F(CookingWareBreakdown, ResetFromEveryStateEndsIdle)
{
    // The order matters: the steps below compare with >=, so a later set-up includes the cooking
    // and waiting of the earlier ones.
    enum Setup { kIdleSetup, kHoldingSetup, kWorkingSetup, kReadySetup, kMarkedReadySetup, kBrokenSetup };
    const struct {
        Setup setup;
        int codeBefore;
        int codeAfter;
        bool cleanEffect;
    } cases[] = {
        {kIdleSetup, kWareIdle, kWareIdle, false},
        {kHoldingSetup, kWareHolding, kWareHolding, false}, // the code stays until the next visit
        {kWorkingSetup, kWareWorking, kWareIdle, false},
        {kReadySetup, kWareFoodReady, kWareIdle, false},
        {kMarkedReadySetup, kWareFoodReady, kWareIdle, true}, // through BROKEN, with the clean effect
        {kBrokenSetup, kWareBroken, kWareIdle, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setup);
        // With 1 the next dish marks the pan, while 1000 is far more than this test cooks.
        delegate.breakEvery(c.setup == kMarkedReadySetup || c.setup == kBrokenSetup ? 1 : 1000);
        // The pancake is listed so that flour alone is accepted and leaves the pan holding; the
        // egg completes the fried egg.
        PKCookingWare* pan = ware(kPan, {"Fried egg", "Pancake"});
        if (c.setup == kHoldingSetup) put(pan, {"Flour"});
        if (c.setup >= kWorkingSetup) put(pan, {"Egg"});
        if (c.setup >= kReadySetup) framesUntil(pan, kWareFoodReady);
        if (c.setup == kBrokenSetup) {
            Hands hands;
            // Taking the dish with empty hands breaks the marked pan.
            visit(pan, hands);
        }
        ASSERT_EQ(c.codeBefore, pan->getStateCode());
        pan->resetToIdle();
        EXPECT_EQ(c.codeAfter, pan->getStateCode());
        EXPECT_FALSE(pan->isBrokenPending());
        EXPECT_EQ(nullptr, pan->getChildByTag(PKCookingWare::kTagClock));
        EXPECT_EQ(nullptr, pan->getChildByTag(PKCookingWare::kTagDish));
        EXPECT_EQ(c.cleanEffect, pan->getChildByTag(PKCookingWare::kTagRepair) != nullptr);
        // Two more seconds would bring out a timer that survived the reset and changed the state
        // late.
        runSeconds(2);
        EXPECT_EQ(c.codeAfter, pan->getStateCode());
        pan->removeFromParent();
    }
}

TEST_F(CookingWareBreakdown, LeavingTheSceneStopsClocksAndSounds)
{
    PKGameSound::getInstance()->loadBank("cw_frying_pan.bnk");
    PKCookingWare* pan = ware(kPan, {"Fried egg"});
    put(pan, {"Egg"});
    runFrames(30);
    pan->retain(); // the stage held the last reference
    pan->removeFromParent();
    // Leaving the stage in the middle of a cook must still post the stop, or the work sound would
    // go on without its pan.
    EXPECT_TRUE(posted(2649432976u, kSoundObjectPan));
    EXPECT_EQ(0u, pan->getChildrenCount());
    // Long enough for the rest of the cook to end, so a timer still tied to the pan would fire
    // while the test keeps it alive.
    runSeconds(10); // nothing left to fire
    pan->release();
}

// --- pictures and geometry ----------------------------------------------------------------

TEST_F(CookingWareHandOver, DisplayWareIsAStillPicture)
{
    // False asks for the picture alone, and no delegate is passed because nothing will be cooked.
    PKCookingWare* shown = PKCookingWareFactory::create(4002, nullptr, false);
    ASSERT_NE(nullptr, shown);
    stage()->addChild(shown);
    EXPECT_EQ(nullptr, shown->getArmature());
    EXPECT_EQ(1u, shown->getChildrenCount());
    EXPECT_NE(nullptr, dynamic_cast<CCSprite*>(static_cast<CCNode*>(shown->getChildren()->objectAtIndex(0))));
    // Without a current state the ware takes no part in cooking.
    EXPECT_EQ(nullptr, shown->getStateMachine().getCurrentState());
    EXPECT_EQ(nullptr, shown->getClockSlot());
    EXPECT_GT(shown->getContentSize().width, 0);
    // An id without a ware gives null, so callers have to check the result.
    EXPECT_EQ(nullptr, PKCookingWareFactory::create(4999, nullptr, false));
}

TEST_F(CookingWareHandOver, KitchenWareSlotsComeFromItsBonesAndItsLevelSkin)
{
    PKCookingWare* pan = ware(4003, {"Fried egg"});
    PKCookingWareArmature* body = pan->getArmature();
    ASSERT_NE(nullptr, body);
    ASSERT_NE(nullptr, pan->getFoodSlot());
    ASSERT_NE(nullptr, pan->getClockSlot());
    EXPECT_EQ(PKFoodManager::getInstance()->getFoodId("Fried egg"), pan->getRecipes().candidates().begin()->first);
    extension::CCBaseData* clockBone = body->getBone("clock")->getWorldInfo();
    // The slot follows the bone of the armature, so moving the bone in the art moves the clock
    // too.
    EXPECT_EQ(CCPoint(clockBone->x, clockBone->y), pan->getClockSlot()->position);
    // Level 3: the skin pictures replace the level-1 parts; the repair bones are hidden.
    EXPECT_NE(nullptr, dynamic_cast<CCSprite*>(body->getBone("back")->getDisplayRenderNode()));
    // CCSkin is itself a CCSprite, so the check above would also pass with the level-1 part. This
    // one shows that the part was really replaced.
    EXPECT_EQ(nullptr, dynamic_cast<extension::CCSkin*>(body->getBone("back")->getDisplayRenderNode()));
    // A negative display index means that the bone shows nothing.
    EXPECT_LT(body->getBone("broken")->getDisplayManager()->getCurrentDisplayIndex(), 0);
    EXPECT_GT(pan->getTouchRect().size.width, 0);
    EXPECT_TRUE(pan->getTouchRect().containsPoint(CCPoint(400, 300)));
}

TEST_F(CookingWareHandOver, TapFeedbackShowsOneMarkAndAVisitHidesIt)
{
    PKCookingWare* pan = ware(kPan, {"Fried egg"});
    pan->showAccepted();
    CCSprite* mark = pan->getAcceptedMark();
    ASSERT_NE(nullptr, mark);
    pan->showAccepted();
    // A second tap uses the same mark again, so quick taps do not pile up nodes.
    EXPECT_EQ(mark, pan->getAcceptedMark());
    Hands hands;
    // The visit moves nothing, with empty hands at an empty pan, and still has to hide the mark
    // within 20 frames.
    visit(pan, hands);
    runFrames(20);
    EXPECT_FALSE(mark->isVisible());
}

TEST_F(CookingWareHandOver, MissingContentLogsAndFallsBack)
{
    // Level skins live under "sd/": without that search path a level-3 pan keeps its level-1 parts.
    CCFileUtils* files = CCFileUtils::sharedFileUtils();
    std::vector<std::string> paths = files->getSearchPaths();
    std::vector<std::string> withoutSd;
    for (const std::string& path : paths)
        if (path.find("/sd") == std::string::npos) withoutSd.push_back(path);
    files->setSearchPaths(withoutSd);
    PKCookingWare* pan = ware(4003, {"Fried egg"});
    // The search paths are shared by the whole process, so they are put back before the first
    // assertion can leave the test.
    files->setSearchPaths(paths);
    ASSERT_NE(nullptr, pan->getArmature());
    // A CCSkin here is the armature's own part, which shows that the level-3 picture was not found
    // and the pan was built all the same.
    EXPECT_NE(nullptr, dynamic_cast<extension::CCSkin*>(pan->getArmature()->getBone("back")->getDisplayRenderNode()));

    // Unknown foods and recipes: nothing is added, nothing breaks.
    pan->addRecipe(3999);
    // The fried egg is still the one candidate; the unknown id was not added.
    EXPECT_EQ(1u, pan->getRecipes().candidates().size());
    Hands unknown;
    unknown.items.push_back(new PKFood(3999));
    // An unknown food fits no recipe, so the visit returns 0 as for any item that does not fit.
    EXPECT_EQ(0, visit(pan, unknown));
}
