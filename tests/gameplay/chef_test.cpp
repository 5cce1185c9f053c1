/*
 * Walks a PKRole between eight named points and checks its queue of taps, its two hands and the
 * way a level ends. moveTo queues an item, frames carry the chef to the item's point, and the
 * arrival reaches ScriptedRoleDelegate, which records the key and can run a handler. Picking up,
 * throwing away, serving and exchanging with a ware are called directly, without a walk, with
 * Hands supplying the items. Walks need frames to run before a check means anything, while a tap
 * at the chef's own point is reported within the call.
 */
#include "kitchen_ware_support.h"

#include "cocostudio/armature/animation/CCArmatureAnimation.h"
#include "gameplay/PKRole.h"
#include "gameplay/PKRoleArmature.h"
#include "gameplay/PKRoleDelegate.h"
#include "gameplay/PKRoleStateMove.h"
#include "gameplay/PKTrash.h"

using namespace cocos2d;

namespace {

// The walking points of the play screen (1280 x 720).
const std::map<std::string, CCPoint> kPoints = {
    {"rp1", CCPoint(296, 330)},  {"rp2", CCPoint(456, 330)}, {"rp3", CCPoint(616, 330)}, {"rp4", CCPoint(766, 330)},
    {"rp5", CCPoint(1170, 330)}, {"rp6", CCPoint(170, 330)}, {"rp7", CCPoint(518, 330)}, {"rp8", CCPoint(844, 330)},
};

// A play mode as the chef sees it: it records the arrivals and the end.
class ScriptedRoleDelegate : public PKRoleDelegate {
public:
    // Must name the same spot as the position given in SetUp, since routes are looked up by point
    // name while the walk ends are compared as coordinates.
    std::string getRoleStartPoint() override { return "rp3"; }
    void onRoleReachItem(PKReachableItem* item) override
    {
        reached.push_back(item->getKeyName());
        // The key is recorded before the handler runs, so an arrival counts even when the handler
        // ends the level. An empty handler is skipped.
        if (onReach) onReach(item);
    }
    void onRoleEndFinished() override { ++endFinished; }
    PKAsyncLoadingLayer* getGameLayer() override { return nullptr; }

    std::vector<std::string> reached;
    int endFinished = 0;
    std::function<void(PKReachableItem*)> onReach;
};

class Chef : public KitchenWareTest {
protected:
    void SetUp() override
    {
        KitchenWareTest::SetUp();
        // Stops here if the base fixture failed, as a fatal failure there does not end this
        // function.
        if (HasFatalFailure()) return;
        role = PKRole::create(&roleDelegate);
        ASSERT_NE(nullptr, role);
        // Set before the chef joins the stage; the first test expects this position back as the
        // home point.
        role->setPosition(kPoints.at("rp3"));
        stage()->addChild(role);
    }

    // A reachable item named `key` whose standing point is the walking point.
    PKReachableItem* itemAt(const std::string& key, const std::string& point)
    {
        PKReachableItem* item = PKReachableItem::create(PKReachableItem::kKindMaterial);
        item->setKeyName(key);
        // The item needs both forms of its standing point: the coordinates the chef ends on and
        // the name used for the route.
        item->setTarget(kPoints.at(point), point);
        stage()->addChild(item);
        return item;
    }
    std::vector<std::string> carried() const
    {
        std::vector<std::string> keys;
        for (PKReachableItem* item : role->getCarriedItems()) keys.push_back(item->getKeyName());
        return keys;
    }
    // Runs frames until the delegate has seen `count` arrivals (at most `seconds`).
    void runUntilReached(size_t count, float seconds = 10)
    {
        // The limit is counted in frames at 60 a second, so the default is 600. Reaching it raises
        // no failure here; the caller's check of the arrivals has to catch it.
        for (int i = 0; i < seconds * 60 && roleDelegate.reached.size() < count; ++i) runFrames(1);
    }

    ScriptedRoleDelegate roleDelegate;
    PKRole* role = nullptr;
};

} // namespace

TEST_F(Chef, EntersIdleAtTheStartPointWithEveryArmature)
{
    EXPECT_EQ("rp3", role->getPointName());
    EXPECT_EQ(kPoints.at("rp3"), role->getHomePoint());
    EXPECT_EQ(PKRole::kIdle, role->getAnimationType());
    ASSERT_NE(nullptr, role->getShownArmature());
    EXPECT_FALSE(role->getRoutes().empty());
    std::string direction;
    float time = 0;
    // rp3 is at x 616 and rp6 at x 170 on the same height, so the way leads left, and the table
    // gives 0.7 s for it.
    ASSERT_TRUE(role->findRoute("rp3", "rp6", direction, time));
    EXPECT_EQ("down_left", direction);
    EXPECT_FLOAT_EQ(0.7f, time);
    // A name without a route must answer false, so callers have to test the result before using
    // direction and time.
    EXPECT_FALSE(role->findRoute("rp3", "nowhere", direction, time));
}

TEST_F(Chef, TapsAreWalkedInOrderAndIdleComesOnlyWithAnEmptyQueue)
{
    role->moveTo(itemAt("A", "rp6"));
    role->moveTo(itemAt("B", "rp8"));
    role->moveTo(itemAt("C", "rp2"));
    // Two frames let the first walk get under way, so the animation can be checked before any
    // arrival.
    runFrames(2);
    EXPECT_EQ(PKRole::kWalkDownLeft, role->getAnimationType());
    runUntilReached(1);
    EXPECT_EQ(std::vector<std::string> {"A"}, roleDelegate.reached);
    EXPECT_EQ(kPoints.at("rp6"), role->getPosition());
    EXPECT_EQ("rp6", role->getPointName());
    // Two taps still wait at this moment, so the chef must go straight into the next walk without
    // an idle in between.
    EXPECT_NE(PKRole::kIdle, role->getAnimationType());
    runUntilReached(3);
    EXPECT_EQ((std::vector<std::string> {"A", "B", "C"}), roleDelegate.reached);
    runFrames(2);
    EXPECT_EQ(PKRole::kIdle, role->getAnimationType());
    EXPECT_EQ(kPoints.at("rp2"), role->getPosition());
}

TEST_F(Chef, AnItemAtTheCurrentPointIsReportedAtOnceAndTheNextWalkStartsThere)
{
    role->moveTo(itemAt("here", "rp3"));
    // No frame has run since the tap, which shows that the report comes from inside moveTo.
    EXPECT_EQ(std::vector<std::string> {"here"}, roleDelegate.reached);
    EXPECT_EQ(PKRole::kIdle, role->getAnimationType());

    role->moveTo(itemAt("far", "rp8"));
    role->moveTo(itemAt("again", "rp8"));
    runUntilReached(2);
    // The second tap at the same point is reported the moment the first walk ends.
    EXPECT_EQ((std::vector<std::string> {"here", "far", "again"}), roleDelegate.reached);
}

TEST_F(Chef, AnItemThatLeftTheSceneIsWalkedToButNotReported)
{
    PKReachableItem* gone = itemAt("gone", "rp8");
    role->moveTo(gone);
    // The tap is already queued when its item leaves the stage. The queue has to carry on past it,
    // so the first arrival recorded is the next item.
    gone->removeFromParent();
    role->moveTo(itemAt("next", "rp7"));
    runUntilReached(1);
    EXPECT_EQ(std::vector<std::string> {"next"}, roleDelegate.reached);
    EXPECT_EQ(kPoints.at("rp7"), role->getPosition());
}

TEST_F(Chef, FullHandsRules)
{
    struct Case {
        const char* name;
        std::vector<const char*> carried;
        const char* tapped;
        bool result;
        std::vector<std::string> after;
    };
    // The last list gives the hands in order. With milk and flour carried, the milk goes, the
    // flour moves to the front and the egg is added behind it. Returning two equal materials also
    // counts as success, although the hands end up empty.
    const Case cases[] = {
        {"empty hands take", {}, "Egg", true, {"Egg"}},
        {"a free hand takes", {"Milk"}, "Egg", true, {"Milk", "Egg"}},
        {"the same material twice puts both back", {"Egg", "Egg"}, "Egg", true, {}},
        {"the first material makes room", {"Milk", "Flour"}, "Egg", true, {"Flour", "Egg"}},
        {"a dish stays, the material makes room", {"Fried egg", "Milk"}, "Egg", true, {"Fried egg", "Egg"}},
        {"two dishes take nothing", {"Fried egg", "Salad"}, "Egg", false, {"Fried egg", "Salad"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the hands, so that no case starts with what the one before it left.
        role->reset();
        for (const char* key : c.carried) {
            Hands source {key};
            ASSERT_TRUE(role->addItem(source.items[0]));
        }
        PKMaterial* shelf = PKMaterial::create(c.tapped, true, true, 1);
        stage()->addChild(shelf);
        // Starts the effect that the pick-up has to end; its node, tag 2, must be hidden 20 frames
        // later.
        shelf->playTapEffect();
        EXPECT_EQ(c.result, role->pickUpMaterial(shelf));
        EXPECT_EQ(c.after, carried());
        // The shelf keeps its material; the chef holds a copy.
        for (PKReachableItem* item : role->getCarriedItems()) EXPECT_NE(shelf, item);
        runFrames(20);
        EXPECT_FALSE(shelf->getChildByTag(2)->isVisible());
    }
}

TEST_F(Chef, TrashTakesABurntDishFirstAndRefusesEmptyHands)
{
    PKTrash* trash = PKTrash::create();
    stage()->addChild(trash);
    // A refusal must also be silent, hence the check that no throw sound was posted.
    EXPECT_FALSE(role->throwIntoTrash(trash));
    EXPECT_FALSE(posted(PKRole::kEventThrow, PKRole::kSoundObject));
    // The burnt dish goes in second, so taking it first shows that it wins over the order of the
    // hands.
    for (const char* key : {"Egg", "Burn food"}) {
        Hands source {key};
        role->addItem(source.items[0]);
    }
    EXPECT_TRUE(role->throwIntoTrash(trash));
    EXPECT_EQ(std::vector<std::string> {"Egg"}, carried());
    EXPECT_TRUE(posted(PKRole::kEventThrow, PKRole::kSoundObject));
    // With no burnt dish left, the trash takes the egg as well.
    EXPECT_TRUE(role->throwIntoTrash(trash));
    EXPECT_TRUE(carried().empty());
}

TEST_F(Chef, ServingOffersItemsInOrderAndGivesTheFirstTaken)
{
    for (const char* key : {"Salad", "Cola"}) {
        Hands source {key};
        role->addItem(source.items[0]);
    }
    std::vector<std::string> offered;
    // A customer who wants only the cola (a material served as its dish) and calls it a
    // patience food.
    int answer = role->serveWith([&](PKFood* dish) {
        offered.push_back(dish->getKeyName());
        // Any answer but 0 means taken: the offering stops, that item leaves the hands and
        // serveWith returns the answer unchanged, here 2.
        return dish->getKeyName() == "Cola" ? 2 : 0;
    });
    EXPECT_EQ(2, answer);
    EXPECT_EQ((std::vector<std::string> {"Salad", "Cola"}), offered);
    EXPECT_EQ(std::vector<std::string> {"Salad"}, carried());
    // When nothing is taken the result is 0 and the hands keep their items.
    EXPECT_EQ(0, role->serveWith([](PKFood*) { return 0; }));
    EXPECT_EQ(std::vector<std::string> {"Salad"}, carried());
}

TEST_F(Chef, WareExchangesShowTheNewHandsAndRefusalsChangeNothing)
{
    PKCookingWare* pan = ware(4001, {"Fried egg"});
    Hands source {"Lettuce"};
    role->addItem(source.items[0]);
    // Lettuce is no part of a fried egg, so the pan refuses and the hands stay as they were.
    EXPECT_FALSE(role->exchangeWithWare(pan));
    EXPECT_EQ(std::vector<std::string> {"Lettuce"}, carried());
    Hands egg {"Egg"};
    role->addItem(egg.items[0]);
    EXPECT_TRUE(role->exchangeWithWare(pan));
    EXPECT_EQ(std::vector<std::string> {"Lettuce"}, carried());
    framesUntil(pan, kWareFoodReady);
    // The lettuce fills one hand, so the ready dish goes into the free one and both hands of the
    // shown armature must then hold something.
    EXPECT_TRUE(role->exchangeWithWare(pan));
    EXPECT_EQ((std::vector<std::string> {"Lettuce", "Fried egg"}), carried());
    PKRoleArmature* shown = role->getShownArmature();
    EXPECT_NE(nullptr, shown->getRightItem());
    EXPECT_NE(nullptr, shown->getLeftItem());
}

TEST_F(Chef, HandsFillFromTheFacingSide)
{
    Hands items {"Egg", "Milk"};
    const struct {
        // A scale of -1 mirrors the armature, which swaps the hand that is filled first.
        float scaleX;
        bool firstInRight;
    } cases[] = {{1, true}, {-1, false}};
    for (const auto& c : cases) {
        PKRoleArmature* walk = PKRoleArmature::create("role_animation_walk2");
        ASSERT_NE(nullptr, walk);
        walk->setScaleX(c.scaleX);
        ASSERT_TRUE(walk->addItem(items.items[0]));
        PKReachableItem* first = c.firstInRight ? walk->getRightItem() : walk->getLeftItem();
        ASSERT_NE(nullptr, first);
        EXPECT_EQ("Egg", first->getKeyName());
        ASSERT_TRUE(walk->addItem(items.items[1]));
        EXPECT_FALSE(walk->addItem(items.items[1])); // two hands
        EXPECT_TRUE(walk->removeItem(items.items[0]));
        // Removing the first item empties its own hand; the second item does not move over into
        // it.
        EXPECT_EQ(nullptr, c.firstInRight ? walk->getRightItem() : walk->getLeftItem());
    }
    // A look without item bones holds nothing.
    PKRoleArmature* victory = PKRoleArmature::create("role_animation_victory");
    ASSERT_NE(nullptr, victory);
    // The armature itself loads, so false here comes from the missing item bones and not from a
    // missing file.
    EXPECT_FALSE(victory->addItem(items.items[0]));
}

TEST_F(Chef, LevelEndDropsQueuedTapsWalksHomeAndReportsTheEndAnimation)
{
    role->moveTo(itemAt("A", "rp6"));
    role->moveTo(itemAt("B", "rp8"));
    role->moveTo(itemAt("C", "rp2"));
    Hands source {"Egg"};
    role->addItem(source.items[0]);
    // Ten frames leave the walk to rp6 unfinished, so the level ends in the middle of a walk.
    runFrames(10);
    role->pause(); // the play mode pauses everything before it ends the level
    role->endLevel(true);
    EXPECT_TRUE(carried().empty());
    auto* walking = dynamic_cast<PKRoleStateMove*>(role->getStateMachine().getCurrentState());
    ASSERT_NE(nullptr, walking);
    // B and C were still waiting and are dropped; without that the queue would hold more than two
    // entries.
    EXPECT_EQ(2u, walking->getQueue().size()); // the current walk and the way home
    // Once the level has ended, a tap adds nothing to the queue.
    role->moveTo(itemAt("D", "rp7"));
    EXPECT_EQ(2u, walking->getQueue().size());

    // Allows up to 600 frames, ten seconds, for the rest of the walk and the way home.
    for (int i = 0; i < 600 && role->getAnimationType() != PKRole::kVictory; ++i) runFrames(1);
    EXPECT_TRUE(roleDelegate.reached.empty()); // nothing is reported after the end
    EXPECT_EQ(kPoints.at("rp3"), role->getPosition());
    ASSERT_EQ(PKRole::kVictory, role->getAnimationType());
    EXPECT_TRUE(posted(PKRole::kEventVictory, PKGameSound::kObjectMusic));
    // The animation has just begun, so the end must not be reported yet; three seconds are enough
    // for it to play out.
    EXPECT_EQ(0, roleDelegate.endFinished);
    runSeconds(3);
    EXPECT_EQ(1, roleDelegate.endFinished);

    // A replay: the chef is back at home, idle, and takes taps again.
    role->reset();
    EXPECT_FALSE(role->isEnded());
    EXPECT_EQ(PKRole::kIdle, role->getAnimationType());
    role->moveTo(itemAt("E", "rp8"));
    runUntilReached(1);
    EXPECT_EQ(std::vector<std::string> {"E"}, roleDelegate.reached);
}

TEST_F(Chef, ALostLevelAtHomePlaysTheFailAnimationAtOnce)
{
    role->endLevel(false);
    // The chef already stands at home, so the animation changes within endLevel, before any frame
    // runs.
    EXPECT_EQ(PKRole::kFail, role->getAnimationType());
    EXPECT_TRUE(posted(PKRole::kEventFail, PKGameSound::kObjectMusic));
    runSeconds(3);
    EXPECT_EQ(1, roleDelegate.endFinished);
    // Waits once more to show that the end is reported a single time, not at each repeat of the
    // animation.
    runSeconds(3);
    EXPECT_EQ(1, roleDelegate.endFinished);
}

TEST_F(Chef, AHandlerThatEndsTheLevelDuringAnArrivalSendsTheChefHome)
{
    // Calls endLevel from inside the arrival callback, while the chef is still handling A and B
    // waits in the queue. B must be dropped and the chef must still walk home.
    roleDelegate.onReach = [this](PKReachableItem*) { role->endLevel(false); };
    role->moveTo(itemAt("A", "rp8"));
    role->moveTo(itemAt("B", "rp6"));
    for (int i = 0; i < 600 && role->getAnimationType() != PKRole::kFail; ++i) runFrames(1);
    EXPECT_EQ(std::vector<std::string> {"A"}, roleDelegate.reached);
    EXPECT_EQ(kPoints.at("rp3"), role->getPosition());
    EXPECT_EQ(PKRole::kFail, role->getAnimationType());
}

TEST_F(Chef, IdleSwitchesBetweenIdleAndStretch)
{
    std::vector<int> seen;
    for (int i = 0; i < 60 * 12 && seen.size() < 3; ++i) {
        runFrames(1);
        // Stores a look only when it differs from the last one, so the list holds changes and not
        // frames. The loop ends at the third entry or after 720 frames, 12 seconds.
        if (seen.empty() || seen.back() != role->getAnimationType()) seen.push_back(role->getAnimationType());
    }
    EXPECT_EQ((std::vector<int> {PKRole::kIdle, PKRole::kIdleStretch, PKRole::kIdle}), seen);
}
