/*
 * Checks the action classes in two ways: by stepping one action by hand after startAndTick, or by
 * running it through a Rig, which has a node and a manager and is advanced in frames of a chosen
 * length. In both, the first tick starts the action and counts no time, so most tests spend one
 * frame on it before time runs. The tests go from single interval actions to compositions,
 * callbacks, copies and reverses, and end with callbacks that stop actions or destroy the node.
 * Objects from the create functions are autoreleased, so the tests about lifetime drain the pool
 * themselves.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "actions/CCActionEase.h"
#include "actions/CCActionInstant.h"
#include "actions/CCActionInterval.h"
#include "base/CCString.h"
#include "engine/actions_test_support.h"

using namespace cocos2d;
using namespace actions_test;

namespace {

// ---------------------------------------------------------------------------------------
// Interval timing

TEST_F(ActionsTest, IntervalIgnoresFirstDtAndClampsAtEnd)
{
    // 100 points in 1 s, so the position reads as the percentage of time that has passed.
    CCNode* node = CCNode::create();
    CCMoveBy* move = CCMoveBy::create(1.f, ccp(100, 0));
    move->startWithTarget(node);

    move->step(0.5f); // the start tick: dt does not count
    EXPECT_FLOAT_EQ(node->getPositionX(), 0.f);
    EXPECT_FLOAT_EQ(move->getElapsed(), 0.f);

    move->step(0.25f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 25.f);
    move->step(0.5f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 75.f);
    EXPECT_FALSE(move->isDone());

    // 0.75 s + 0.5 s is past the end: time is clamped to the full duration, giving 100 and not
    // 125. A further step after that moves nothing either.
    move->step(0.5f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 100.f);
    EXPECT_TRUE(move->isDone());
    move->step(1.f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 100.f);
}

TEST_F(ActionsTest, ZeroDurationIntervalCompletesOnTheSecondStep)
{
    ProbeAction* probe = ProbeAction::create(0.f);
    // A zero duration is replaced by a tiny positive one, so elapsed time can be divided by it.
    EXPECT_GT(probe->getDuration(), 0.f);
    startAndTick(probe, CCNode::create());
    EXPECT_FALSE(probe->isDone());
    probe->step(1.f / 60);
    EXPECT_TRUE(probe->isDone());
    // The start tick gives update(0) and the next step jumps straight to update(1), with nothing
    // in between.
    EXPECT_EQ(probe->times, (std::vector<float> {0.f, 1.f}));
}

// Value of every property action half-way and at the end, on an RGBA node.
struct ValueCase {
    const char* name;
    // Runs before the action starts, because actions read their starting values from the node at
    // that moment.
    std::function<void(CCNodeRGBA*)> setup;
    // Makes the action when its case runs, so the cases share no action state.
    std::function<CCFiniteTimeAction*()> make;
    std::function<void(CCNodeRGBA*)> atHalf;
    std::function<void(CCNodeRGBA*)> atEnd;
};

void expectColor(CCNodeRGBA* n, int r, int g, int b)
{
    EXPECT_EQ(n->getColor().r, r);
    EXPECT_EQ(n->getColor().g, g);
    EXPECT_EQ(n->getColor().b, b);
}

// The small tolerance takes up rounding from adding frame times and offsets.
void expectPos(CCNode* n, float x, float y)
{
    EXPECT_NEAR(n->getPositionX(), x, 1e-3f);
    EXPECT_NEAR(n->getPositionY(), y, 1e-3f);
}

// Runs each action for 2 s and checks it after 1 s and at the end. Opacity and colour are cut to
// whole numbers: half of 255 is 127.5 and gives 127, and 255 to 128 passes through 191.5 and gives
// 191.
TEST_F(ActionsTest, PropertyActionValues)
{
    // BezierBy takes these points relative to the start, while BezierTo takes them as absolute
    // positions. At half time the four points weigh 1/8, 3/8, 3/8 and 1/8, so BezierBy has x =
    // 37.5 + 12.5 = 50 and y = 37.5 + 37.5 = 75, added to the start (10, 0).
    ccBezierConfig bezier;
    bezier.controlPoint_1 = ccp(0, 100);
    bezier.controlPoint_2 = ccp(100, 100);
    bezier.endPosition = ccp(100, 0);

    // RotateTo picks the turn of at most 180 degrees and does not fold the result back: 350 to 10
    // turns by +20 and ends at 370, and 10 to 350 ends at -10. A start of 725 is first wrapped to
    // 5, so half-way to 90 is 47.5. A jump adds an arc to the straight path: one hop of 50 at half
    // time gives y = 10 + 50 = 60, while with two hops the node is back on the path there.
    const ValueCase cases[] = {
        {"MoveBy", [](CCNodeRGBA* n) { n->setPosition(10, 10); }, [] { return CCMoveBy::create(2.f, ccp(100, -50)); },
         [](CCNodeRGBA* n) { expectPos(n, 60, -15); }, [](CCNodeRGBA* n) { expectPos(n, 110, -40); }},
        {"MoveTo", [](CCNodeRGBA* n) { n->setPosition(10, 10); }, [] { return CCMoveTo::create(2.f, ccp(30, 50)); },
         [](CCNodeRGBA* n) { expectPos(n, 20, 30); }, [](CCNodeRGBA* n) { expectPos(n, 30, 50); }},
        {"RotateTo takes the short way across 0", [](CCNodeRGBA* n) { n->setRotation(350); },
         [] { return CCRotateTo::create(2.f, 10); }, [](CCNodeRGBA* n) { EXPECT_FLOAT_EQ(n->getRotation(), 360); },
         [](CCNodeRGBA* n) { EXPECT_FLOAT_EQ(n->getRotation(), 370); }},
        {"RotateTo backwards", [](CCNodeRGBA* n) { n->setRotation(10); }, [] { return CCRotateTo::create(2.f, 350); },
         [](CCNodeRGBA* n) { EXPECT_FLOAT_EQ(n->getRotation(), 0); },
         [](CCNodeRGBA* n) { EXPECT_FLOAT_EQ(n->getRotation(), -10); }},
        {"RotateTo wraps the start angle", [](CCNodeRGBA* n) { n->setRotation(725); },
         [] { return CCRotateTo::create(2.f, 90); }, [](CCNodeRGBA* n) { EXPECT_FLOAT_EQ(n->getRotation(), 47.5f); },
         [](CCNodeRGBA* n) { EXPECT_FLOAT_EQ(n->getRotation(), 90); }},
        {"RotateBy X and Y", [](CCNodeRGBA* n) { n->setRotation(30); },
         [] { return CCRotateBy::create(2.f, 360, -90); },
         [](CCNodeRGBA* n) {
             // Each axis has its own angle: 30 + 180 = 210 for X and 30 - 45 = -15 for Y. A full
             // turn of 360 is kept as it is and not reduced to 0.
             EXPECT_FLOAT_EQ(n->getRotationX(), 210);
             EXPECT_FLOAT_EQ(n->getRotationY(), -15);
         },
         [](CCNodeRGBA* n) {
             EXPECT_FLOAT_EQ(n->getRotationX(), 390);
             EXPECT_FLOAT_EQ(n->getRotationY(), -60);
         }},
        {"ScaleTo", [](CCNodeRGBA* n) { n->setScale(1); }, [] { return CCScaleTo::create(2.f, 3.f, 0.f); },
         [](CCNodeRGBA* n) {
             // X goes from 1 to 3 and Y from 1 to 0 in the same time.
             EXPECT_FLOAT_EQ(n->getScaleX(), 2);
             EXPECT_FLOAT_EQ(n->getScaleY(), 0.5f);
         },
         [](CCNodeRGBA* n) {
             EXPECT_FLOAT_EQ(n->getScaleX(), 3);
             EXPECT_FLOAT_EQ(n->getScaleY(), 0);
         }},
        {"ScaleBy multiplies", [](CCNodeRGBA* n) { n->setScale(3); }, [] { return CCScaleBy::create(2.f, 2.f); },
         [](CCNodeRGBA* n) { EXPECT_FLOAT_EQ(n->getScaleX(), 4.5f); },
         [](CCNodeRGBA* n) {
             // The factor applies to the scale at the start: 3 * 2 = 6, with 4.5 half-way.
             EXPECT_FLOAT_EQ(n->getScaleX(), 6);
             EXPECT_FLOAT_EQ(n->getScaleY(), 6);
         }},
        {"SkewTo", [](CCNodeRGBA* n) {}, [] { return CCSkewTo::create(2.f, 40, -20); },
         [](CCNodeRGBA* n) {
             EXPECT_FLOAT_EQ(n->getSkewX(), 20);
             EXPECT_FLOAT_EQ(n->getSkewY(), -10);
         },
         [](CCNodeRGBA* n) {
             EXPECT_FLOAT_EQ(n->getSkewX(), 40);
             EXPECT_FLOAT_EQ(n->getSkewY(), -20);
         }},
        {"SkewBy", [](CCNodeRGBA* n) { n->setSkewX(10); }, [] { return CCSkewBy::create(2.f, 20, 30); },
         [](CCNodeRGBA* n) {
             // X starts at 10 and Y at 0, so half of (20, 30) gives 20 and 15.
             EXPECT_FLOAT_EQ(n->getSkewX(), 20);
             EXPECT_FLOAT_EQ(n->getSkewY(), 15);
         },
         [](CCNodeRGBA* n) {
             EXPECT_FLOAT_EQ(n->getSkewX(), 30);
             EXPECT_FLOAT_EQ(n->getSkewY(), 30);
         }},
        {"JumpBy one hop peaks half-way", [](CCNodeRGBA* n) {},
         [] { return CCJumpBy::create(2.f, ccp(100, 20), 50, 1); }, [](CCNodeRGBA* n) { expectPos(n, 50, 60); },
         [](CCNodeRGBA* n) { expectPos(n, 100, 20); }},
        {"JumpTo two hops lands half-way", [](CCNodeRGBA* n) { n->setPosition(100, 100); },
         [] { return CCJumpTo::create(2.f, ccp(0, 100), 50, 2); }, [](CCNodeRGBA* n) { expectPos(n, 50, 100); },
         [](CCNodeRGBA* n) { expectPos(n, 0, 100); }},
        {"BezierBy", [](CCNodeRGBA* n) { n->setPosition(10, 0); }, [=] { return CCBezierBy::create(2.f, bezier); },
         [](CCNodeRGBA* n) { expectPos(n, 60, 75); }, [](CCNodeRGBA* n) { expectPos(n, 110, 0); }},
        {"BezierTo", [](CCNodeRGBA* n) { n->setPosition(-100, 0); }, [=] { return CCBezierTo::create(2.f, bezier); },
         // Relative to the start: control points (100,100) (200,100), end (200,0).
         [](CCNodeRGBA* n) { expectPos(n, 37.5f, 75); }, [](CCNodeRGBA* n) { expectPos(n, 100, 0); }},
        {"FadeIn", [](CCNodeRGBA* n) { n->setOpacity(0); }, [] { return CCFadeIn::create(2.f); },
         [](CCNodeRGBA* n) { EXPECT_EQ(n->getOpacity(), 127); },
         [](CCNodeRGBA* n) { EXPECT_EQ(n->getOpacity(), 255); }},
        {"FadeOut", [](CCNodeRGBA* n) {}, [] { return CCFadeOut::create(2.f); },
         [](CCNodeRGBA* n) { EXPECT_EQ(n->getOpacity(), 127); }, [](CCNodeRGBA* n) { EXPECT_EQ(n->getOpacity(), 0); }},
        {"FadeTo", [](CCNodeRGBA* n) { n->setOpacity(200); }, [] { return CCFadeTo::create(2.f, 100); },
         [](CCNodeRGBA* n) { EXPECT_EQ(n->getOpacity(), 150); },
         [](CCNodeRGBA* n) { EXPECT_EQ(n->getOpacity(), 100); }},
        {"TintTo", [](CCNodeRGBA* n) {}, [] { return CCTintTo::create(2.f, 0, 128, 255); },
         [](CCNodeRGBA* n) { expectColor(n, 127, 191, 255); }, [](CCNodeRGBA* n) { expectColor(n, 0, 128, 255); }},
        {"TintBy", [](CCNodeRGBA* n) { n->setColor(ccc3(100, 100, 100)); },
         [] { return CCTintBy::create(2.f, -100, 0, 50); }, [](CCNodeRGBA* n) { expectColor(n, 50, 100, 125); },
         [](CCNodeRGBA* n) { expectColor(n, 0, 100, 150); }},
        {"Place", [](CCNodeRGBA* n) {}, [] { return CCPlace::create(ccp(7, 8)); },
         [](CCNodeRGBA* n) { expectPos(n, 7, 8); }, [](CCNodeRGBA* n) { expectPos(n, 7, 8); }},
    };

    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        c.setup(rig.node);
        rig.run(c.make());
        rig.frames(0.5f, 1); // start tick
        // Two frames of 0.5 s make 1 s of 2 s. The next two reach the end, after which the manager
        // must have dropped the action. Place is instant and already done in the first frame, so
        // both of its checks expect the same position.
        rig.frames(0.5f, 2);
        c.atHalf(rig.node);
        rig.frames(0.5f, 2);
        c.atEnd(rig.node);
        EXPECT_TRUE(rig.idle());
    }
}

// A plain CCNode has no colour or opacity interface, so these actions must find nothing to write
// to and still run from start to stop.
TEST_F(ActionsTest, ColourActionsLeavePlainNodesAlone)
{
    CCNode* node = CCNode::create();
    CCFiniteTimeAction* actions[] = {CCFadeIn::create(1), CCFadeOut::create(1), CCFadeTo::create(1, 9),
                                     CCTintTo::create(1, 1, 2, 3), CCTintBy::create(1, 1, 2, 3)};
    for (CCFiniteTimeAction* action : actions) {
        startAndTick(action, node);
        // Two half-second steps after the start tick take each action to its end, so update is
        // exercised at 0, 0.5 and 1.
        action->step(0.5f);
        action->step(0.5f);
        action->stop();
    }
    EXPECT_TRUE(node->isVisible());
}

TEST_F(ActionsTest, TintSaturatesWhenAnEaseOvershoots)
{
    Rig rig;
    rig.node->setColor(ccc3(200, 50, 128));
    // Back-out overshoots 1 by about 10% at t = 0.6: red would pass 255 and green 0.
    rig.run(CCEaseBackOut::create(CCTintTo::create(1.f, 255, 0, 128)));
    // The first frame is the start tick and the second puts the action at t = 0.6. With a factor
    // of about 1.1, red would be 200 + 55 * 1.1 = 260 and green 50 - 55 = -5. Stored in a byte
    // without clamping, 260 would wrap round to 4. Blue has no distance to go and stays at 128.
    rig.frames(0.6f, 2);
    expectColor(rig.node, 255, 0, 128);
}

// Each relative move must add its own share to the position and keep what the others did. An
// action that wrote start plus offset alone would erase the rest.
TEST_F(ActionsTest, MovesStackOnTheSameNode)
{
    Rig rig;
    rig.run(CCMoveBy::create(1.f, ccp(100, 0)));
    rig.run(CCMoveBy::create(1.f, ccp(0, 50)));
    rig.run(CCJumpBy::create(1.f, ccp(10, 0), 30, 2));
    rig.frames(0.25f, 1);
    rig.frames(0.25f, 2);
    // After 0.5 s, x = 50 + 5 = 55 and y = 25. The jump adds no height, because the first of its
    // two hops lands at this moment.
    expectPos(rig.node, 55, 25);
    rig.runToEnd(0.25f);
    expectPos(rig.node, 110, 50);
}

TEST_F(ActionsTest, BlinkTogglesAndRestoresVisibility)
{
    // Both starting states are tried, as stop must bring back the one the node had and not simply
    // show it.
    for (bool visible : {true, false}) {
        SCOPED_TRACE(visible);
        CCNode* node = CCNode::create();
        node->setVisible(visible);
        CCBlink* blink = CCBlink::create(1.f, 2);
        startAndTick(blink, node);
        EXPECT_FALSE(node->isVisible()); // first half of each blink hidden
        // Two blinks in 1 s last 0.5 s each, hidden for the first 0.25 s. So 0.4 s is visible, 0.6
        // s is 0.1 s into the second blink and hidden, and 0.8 s is visible again.
        blink->step(0.4f);
        EXPECT_TRUE(node->isVisible());
        blink->step(0.2f);
        EXPECT_FALSE(node->isVisible());
        blink->step(0.2f);
        EXPECT_TRUE(node->isVisible());
        blink->stop();
        EXPECT_EQ(node->isVisible(), visible);
    }
}

// ---------------------------------------------------------------------------------------
// Composition: every instant action fires exactly once per cycle, whatever the frame rate

using Log = std::vector<std::string>;

// The callback keeps the bare pointers, so the log and the text must outlive the action. The tests
// pass string literals and declare the log before the rig, which is therefore destroyed first.
CCCallFunc* note(Log* log, const char* what)
{
    return CCCallFunc::create([log, what] { log->push_back(what); });
}

struct FireCase {
    const char* name;
    // Takes the log as an argument because each frame time runs a new action with a new, empty
    // log.
    std::function<CCAction*(Log*)> make;
    // The order counts as well as the number of entries.
    Log expected;
};

TEST_F(ActionsTest, InstantActionsFireOncePerCycleAtAnyFrameRate)
{
    // The lists passed to CCSequence and CCSpawn must end in NULL, since the functions take a
    // variable number of arguments and have no other way to find the end.
    const FireCase cases[] = {
        {"sequence with calls at start, middle and end",
         [](Log* l) {
             return CCSequence::create(note(l, "a"), CCDelayTime::create(1), note(l, "b"), CCDelayTime::create(1),
                                       note(l, "c"), NULL);
         },
         {"a", "b", "c"}},
        {"sequence ending in two calls",
         [](Log* l) { return CCSequence::create(CCMoveBy::create(1, ccp(5, 0)), note(l, "a"), note(l, "b"), NULL); },
         {"a", "b"}},
        {"sequence of calls only",
         [](Log* l) { return CCSequence::create(note(l, "a"), note(l, "b"), note(l, "c"), NULL); },
         {"a", "b", "c"}},
        {"single-action sequence", [](Log* l) { return CCSequence::create(note(l, "a"), NULL); }, {"a"}},
        {"nested sequences",
         [](Log* l) {
             // "b" ends the first inner sequence and "c" starts the second, so both fall on 0.5 s.
             // The order of the list must decide, even when one frame passes over both.
             return CCSequence::create(CCSequence::create(note(l, "a"), CCDelayTime::create(0.5f), note(l, "b"), NULL),
                                       CCSequence::create(note(l, "c"), CCDelayTime::create(0.5f), NULL), note(l, "d"),
                                       NULL);
         },
         {"a", "b", "c", "d"}},
        {"repeat with a call at the end of each cycle",
         [](Log* l) { return CCRepeat::create(CCSequence::create(CCDelayTime::create(0.5f), note(l, "x"), NULL), 3); },
         {"x", "x", "x"}},
        {"repeat with a call at the start of each cycle",
         [](Log* l) { return CCRepeat::create(CCSequence::create(note(l, "x"), CCDelayTime::create(0.5f), NULL), 3); },
         {"x", "x", "x"}},
        {"repeat of an instant action", [](Log* l) { return CCRepeat::create(note(l, "x"), 4); }, {"x", "x", "x", "x"}},
        {"repeat inside a sequence",
         [](Log* l) {
             // Within a repeat, "b" of one cycle and "a" of the next fall on the same moment, and
             // "end" shares its time with the last "b".
             return CCSequence::create(
                 CCRepeat::create(CCSequence::create(note(l, "a"), CCDelayTime::create(0.2f), note(l, "b"), NULL), 2),
                 note(l, "end"), NULL);
         },
         {"a", "b", "a", "b", "end"}},
        {"spawn of a call and a move",
         [](Log* l) { return CCSpawn::create(note(l, "a"), CCMoveBy::create(1, ccp(1, 0)), NULL); },
         {"a"}},
        {"spawn of calls only", [](Log* l) { return CCSpawn::create(note(l, "a"), note(l, "b"), NULL); }, {"a", "b"}},
        {"eased sequence",
         [](Log* l) {
             // The ease changes when the calls are reached but not how often. It ends at 1, so the
             // last call is not missed.
             return CCEaseIn::create(
                 CCSequence::create(CCDelayTime::create(1), note(l, "a"), CCDelayTime::create(1), note(l, "b"), NULL),
                 2);
         },
         {"a", "b"}},
        {"targeted call", [](Log* l) { return CCTargetedAction::create(CCNode::create(), note(l, "a")); }, {"a"}},
    };

    // A usual frame, one whose multiples do not fall on the cycle ends, and one so long that the
    // whole action is over in a single step after the start tick.
    const float frameTimes[] = {1.f / 60, 0.3f, 100.f};
    for (const FireCase& c : cases) {
        for (float dt : frameTimes) {
            SCOPED_TRACE(std::string(c.name) + " dt=" + std::to_string(dt));
            // Declared before the rig and so destroyed after it, as the actions hold a pointer to
            // it.
            Log log;
            Rig rig;
            rig.run(c.make(&log));
            rig.runToEnd(dt);
            EXPECT_EQ(log, c.expected);
            EXPECT_TRUE(rig.idle());
        }
    }
}

TEST_F(ActionsTest, SequenceFiresCallsAtTheirTime)
{
    Log log;
    Rig rig;
    rig.run(CCSequence::create(note(&log, "a"), CCDelayTime::create(1), note(&log, "b"), CCDelayTime::create(1),
                               note(&log, "c"), NULL));
    // The start tick counts no time, but it does run the call placed at time 0.
    rig.frames(0.1f, 1);
    EXPECT_EQ(log, (Log {"a"}));
    // Nine frames make 0.9 s, which is just short of "b". The tenth reaches 1 s, and the same
    // pattern repeats for "c" at 2 s.
    rig.frames(0.1f, 9);
    EXPECT_EQ(log, (Log {"a"}));
    rig.frames(0.1f, 1);
    EXPECT_EQ(log, (Log {"a", "b"}));
    rig.frames(0.1f, 9);
    EXPECT_EQ(log, (Log {"a", "b"}));
    EXPECT_FALSE(rig.idle());
    rig.frames(0.1f, 1);
    EXPECT_EQ(log, (Log {"a", "b", "c"}));
    EXPECT_TRUE(rig.idle());
}

TEST_F(ActionsTest, RepeatCompletesTheInnerActionEveryCycle)
{
    Rig rig;
    ProbeAction* probe = ProbeAction::create(1.f);
    CCRepeat* repeat = CCRepeat::create(probe, 3);
    EXPECT_FLOAT_EQ(repeat->getDuration(), 3.f);
    startAndTick(repeat, rig.node);
    // 1.5 s finishes the first cycle with update(1) and goes half-way into the second, giving 0.5.
    // The 10 s step is cut to the 3 s total and finishes the second and the third, giving the last
    // two 1s.
    repeat->step(1.5f);
    repeat->step(10.f);
    EXPECT_TRUE(repeat->isDone());
    // Cycle 1 and 2 each end with update(1) even though the steps jumped past them.
    EXPECT_EQ(probe->times, (std::vector<float> {0.f, 1.f, 0.5f, 1.f, 1.f}));
}

TEST_F(ActionsTest, RepeatMovesTheWholeDistance)
{
    Rig rig;
    rig.run(CCRepeat::create(CCMoveBy::create(0.5f, ccp(10, 0)), 4));
    rig.frames(0.3f, 1);
    rig.frames(0.3f, 3);
    // The start tick and three frames make 0.9 s. At 10 points per 0.5 s that is 18, although 0.3
    // s frames never hit a cycle end exactly. Time lost at a cycle's end would show up as a
    // shorter distance.
    expectPos(rig.node, 18, 0);
    rig.runToEnd(0.3f);
    expectPos(rig.node, 40, 0);
}

TEST_F(ActionsTest, RepeatForeverCarriesOvershootIntoTheNextCycle)
{
    {
        Log log;
        Rig rig;
        rig.run(CCRepeatForever::create(CCSequence::create(CCDelayTime::create(1), note(&log, "x"), NULL)));
        rig.frames(0.75f, 1);
        // Four frames of 0.75 s are 3 s, so three cycles are complete. If each new cycle started
        // from zero and dropped the overshoot, there would be just two.
        rig.frames(0.75f, 4); // 3 s
        EXPECT_EQ(log.size(), 3u);
        EXPECT_FALSE(rig.idle());
    }
    {
        // One long frame catches up several cycles.
        Log log;
        Rig rig;
        rig.run(CCRepeatForever::create(CCSequence::create(CCDelayTime::create(1), note(&log, "x"), NULL)));
        // The second frame covers 3.5 s: three whole cycles and 0.5 s left over. The next 0.5 s
        // completes the fourth, which shows that the remainder was kept.
        rig.frames(3.5f, 2);
        EXPECT_EQ(log.size(), 3u);
        rig.frames(0.5f, 1);
        EXPECT_EQ(log.size(), 4u);
    }
    {
        Rig rig;
        rig.run(CCRepeatForever::create(CCMoveBy::create(1, ccp(10, 0))));
        rig.frames(0.5f, 1);
        // 2.5 s at 10 points a second. Each cycle has to start where the last one ended for this
        // to reach 25.
        rig.frames(0.5f, 5);
        expectPos(rig.node, 25, 0);
    }
}

// A cycle of almost no length fits into one frame a huge number of times, so catching up as for
// normal cycles would practically never finish. One cycle per frame is the rule here, with the
// start tick counting as the first.
TEST_F(ActionsTest, RepeatForeverOfAZeroLengthCycleRunsOncePerFrame)
{
    Log log;
    Rig rig;
    rig.run(CCRepeatForever::create(CCSequence::create(note(&log, "x"), CCDelayTime::create(0), NULL)));
    rig.frames(0.1f, 5);
    EXPECT_EQ(log.size(), 5u);
}

TEST_F(ActionsTest, SpawnPadsTheShorterActionAndLastsTheLonger)
{
    Rig rig;
    CCSpawn* spawn = CCSpawn::create(CCMoveBy::create(1, ccp(10, 0)), CCRotateBy::create(2, 90), NULL);
    EXPECT_FLOAT_EQ(spawn->getDuration(), 2.f);
    rig.run(spawn);
    rig.frames(0.5f, 1);
    rig.frames(0.5f, 2);
    // After 1 s the move is complete and the rotation is half done. The shorter action must then
    // hold its end value for the remaining second.
    expectPos(rig.node, 10, 0);
    EXPECT_FLOAT_EQ(rig.node->getRotation(), 45);
    rig.runToEnd(0.5f);
    EXPECT_FLOAT_EQ(rig.node->getRotation(), 90);
}

TEST_F(ActionsTest, SequenceAndSpawnFromArraysAndBadInput)
{
    // The same list serves both: a sequence adds the durations, 1 + 2 = 3, and a spawn takes the
    // longer, 2. Making the actions must therefore leave the list unchanged.
    CCArray* list = CCArray::create(CCMoveBy::create(1, ccp(1, 0)), CCDelayTime::create(2), NULL);
    EXPECT_FLOAT_EQ(CCSequence::create(list)->getDuration(), 3.f);
    EXPECT_FLOAT_EQ(CCSpawn::create(list)->getDuration(), 2.f);
    EXPECT_FLOAT_EQ(CCSequence::create(CCArray::createWithObject(CCDelayTime::create(2)))->getDuration(), 2.f);

    // The factories answer missing or empty input with a null pointer, which callers have to check
    // before they use the result.
    EXPECT_EQ(CCSequence::create(CCArray::create()), nullptr);
    // The cast picks the overload that takes an array. A bare nullptr could also mean the one with
    // a list of actions.
    EXPECT_EQ(CCSequence::create((CCArray*)nullptr), nullptr);
    EXPECT_EQ(CCSpawn::create(CCArray::create()), nullptr);
    EXPECT_EQ(CCSequence::createWithTwoActions(CCDelayTime::create(1), nullptr), nullptr);
    EXPECT_EQ(CCRepeat::create(nullptr, 2), nullptr);
    EXPECT_EQ(CCRepeatForever::create(nullptr), nullptr);
    EXPECT_EQ(CCEaseIn::create(nullptr, 2), nullptr);
    EXPECT_EQ(CCTargetedAction::create(nullptr, CCDelayTime::create(1)), nullptr);
}

TEST_F(ActionsTest, ReverseTimeAndTargetedAction)
{
    Rig rig;
    CCNode* other = CCNode::create();
    // The manager runs the action for the rig's node, but the move itself is applied to the other
    // node. The two therefore do not disturb each other's positions.
    rig.run(CCTargetedAction::create(other, CCMoveBy::create(1, ccp(10, 0))));
    // Passes 1 - t to the inner move. The start tick thus gives it update(1), and the node jumps
    // to the end at once before it travels back.
    rig.run(CCReverseTime::create(CCMoveBy::create(1, ccp(0, 10))));
    rig.frames(0.5f, 1);
    expectPos(rig.node, 0, 10); // reversed: starts at the end
    expectPos(other, 0, 0);
    rig.frames(0.5f, 1);
    expectPos(rig.node, 0, 5);
    expectPos(other, 5, 0);
    rig.runToEnd(0.5f);
    expectPos(rig.node, 0, 0);
    expectPos(other, 10, 0);
}

// Stands in for a sprite.
class FlipNode : public CCNode, public CCFlipProtocol {
public:
    // These setters come from CCFlipProtocol, the interface the flip actions need on their target.
    // A node without it is left alone.
    void setFlipX(bool b) override { flipX = b; }
    void setFlipY(bool b) override { flipY = b; }
    bool flipX = false;
    bool flipY = false;
};

TEST_F(ActionsTest, InstantActions)
{
    Rig rig;
    // An instant action takes effect in the frame that starts it, even when it is wrapped in a
    // sequence, so one frame is enough.
    rig.run(CCSequence::create(CCHide::create(), NULL));
    rig.frames(0.1f, 1);
    EXPECT_FALSE(rig.node->isVisible());
    rig.run(CCShow::create());
    rig.frames(0.1f, 1);
    EXPECT_TRUE(rig.node->isVisible());
    rig.run(CCToggleVisibility::create());
    rig.frames(0.1f, 1);
    EXPECT_FALSE(rig.node->isVisible());
    EXPECT_TRUE(rig.idle());

    FlipNode flip;
    CCFlipX* fx = CCFlipX::create(true);
    startAndTick(fx, &flip);
    CCFlipY* fy = CCFlipY::create(true);
    startAndTick(fy, &flip);
    EXPECT_TRUE(flip.flipX);
    EXPECT_TRUE(flip.flipY);
    // The reverse of a flip sets the opposite value and does not restore an earlier one: true
    // becomes false.
    startAndTick(fx->reverse(), &flip);
    EXPECT_FALSE(flip.flipX);
    // Plain nodes ignore flips.
    startAndTick(CCFlipX::create(true), rig.node);
}

// ---------------------------------------------------------------------------------------
// Call-func kinds

class CallbackReceiver : public CCObject {
public:
    // One method for each of the four callback signatures. The class derives from CCObject because
    // the call actions retain their target, and the fields below keep plain pointers without
    // retaining them.
    void onCall() { ++calls; }
    void onNode(CCNode* n) { node = n; }
    void onNodeData(CCNode* n, void* d)
    {
        node = n;
        data = d;
    }
    void onObject(CCObject* o) { object = o; }
    int calls = 0;
    CCNode* node = nullptr;
    void* data = nullptr;
    CCObject* object = nullptr;
};

TEST_F(ActionsTest, CallFuncKindsPassTheirArgumentsAndRetainTheirTargets)
{
    // Made with new and not autoreleased, so the test itself owns one reference and can read the
    // count exactly.
    CallbackReceiver* receiver = new CallbackReceiver();
    CCString* payload = CCString::create("payload");
    int data = 0;
    Rig rig;
    {
        CCCallFunc* call = CCCallFunc::create(receiver, callfunc_selector(CallbackReceiver::onCall));
        // One reference is the test's and one the action's, so the receiver cannot die before the
        // call is made.
        EXPECT_EQ(receiver->retainCount(), 2u);
        EXPECT_EQ(call->getTargetCallback(), receiver);
        rig.run(CCSequence::create(
            call, CCCallFuncN::create(receiver, callfuncN_selector(CallbackReceiver::onNode)),
            CCCallFuncND::create(receiver, callfuncND_selector(CallbackReceiver::onNodeData), &data),
            CCCallFuncO::create(receiver, callfuncO_selector(CallbackReceiver::onObject), payload), NULL));
    }
    // Calls-only sequences take the start tick plus one frame, as in the engine.
    rig.frames(0.1f, 2);
    EXPECT_EQ(receiver->calls, 1);
    EXPECT_EQ(receiver->node, rig.node);
    EXPECT_EQ(receiver->data, &data);
    EXPECT_EQ(receiver->object, payload);
    EXPECT_TRUE(rig.idle());

    // The finished sequence has left the manager, and draining the pool destroys the autoreleased
    // actions. Each gives back its reference to the receiver, and the count returns to the test's
    // own.
    CCPoolManager::sharedPoolManager()->pop();
    EXPECT_EQ(receiver->retainCount(), 1u);
    receiver->release();

    CCNode* seen = nullptr;
    CCCallFuncN* lambda = CCCallFuncN::create([&seen](CCNode* n) { seen = n; });
    // Runs the callback immediately, while the variable captured by reference still exists.
    startAndTick(lambda, rig.node);
    EXPECT_EQ(seen, rig.node);
}

// ---------------------------------------------------------------------------------------
// Copies and reverses

TEST_F(ActionsTest, CopiesAreDeepAndIndependent)
{
    Log log;
    CCSequence* original
        = CCSequence::create(CCMoveBy::create(1, ccp(10, 0)), note(&log, "a"), CCScaleTo::create(1, 2), NULL);
    original->setTag(7);
    // copy() returns an object the caller owns, so it is handed to the pool here to balance that
    // reference.
    CCSequence* copy = static_cast<CCSequence*>(original->copy());
    copy->autorelease();
    EXPECT_EQ(copy->getTag(), 7);
    EXPECT_FLOAT_EQ(copy->getDuration(), 2.f);

    Rig a, b;
    a.run(original);
    b.run(copy);
    // The two run with different frame lengths and one after the other. If the copy shared its
    // inner actions with the original, their elapsed times and targets would get mixed up.
    a.frames(0.5f, 3);
    b.frames(0.25f, 1);
    b.runToEnd(0.25f);
    a.runToEnd(0.5f);
    expectPos(a.node, 10, 0);
    expectPos(b.node, 10, 0);
    EXPECT_FLOAT_EQ(a.node->getScale(), 2);
    EXPECT_FLOAT_EQ(b.node->getScale(), 2);
    // One entry from each sequence: the copied call keeps its function and therefore writes to the
    // same log.
    EXPECT_EQ(log, (Log {"a", "a"}));
}

TEST_F(ActionsTest, CopiesKeepTheirParameters)
{
    struct Case {
        const char* name;
        std::function<CCFiniteTimeAction*()> make;
    };
    ccBezierConfig bezier = {ccp(30, 0), ccp(0, 20), ccp(30, 20)};
    const Case cases[] = {
        {"MoveTo", [] { return CCMoveTo::create(1, ccp(5, 6)); }},
        {"JumpTo", [] { return CCJumpTo::create(1, ccp(5, 6), 10, 2); }},
        {"BezierTo", [=] { return CCBezierTo::create(1, bezier); }},
        {"RotateTo", [] { return CCRotateTo::create(1, 40, 50); }},
        {"SkewBy", [] { return CCSkewBy::create(1, 4, 5); }},
        {"ScaleBy", [] { return CCScaleBy::create(1, 2, 3); }},
        {"TintBy", [] { return CCTintBy::create(1, -5, 6, 7); }},
        {"FadeTo", [] { return CCFadeTo::create(1, 9); }},
        {"Repeat", [] { return CCRepeat::create(CCMoveBy::create(0.5f, ccp(1, 2)), 3); }},
        {"EaseInOut", [] { return CCEaseInOut::create(CCMoveBy::create(1, ccp(7, 0)), 3); }},
        {"EaseElasticOut", [] { return CCEaseElasticOut::create(CCMoveBy::create(1, ccp(7, 0)), 0.45f); }},
        {"Spawn", [] { return CCSpawn::create(CCMoveBy::create(1, ccp(1, 0)), CCFadeTo::create(0.5f, 3), NULL); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig a, b;
        // A starting point other than the origin makes absolute targets and relative offsets give
        // different results, so a copy that mixed them up would show.
        a.node->setPosition(3, 4);
        b.node->setPosition(3, 4);
        CCFiniteTimeAction* action = c.make();
        // Copied before either action starts, so what is compared is the parameters and not the
        // state of a running action.
        CCObject* copy = action->copy();
        copy->autorelease();
        a.run(action);
        b.run(static_cast<CCAction*>(copy));
        // The start tick and four frames give 1.2 s. That is past the end of the 1 s actions, but
        // still inside the 1.5 s repeat.
        for (int i = 0; i < 5; ++i) {
            a.frames(0.3f, 1);
            b.frames(0.3f, 1);
            // Compared exactly: both sides do the same arithmetic with the same frames, so even a
            // rounding difference would mean a different parameter.
            EXPECT_EQ(a.node->getPosition(), b.node->getPosition());
            EXPECT_EQ(a.node->getRotationX(), b.node->getRotationX());
            EXPECT_EQ(a.node->getRotationY(), b.node->getRotationY());
            EXPECT_EQ(a.node->getSkewY(), b.node->getSkewY());
            EXPECT_EQ(a.node->getScaleY(), b.node->getScaleY());
            EXPECT_EQ(a.node->getColor(), b.node->getColor());
            EXPECT_EQ(a.node->getOpacity(), b.node->getOpacity());
        }
        a.runToEnd(0.3f);
        b.runToEnd(0.3f);
        EXPECT_EQ(a.node->getPosition(), b.node->getPosition());
    }
}

TEST_F(ActionsTest, ReverseUndoesTheAction)
{
    ccBezierConfig bezier = {ccp(30, -10), ccp(0, 20), ccp(30, 20)};
    // Relative actions and compositions of them, as an absolute action has no reverse. Reversing a
    // scale needs the inverse factor, so 2 is undone by 0.5.
    std::function<CCFiniteTimeAction*()> makers[] = {
        [] { return CCMoveBy::create(1, ccp(10, 20)); },
        [] { return CCRotateBy::create(1, 30, -40); },
        [] { return CCScaleBy::create(1, 2, 4); },
        [] { return CCSkewBy::create(1, 10, 20); },
        [] { return CCJumpBy::create(1, ccp(30, 5), 10, 2); },
        [=] { return CCBezierBy::create(1, bezier); },
        [] { return CCTintBy::create(1, -50, 20, 30); },
        [] { return CCSequence::create(CCMoveBy::create(1, ccp(10, 0)), CCScaleBy::create(1, 2), NULL); },
        [] { return CCSpawn::create(CCMoveBy::create(1, ccp(10, 0)), CCRotateBy::create(0.5f, 20), NULL); },
        [] { return CCRepeat::create(CCMoveBy::create(0.25f, ccp(4, 0)), 3); },
        [] { return CCEaseBounceIn::create(CCMoveBy::create(1, ccp(0, 30))); },
        [] { return CCEaseInOut::create(CCRotateBy::create(1, 30), 2); },
    };
    for (auto& make : makers) {
        Rig rig;
        rig.node->setPosition(5, 5);
        // The grey leaves room for the tint of (-50, 20, 30). If a channel were cut off at 0 or
        // 255, the reverse could not bring it back.
        rig.node->setColor(ccc3(100, 100, 100));
        CCFiniteTimeAction* action = make();
        CCFiniteTimeAction* reversed = action->reverse();
        ASSERT_NE(reversed, nullptr);
        // The reverse starts where the action has ended. Running both in one sequence has to bring
        // each property back to its starting value, within rounding.
        rig.run(CCSequence::create(action, reversed, NULL));
        rig.runToEnd(0.1f);
        expectPos(rig.node, 5, 5);
        EXPECT_NEAR(rig.node->getRotationX(), 0, 1e-3f);
        EXPECT_NEAR(rig.node->getRotationY(), 0, 1e-3f);
        EXPECT_NEAR(rig.node->getScaleX(), 1, 1e-5f);
        EXPECT_NEAR(rig.node->getScaleY(), 1, 1e-5f);
        EXPECT_NEAR(rig.node->getSkewX(), 0, 1e-3f);
        expectColor(rig.node, 100, 100, 100);
    }
}

TEST_F(ActionsTest, ReverseKinds)
{
    EXPECT_NE(dynamic_cast<CCHide*>(CCShow::create()->reverse()), nullptr);
    EXPECT_NE(dynamic_cast<CCShow*>(CCHide::create()->reverse()), nullptr);
    EXPECT_NE(dynamic_cast<CCFadeOut*>(CCFadeIn::create(1)->reverse()), nullptr);
    EXPECT_NE(dynamic_cast<CCFadeIn*>(CCFadeOut::create(1)->reverse()), nullptr);
    // A move to a fixed place does not know where it will start, so it has no reverse. The
    // sequence and the ease around such a move must pass the null on and not build a partial
    // action.
    EXPECT_EQ(CCMoveTo::create(1, ccp(1, 1))->reverse(), nullptr);
    EXPECT_EQ(CCSequence::create(CCMoveTo::create(1, ccp(1, 1)), CCDelayTime::create(1), NULL)->reverse(), nullptr);
    EXPECT_EQ(CCEaseIn::create(CCMoveTo::create(1, ccp(1, 1)), 2)->reverse(), nullptr);

    CCMoveBy* inner = CCMoveBy::create(1, ccp(1, 0));
    // The reverse of an In curve is the matching Out curve with the same rate, around a reversed
    // copy of the inner action. For that reason the inner pointer must differ.
    auto* out = dynamic_cast<CCEaseOut*>(CCEaseIn::create(inner, 3)->reverse());
    ASSERT_NE(out, nullptr);
    EXPECT_FLOAT_EQ(out->getRate(), 3);
    EXPECT_NE(out->getInnerAction(), inner);
    EXPECT_NE(dynamic_cast<CCEaseExponentialOut*>(CCEaseExponentialIn::create(inner)->reverse()), nullptr);
    EXPECT_NE(dynamic_cast<CCEaseSineIn*>(CCEaseSineOut::create(inner)->reverse()), nullptr);
    EXPECT_NE(dynamic_cast<CCEaseBackOut*>(CCEaseBackIn::create(inner)->reverse()), nullptr);
    // An in-out curve is its own mirror image, so its class stays the same.
    EXPECT_NE(dynamic_cast<CCEaseBounceInOut*>(CCEaseBounceInOut::create(inner)->reverse()), nullptr);
    auto* elastic = dynamic_cast<CCEaseElasticIn*>(CCEaseElasticOut::create(inner, 0.4f)->reverse());
    ASSERT_NE(elastic, nullptr);
    // The period must be handed on, or the reverse would fall back to the default of 0.3.
    EXPECT_FLOAT_EQ(elastic->getPeriod(), 0.4f);
}

// ---------------------------------------------------------------------------------------
// Game code stopping actions or removing the node from inside a callback

class TrackedNode : public CCNodeRGBA {
public:
    // The flag belongs to the caller and has to outlive the node, because the destructor writes to
    // it.
    explicit TrackedNode(bool* destroyed) : m_destroyed(destroyed) {}
    ~TrackedNode() override { *m_destroyed = true; }

private:
    bool* m_destroyed;
};

// Removes the node while the manager is still inside that node's action. The cleanup also stops
// its actions, including the one making this call.
CCCallFuncN* removeNode()
{
    return CCCallFuncN::create([](CCNode* n) { n->removeFromParentAndCleanup(true); });
}

TEST_F(ActionsTest, NodeRemovedFromItsOwnCallbackDiesSafely)
{
    struct Case {
        const char* name;
        std::function<CCAction*()> make;
    };
    // The cases put the removal at different depths, so each kind of composition has to survive
    // losing its target in the middle of an update. Where something follows the removal, it must
    // not touch the node any more.
    const Case cases[] = {
        {"call at the end", [] { return CCSequence::create(CCMoveBy::create(0.5f, ccp(5, 0)), removeNode(), NULL); }},
        {"remove-self at the end",
         [] { return CCSequence::create(CCFadeOut::create(0.5f), CCRemoveSelf::create(), NULL); }},
        {"call in the middle",
         [] {
             return CCSequence::create(CCDelayTime::create(0.5f), removeNode(), CCMoveBy::create(0.5f, ccp(5, 0)),
                                       CCCallFunc::create([] {}), NULL);
         }},
        {"call inside a repeat",
         [] { return CCRepeat::create(CCSequence::create(CCDelayTime::create(0.2f), removeNode(), NULL), 4); }},
        {"call inside a repeat-forever",
         [] { return CCRepeatForever::create(CCSequence::create(CCDelayTime::create(0.2f), removeNode(), NULL)); }},
        {"call inside a spawn", [] { return CCSpawn::create(removeNode(), CCBlink::create(0.5f, 3), NULL); }},
        {"call inside an ease",
         [] { return CCEaseBackIn::create(CCSequence::create(CCDelayTime::create(0.5f), removeNode(), NULL)); }},
    };
    for (const Case& c : cases) {
        // With 1/60 s the removal happens in a frame of its own, while with 10 s the same step
        // would also run whatever comes after it.
        for (float dt : {1.f / 60, 10.f}) {
            SCOPED_TRACE(std::string(c.name) + " dt=" + std::to_string(dt));
            bool destroyed = false;
            // Manager and parent are made by hand, without a Rig, so the test decides exactly who
            // holds references to the child.
            CCActionManager* manager = new CCActionManager();
            CCNode* parent = new CCNode();
            parent->init();
            auto* child = new TrackedNode(&destroyed);
            child->init();
            // Must come before the removal, since the node's cleanup asks its own manager to drop
            // the actions.
            child->setActionManager(manager);
            parent->addChild(child);
            child->release(); // the parent owns it now
            manager->addAction(c.make(), child, false);
            // A second action on the same node that must be dropped with it.
            manager->addAction(CCRepeatForever::create(CCRotateBy::create(1, 90)), child, false);
            // Drops the references held by the pool. After this the parent owns the child and the
            // manager owns the actions, so removing the child can really destroy it.
            CCPoolManager::sharedPoolManager()->pop();

            // The limit keeps a failing case from looping for ever: 200 frames of 1/60 s are over
            // 3 s, and the removals are due within 0.5 s.
            for (int frame = 0; frame < 200 && !destroyed; ++frame) manager->update(dt);
            EXPECT_TRUE(destroyed);
            EXPECT_EQ(parent->getChildrenCount(), 0u);
            // One more update after the node's death shows that the manager keeps no entry that
            // still points to it.
            manager->update(dt);
            parent->release();
            manager->release();
        }
    }
}

TEST_F(ActionsTest, StoppingAllActionsFromACallbackEndsTheSequence)
{
    Rig rig;
    CCNode* node = rig.node;
    // The call comes first and the move second, so the move must never start. Stopping has to end
    // the sequence that is running the callback as well.
    rig.run(CCSequence::create(CCCallFunc::create([node] { node->stopAllActions(); }), CCMoveBy::create(1, ccp(10, 0)),
                               NULL));
    // Long enough for the 1 s move to have finished if it had survived, so a node still at the
    // origin proves that it did not run.
    rig.frames(0.1f, 20);
    EXPECT_TRUE(rig.idle());
    expectPos(node, 0, 0);
}

} // namespace
