// Armature playback: bone transforms at chosen frames against values worked out by hand,
// movement and frame event sequences (tick by tick, as the game's timing expects them),
// blending, speed, pausing and the handlers' freedom to play, clear or remove from inside a
// callback. No GL needed.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "armature_test_support.h"
#include "base/ccMath.h"
#include "cocostudio/armature/animation/CCArmatureAnimation.h"
#include "nodes/CCNode.h"
#include "nodes/CCScene.h"

using namespace cocos2d;
using namespace cocos2d::extension;
using namespace armature_test;

namespace {

// Two bones: "root" at (10, 20), "arm" its child at (30, 0) in the root's frame.
// "swing": root moves 40 to the right and turns 90 degrees clockwise, arm doubles its x
// scale, linearly over the 20 frames (0 .. 19) of the movement. "ease": root x 0 -> 100 over
// 10 frames, quad ease-in. A pass of dr frames shows frames 0 .. dr - 1, so the last keys
// sit at dr - 1.
std::string twoBoneFile()
{
    return armatureFile("duo", 1.0f,
                        {bone("root", "", 10, 20, 0, {"root.png"}), bone("arm", "root", 30, 0, 1, {"arm.png"})},
                        {movement("swing", 20, false, 0,
                                  {track("root", {key(0, 0, 0), key(19, 40, 0, kPi / 2, -kPi / 2)}),
                                   track("arm", {key(0, 0, 0), key(19, 0, 0, 0, 0, 2, 1)})}),
                         movement("ease", 10, false, 0,
                                  {track("root", {key(0, 0, 0, 0, 0, 1, 1, "\"twE\":4"), key(9, 100, 0)}),
                                   track("arm", {key(0, 0, 0), key(9, 0, 0)})}),
                         movement("idle", 10, true, 0, {track("root", {key(0, 0, 0), key(9, 0, 0)})})});
}

class ArmatureAnimationTest : public ArmatureTest {
protected:
    CCArmature* makeDuo()
    {
        addFrame("root.png", 20, 10);
        addFrame("arm.png", 10, 10);
        load("duo.ExportJson", twoBoneFile());
        CCArmature* armature = CCArmature::create("duo");
        EXPECT_NE(armature, nullptr);
        return armature;
    }
};

void expectWorld(CCBone* bone, float x, float y, float scaleX, float scaleY, float skewX, float skewY)
{
    ASSERT_NE(bone, nullptr);
    CCBaseData* w = bone->getWorldInfo();
    EXPECT_NEAR(w->x, x, 1e-3) << bone->getName();
    EXPECT_NEAR(w->y, y, 1e-3) << bone->getName();
    EXPECT_NEAR(w->scaleX, scaleX, 1e-4) << bone->getName();
    EXPECT_NEAR(w->scaleY, scaleY, 1e-4) << bone->getName();
    EXPECT_NEAR(w->skewX, skewX, 1e-4) << bone->getName();
    EXPECT_NEAR(w->skewY, skewY, 1e-4) << bone->getName();
}

TEST_F(ArmatureAnimationTest, BoneWorldTransformsFollowTheHandComputedPose)
{
    CCArmature* armature = makeDuo();
    ASSERT_NE(armature, nullptr);
    CCBone* root = armature->getBone("root");
    CCBone* arm = armature->getBone("arm");

    // Bind pose: the arm sits 30 to the right of the root.
    expectWorld(root, 10, 20, 1, 1, 0, 0);
    expectWorld(arm, 40, 20, 1, 1, 0, 0);

    armature->getAnimation()->play("swing", 0);
    tick(armature, 10);
    // Half way through the pass (frame 9.5 of 0 .. 19): root moved 20 and turned 45 degrees;
    // the arm's offset (30, 0) turns with it (x' = 30 cos 45, y' = -30 sin 45) and its x
    // scale is 1.5.
    EXPECT_EQ(armature->getAnimation()->getCurrentFrameIndex(), 9);
    const float c = std::cos(kPi / 4) * 30;
    expectWorld(root, 30, 20, 1, 1, kPi / 4, -kPi / 4);
    expectWorld(arm, 30 + c, 20 - c, 1.5f, 1, kPi / 4, -kPi / 4);
    CCAffineTransform m = arm->nodeToArmatureTransform();
    EXPECT_NEAR(m.a, 1.5f * std::cos(kPi / 4), 1e-4);
    EXPECT_NEAR(m.b, -1.5f * std::sin(kPi / 4), 1e-4);
    EXPECT_NEAR(m.tx, 30 + c, 1e-3);

    tick(armature, 10);
    // The end (frame 19): root at 50 turned 90 degrees, arm straight below it.
    expectWorld(root, 50, 20, 1, 1, kPi / 2, -kPi / 2);
    expectWorld(arm, 50, -10, 2, 1, kPi / 2, -kPi / 2);
    EXPECT_TRUE(armature->getAnimation()->isComplete());

    // Easing: quad ease-in at half way gives a quarter of the distance.
    armature->getAnimation()->play("ease", 0);
    tick(armature, 5);
    expectWorld(root, 10 + 25, 20, 1, 1, 0, 0);
}

TEST_F(ArmatureAnimationTest, BoneNodePropertiesAddToTheAnimatedPose)
{
    CCArmature* armature = makeDuo();
    ASSERT_NE(armature, nullptr);
    CCBone* root = armature->getBone("root");
    root->setScale(2);
    root->setPosition(CCPoint(5, 0));
    armature->update(0);
    // Root's own scale doubles the arm's offset and scale.
    expectWorld(root, 15, 20, 2, 2, 0, 0);
    expectWorld(armature->getBone("arm"), 15 + 60, 20, 2, 2, 0, 0);
}

// Logs "tick:event" for every movement and frame event; tick 0 is inside play().
struct MovementRecorder : public CCObject {
    std::vector<std::string> log;
    int tick = 0;
    // When set, a COMPLETE plays this movement from inside the handler.
    std::string chainTo;
    void onMovement(CCArmature* armature, MovementEventType type, const char* id)
    {
        static const char* names[] = {"START", "COMPLETE", "LOOP_COMPLETE"};
        add(std::string(names[type]) + ":" + id);
        if (type == COMPLETE && !chainTo.empty()) {
            armature->getAnimation()->play(chainTo.c_str(), 0);
            add("handler done");
        }
    }
    void onFrame(CCBone* bone, const char* name, int origin, int current)
    {
        add(std::string("frame:") + bone->getName() + ":" + name + "@" + std::to_string(origin));
    }
    void add(const std::string& entry) { log.push_back(std::to_string(tick) + " " + entry); }
    void listen(CCArmatureAnimation* animation)
    {
        animation->setMovementEventCallFunc(this, movementEvent_selector(MovementRecorder::onMovement));
        animation->setFrameEventCallFunc(this, frameEvent_selector(MovementRecorder::onFrame));
    }
    static void stopListening(CCArmatureAnimation* animation)
    {
        animation->setMovementEventCallFunc(nullptr, nullptr);
        animation->setFrameEventCallFunc(nullptr, nullptr);
    }
};

// One bone with events at keys 0 ("a"), 5 ("b") and 9 ("c", the last frame of 10).
// "late" has a key at frame 10, which a 10-frame movement never reaches; "still" has no
// frames at all.
std::string eventFile()
{
    auto keys = [](std::vector<std::pair<int, const char*>> list) {
        std::vector<std::string> out;
        for (auto [frame, event] : list) {
            out.push_back(key(frame, 0, 0, 0, 0, 1, 1, std::string("\"evt\":\"") + event + "\""));
        }
        return out;
    };
    return armatureFile("ev", 1.0f, {bone("root", "", 0, 0, 0, {"root.png"})},
                        {movement("once", 10, false, 0, {track("root", keys({{0, "a"}, {5, "b"}, {9, "c"}}))}),
                         movement("loop", 10, true, 0, {track("root", keys({{0, "a"}, {5, "b"}, {9, "c"}}))}),
                         movement("late", 10, false, 0, {track("root", keys({{0, "a"}, {10, "never"}}))}),
                         movement("still", 0, false, 0, {track("root", keys({{0, "a"}}))})});
}

TEST_F(ArmatureAnimationTest, EventsComeInTheEnginesOrderAndTick)
{
    addFrame("root.png", 20, 10);
    load("ev.ExportJson", eventFile());
    struct Case {
        const char* name;
        std::function<void(CCArmatureAnimation*)> start;
        int ticks;
        std::vector<std::string> events;
        std::string chainTo = "";
    };
    const std::vector<Case> cases = {
        {"one-shot without a blend: START and the first key inside play(); the last key with COMPLETE",
         [](CCArmatureAnimation* a) { a->play("once", 0); },
         15,
         {"0 frame:root:a@0", "0 START:once", "6 frame:root:b@5", "10 frame:root:c@9", "10 COMPLETE:once"}},
        {"a blend of 6 frames first",
         [](CCArmatureAnimation* a) { a->play("once", 6); },
         20,
         {"6 frame:root:a@0", "6 START:once", "12 frame:root:b@5", "16 frame:root:c@9", "16 COMPLETE:once"}},
        {"a loop: LOOP_COMPLETE with the last key, the first key one tick later",
         [](CCArmatureAnimation* a) { a->play("loop", 0); },
         21,
         {"0 frame:root:a@0", "0 START:loop", "6 frame:root:b@5", "10 frame:root:c@9", "10 LOOP_COMPLETE:loop",
          "11 frame:root:a@0", "16 frame:root:b@5", "20 frame:root:c@9", "20 LOOP_COMPLETE:loop", "21 frame:root:a@0"}},
        {"play()'s loop flag overrides the file's",
         [](CCArmatureAnimation* a) { a->play("loop", 0, -1, 0); },
         15,
         {"0 frame:root:a@0", "0 START:loop", "6 frame:root:b@5", "10 frame:root:c@9", "10 COMPLETE:loop"}},
        {"a key at frame dr is never reached",
         [](CCArmatureAnimation* a) { a->play("late", 0); },
         15,
         {"0 frame:root:a@0", "0 START:late", "10 COMPLETE:late"}},
        {"a movement of no frames never starts nor completes",
         [](CCArmatureAnimation* a) { a->play("still", 0); },
         30,
         {}},
        {"a movement list: the next movement starts (and reports) inside the tick that completes the last",
         [](CCArmatureAnimation* a) {
             a->playWithNames({"once", "loop"}, 0, false);
         },
         20,
         {"0 frame:root:a@0", "0 START:once", "6 frame:root:b@5", "10 frame:root:a@0", "10 COMPLETE:once",
          "10 START:loop", "15 frame:root:b@5", "19 frame:root:c@9", "20 COMPLETE:loop"}},
        {"a movement played by a COMPLETE handler reports its start from inside that handler",
         [](CCArmatureAnimation* a) { a->play("once", 0); },
         16,
         {"0 frame:root:a@0", "0 START:once", "6 frame:root:b@5", "10 frame:root:c@9", "10 COMPLETE:once",
          "10 frame:root:a@0", "10 START:loop", "10 handler done", "16 frame:root:b@5"},
         "loop"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCArmature* armature = CCArmature::create("ev");
        ASSERT_NE(armature, nullptr);
        MovementRecorder recorder;
        recorder.chainTo = c.chainTo;
        recorder.listen(armature->getAnimation());
        c.start(armature->getAnimation());
        for (recorder.tick = 1; recorder.tick <= c.ticks; ++recorder.tick) armature->update(1 / 60.f);
        MovementRecorder::stopListening(armature->getAnimation());
        EXPECT_EQ(recorder.log, c.events);
    }

    // A tick of a whole pass passes several keys: each fires once, in order.
    CCArmature* armature = CCArmature::create("ev");
    MovementRecorder recorder;
    recorder.listen(armature->getAnimation());
    armature->getAnimation()->play("once", 0);
    recorder.tick = 1;
    armature->update(10 / 60.f);
    EXPECT_EQ(recorder.log,
              (std::vector<std::string> {"0 frame:root:a@0", "0 START:once", "1 frame:root:b@5", "1 frame:root:c@9",
                                         "1 COMPLETE:once"}));

    // Ignored frame events are not queued.
    recorder.log.clear();
    recorder.tick = 0;
    armature->getAnimation()->setIgnoreFrameEvent(true);
    armature->getAnimation()->play("once", 0);
    for (recorder.tick = 1; recorder.tick <= 12; ++recorder.tick) armature->update(1 / 60.f);
    MovementRecorder::stopListening(armature->getAnimation());
    EXPECT_EQ(recorder.log, (std::vector<std::string> {"0 START:once", "10 COMPLETE:once"}));
}

TEST_F(ArmatureAnimationTest, StateAndMovementIdFollowThePlay)
{
    addFrame("root.png", 20, 10);
    load("ev.ExportJson", eventFile());
    CCArmature* armature = CCArmature::create("ev");
    ASSERT_NE(armature, nullptr);
    CCArmatureAnimation* animation = armature->getAnimation();
    struct State {
        std::string id;
        bool complete;
        bool playing;
        bool paused;
    };
    auto state = [animation] {
        EXPECT_EQ(animation->getIsComplete(), animation->isComplete());
        EXPECT_EQ(animation->getIsPlaying(), animation->isPlaying());
        EXPECT_EQ(animation->getIsPause(), animation->isPause());
        return State {animation->getCurrentMovementID(), animation->getIsComplete(), animation->getIsPlaying(),
                      animation->getIsPause()};
    };
    struct Step {
        const char* name;
        std::function<void()> act;
        State expected;
    };
    const std::vector<Step> steps = {
        {"nothing played yet", [] {}, {"", true, false, true}},
        {"playing", [animation] { animation->play("once", 0); }, {"once", false, true, false}},
        {"paused", [animation] { animation->pause(); }, {"once", false, false, true}},
        {"resumed", [animation] { animation->resume(); }, {"once", false, true, false}},
        {"completed", [armature] { tick(armature, 10); }, {"", true, false, false}},
        {"a loop never completes",
         [animation, armature] {
             animation->play("loop", 0);
             tick(armature, 35);
         },
         {"loop", false, true, false}},
        {"stopped", [animation] { animation->stop(); }, {"", true, false, false}},
        {"no frames: playing for ever",
         [animation, armature] {
             animation->play("still", 0);
             tick(armature, 35);
         },
         {"still", false, true, false}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        State s = state();
        EXPECT_EQ(s.id, step.expected.id);
        EXPECT_EQ(s.complete, step.expected.complete);
        EXPECT_EQ(s.playing, step.expected.playing);
        EXPECT_EQ(s.paused, step.expected.paused);
    }
}

TEST_F(ArmatureAnimationTest, BlendFromTheCurrentPoseWithDurationTo)
{
    addFrame("root.png", 20, 10);
    load("bl.ExportJson",
         armatureFile("bl", 1.0f, {bone("root", "", 10, 0, 0, {"root.png"})},
                      {movement("a", 10, true, 0, {track("root", {key(0, 0, 0), key(9, 0, 0)})}),
                       movement("b", 10, true, 0, {track("root", {key(0, 100, 0), key(9, 100, 0)})})}));
    CCArmature* armature = CCArmature::create("bl");
    ASSERT_NE(armature, nullptr);
    armature->getAnimation()->play("a", 0);
    tick(armature, 3);
    EXPECT_NEAR(armature->getBone("root")->getWorldInfo()->x, 10, 1e-4);

    MovementRecorder recorder;
    recorder.listen(armature->getAnimation());
    armature->getAnimation()->play("b", 10);
    EXPECT_NEAR(armature->getBone("root")->getWorldInfo()->x, 10, 1e-4); // the blend starts where a was
    tick(armature, 5);
    // Half way through the blend: sin(pi/4) of the way from 0 to 100.
    EXPECT_NEAR(armature->getBone("root")->getWorldInfo()->x, 10 + 100 * std::sin(kPi / 4), 1e-3);
    EXPECT_TRUE(recorder.log.empty());
    tick(armature, 5);
    EXPECT_NEAR(armature->getBone("root")->getWorldInfo()->x, 110, 1e-4);
    EXPECT_EQ(recorder.log, (std::vector<std::string> {"0 START:b"}));
    MovementRecorder::stopListening(armature->getAnimation());

    // Playing the same movement again jumps to its first key without a blend.
    armature->getAnimation()->play("b", 10);
    EXPECT_NEAR(armature->getBone("root")->getWorldInfo()->x, 110, 1e-4);
}

TEST_F(ArmatureAnimationTest, SpeedScaleAndMovementScaleMultiply)
{
    addFrame("root.png", 20, 10);
    load(
        "sp.ExportJson",
        armatureFile("sp", 1.0f, {bone("root", "", 0, 0, 0, {"root.png"})},
                     {movement("run", 20, false, 0, {track("root", {key(0, 0, 0), key(19, 190, 0)})}),
                      movement("slow", 20, false, 0, {track("root", {key(0, 0, 0), key(19, 190, 0)})}, "\"sc\":0.5")}));
    // x = 10 per editor frame shown; n frames into the 20-frame pass show frame 19 n / 20.
    auto xAfter = [](float frames) { return 10 * 19 * frames / 20; };
    CCArmature* armature = CCArmature::create("sp");
    ASSERT_NE(armature, nullptr);
    CCArmatureAnimation* animation = armature->getAnimation();

    animation->setSpeedScale(2);
    animation->play("run", 0);
    tick(armature, 5);
    EXPECT_NEAR(armature->getBone("root")->getWorldInfo()->x, xAfter(10), 1e-3);
    EXPECT_FLOAT_EQ(animation->getSpeedScale(), 2);
    tick(armature, 5);
    EXPECT_TRUE(animation->isComplete());

    // The movement's own sc = 0.5 cancels a speed of 2.
    animation->play("slow", 0);
    tick(armature, 5);
    EXPECT_NEAR(armature->getBone("root")->getWorldInfo()->x, xAfter(5), 1e-3);
    EXPECT_FLOAT_EQ(animation->getSpeedScale(), 2);

    // A changed speed applies from the next tick.
    animation->setSpeedScale(4);
    tick(armature, 1);
    EXPECT_NEAR(armature->getBone("root")->getWorldInfo()->x, xAfter(7), 1e-3);

    // A tick longer than a second (a stall) is skipped.
    armature->update(1.5f);
    EXPECT_NEAR(armature->getBone("root")->getWorldInfo()->x, xAfter(7), 1e-3);
}

TEST_F(ArmatureAnimationTest, PlayByIndexAndQueries)
{
    CCArmature* armature = makeDuo();
    ASSERT_NE(armature, nullptr);
    CCArmatureAnimation* animation = armature->getAnimation();
    EXPECT_EQ(animation->getMovementCount(), 3);
    animation->playWithIndex(2);
    EXPECT_EQ(animation->getCurrentMovementID(), "idle");
    EXPECT_TRUE(animation->isPlaying());
    animation->playByIndex(0, 0);
    EXPECT_EQ(animation->getCurrentMovementID(), "swing");

    // Unknown names and indices change nothing.
    animation->play("nope");
    animation->playWithIndex(7);
    animation->playWithIndex(-1);
    EXPECT_EQ(animation->getCurrentMovementID(), "swing");

    animation->pause();
    tick(armature, 10);
    EXPECT_NEAR(armature->getBone("root")->getWorldInfo()->x, 10, 1e-4);
    EXPECT_FALSE(animation->isPlaying());
    animation->resume();
    tick(armature, 10);
    EXPECT_NEAR(armature->getBone("root")->getWorldInfo()->x, 30, 1e-3);

    // Frames 0 .. 19 can be jumped to; 20 is outside the movement.
    animation->gotoAndPause(19);
    EXPECT_NEAR(armature->getBone("root")->getWorldInfo()->x, 50, 1e-3);
    tick(armature, 3);
    EXPECT_NEAR(armature->getBone("root")->getWorldInfo()->x, 50, 1e-3);
    animation->gotoAndPause(20);
    EXPECT_NEAR(armature->getBone("root")->getWorldInfo()->x, 50, 1e-3);
    animation->gotoAndPlay(5);
    EXPECT_NEAR(armature->getBone("root")->getWorldInfo()->x, 10 + 40 * 5 / 19.f, 1e-3);
    EXPECT_TRUE(animation->isPlaying());

    animation->stop();
    EXPECT_FALSE(animation->isPlaying());
    float stopped = armature->getBone("root")->getWorldInfo()->x;
    tick(armature, 5);
    EXPECT_NEAR(armature->getBone("root")->getWorldInfo()->x, stopped, 1e-3);
}

// Handlers that change the animation from inside a callback.
struct Chainer : public CCObject {
    int starts = 0;
    int completes = 0;
    std::vector<std::string> ids;
    void playIdleOnComplete(CCArmature* armature, MovementEventType type, const char* id)
    {
        ids.push_back(id);
        if (type == COMPLETE) {
            ++completes;
            armature->getAnimation()->play("idle", 0);
        } else if (type == START) {
            ++starts;
        }
    }
    void clearOnStart(CCArmature* armature, MovementEventType type, const char* id)
    {
        ids.push_back(id);
        armature->getAnimation()->setMovementEventCallFunc(nullptr, nullptr);
    }
    void removeOnComplete(CCArmature* armature, MovementEventType type, const char*)
    {
        if (type == COMPLETE) {
            armature->getAnimation()->setMovementEventCallFunc(nullptr, nullptr);
            armature->removeFromParentAndCleanup(true);
            ++completes;
        }
    }
};

TEST_F(ArmatureAnimationTest, CallbacksMayPlayClearOrRemove)
{
    CCArmature* armature = makeDuo();
    ASSERT_NE(armature, nullptr);
    Chainer chainer;

    armature->getAnimation()->setMovementEventCallFunc(&chainer, movementEvent_selector(Chainer::playIdleOnComplete));
    armature->getAnimation()->play("ease", 0);
    tick(armature, 12);
    EXPECT_EQ(chainer.completes, 1);
    EXPECT_EQ(chainer.starts, 2); // ease, then idle started by the handler
    EXPECT_EQ(armature->getAnimation()->getCurrentMovementID(), "idle");
    EXPECT_TRUE(armature->getAnimation()->isPlaying());

    chainer.ids.clear();
    armature->getAnimation()->setMovementEventCallFunc(&chainer, movementEvent_selector(Chainer::clearOnStart));
    armature->getAnimation()->play("ease", 0);
    tick(armature, 30);
    EXPECT_EQ(chainer.ids, (std::vector<std::string> {"ease"}));

    // A std::function handler can clear itself while running.
    int calls = 0;
    CCArmatureAnimation* animation = armature->getAnimation();
    animation->setMovementEventCallFunc([&calls, animation](CCArmature*, MovementEventType, const std::string&) {
        ++calls;
        animation->setMovementEventCallFunc(CCArmatureAnimation::MovementEventListener());
    });
    animation->play("idle", 0);
    tick(armature, 30);
    EXPECT_EQ(calls, 1);

    // Removing the armature (its last owner) from its own handler.
    CCNode* parent = CCNode::create();
    parent->retain();
    CCArmature* doomed = CCArmature::create("duo");
    parent->addChild(doomed);
    CCPoolManager::sharedPoolManager()->pop(); // only the parent holds it now
    Chainer remover;
    doomed->getAnimation()->setMovementEventCallFunc(&remover, movementEvent_selector(Chainer::removeOnComplete));
    doomed->getAnimation()->play("ease", 0);
    for (int i = 0; i < 10; ++i) doomed->update(1 / 60.f);
    EXPECT_EQ(remover.completes, 1);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    parent->release();
}

TEST_F(ArmatureAnimationTest, RunsWithTheSceneAndKeepsStateWhenRemovedWithoutCleanup)
{
    CCArmature* armature = makeDuo();
    ASSERT_NE(armature, nullptr);
    CCDirector* director = CCDirector::sharedDirector();
    CCScene* scene = CCScene::create();
    director->runWithScene(scene);
    director->mainLoop(0);
    scene->addChild(armature);
    armature->getAnimation()->play("swing", 0);
    for (int i = 0; i < 5; ++i) director->mainLoop(1 / 60.f);
    EXPECT_NEAR(armature->getBone("root")->getWorldInfo()->x, 20, 1e-3);

    // Paused with the node.
    armature->pauseSchedulerAndActions();
    for (int i = 0; i < 5; ++i) director->mainLoop(1 / 60.f);
    EXPECT_NEAR(armature->getBone("root")->getWorldInfo()->x, 20, 1e-3);
    armature->resumeSchedulerAndActions();
    director->mainLoop(1 / 60.f);
    EXPECT_NEAR(armature->getBone("root")->getWorldInfo()->x, 22, 1e-3);

    // Off the scene it stands still; back on, it continues from there.
    armature->retain();
    armature->removeFromParentAndCleanup(false);
    for (int i = 0; i < 5; ++i) director->mainLoop(1 / 60.f);
    EXPECT_NEAR(armature->getBone("root")->getWorldInfo()->x, 22, 1e-3);
    scene->addChild(armature);
    armature->release();
    director->mainLoop(1 / 60.f);
    EXPECT_NEAR(armature->getBone("root")->getWorldInfo()->x, 24, 1e-3);
    EXPECT_EQ(armature->getAnimation()->getCurrentMovementID(), "swing");
}

TEST_F(ArmatureAnimationTest, LoopDelayShiftsATrack)
{
    addFrame("root.png", 20, 10);
    load("dl.ExportJson",
         armatureFile("dl", 1.0f, {bone("root", "", 0, 0, 0, {"root.png"})},
                      {movement("m", 10, true, 0, {track("root", {key(0, 0, 0), key(9, 90, 0)}, 0.5f)})}));
    CCArmature* armature = CCArmature::create("dl");
    ASSERT_NE(armature, nullptr);
    armature->getAnimation()->play("m", 0);
    tick(armature, 2);
    // A delay of half a pass: the track runs half a pass ahead (progress 0.7, frame 6.3).
    EXPECT_NEAR(armature->getBone("root")->getWorldInfo()->x, 63, 1e-3);
    tick(armature, 4);
    // It wrapped on its own: progress 0.1 of its next pass.
    EXPECT_NEAR(armature->getBone("root")->getWorldInfo()->x, 9, 1e-3);
}

} // namespace
