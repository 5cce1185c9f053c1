// Armature playback: bone transforms at chosen frames against values worked out by hand,
// movement and frame event sequences, blending, speed, pausing and the handlers' freedom
// to play, clear or remove from inside a callback. No GL needed.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "armature_test_support.h"
#include "cocostudio/armature/animation/CCArmatureAnimation.h"
#include "nodes/CCNode.h"
#include "nodes/CCScene.h"

using namespace cocos2d;
using namespace cocos2d::extension;
using namespace armature_test;

namespace {

const float kPi = 3.14159265358979f;

// Two bones: "root" at (10, 20), "arm" its child at (30, 0) in the root's frame.
// "swing": root moves 40 to the right and turns 90 degrees clockwise, arm doubles its x
// scale, linearly over 20 frames. "ease": root x 0 -> 100 over 10 frames, quad ease-in.
std::string twoBoneFile()
{
    return armatureFile("duo", 1.0f,
                        {bone("root", "", 10, 20, 0, {"root.png"}), bone("arm", "root", 30, 0, 1, {"arm.png"})},
                        {movement("swing", 20, false, 0,
                                  {track("root", {key(0, 0, 0), key(20, 40, 0, kPi / 2, -kPi / 2)}),
                                   track("arm", {key(0, 0, 0), key(20, 0, 0, 0, 0, 2, 1)})}),
                         movement("ease", 10, false, 0,
                                  {track("root", {key(0, 0, 0, 0, 0, 1, 1, "\"twE\":4"), key(10, 100, 0)}),
                                   track("arm", {key(0, 0, 0), key(10, 0, 0)})}),
                         movement("idle", 10, true, 0, {track("root", {key(0, 0, 0), key(10, 0, 0)})})});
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
    EXPECT_EQ(armature->getAnimation()->getCurrentFrameIndex(), 10);
    // Frame 10: root moved 20 and turned 45 degrees; the arm's offset (30, 0) turns with it
    // (x' = 30 cos 45, y' = -30 sin 45) and its x scale is 1.5.
    const float c = std::cos(kPi / 4) * 30;
    expectWorld(root, 30, 20, 1, 1, kPi / 4, -kPi / 4);
    expectWorld(arm, 30 + c, 20 - c, 1.5f, 1, kPi / 4, -kPi / 4);
    CCAffineTransform m = arm->nodeToArmatureTransform();
    EXPECT_NEAR(m.a, 1.5f * std::cos(kPi / 4), 1e-4);
    EXPECT_NEAR(m.b, -1.5f * std::sin(kPi / 4), 1e-4);
    EXPECT_NEAR(m.tx, 30 + c, 1e-3);

    tick(armature, 10);
    // Frame 20, the end: root at 50 turned 90 degrees, arm straight below it.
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

struct Recorder : public CCObject {
    std::vector<std::string> log;
    void onMovement(CCArmature*, MovementEventType type, const char* id)
    {
        static const char* names[] = {"START", "COMPLETE", "LOOP_COMPLETE"};
        log.push_back(std::string(names[type]) + ":" + id);
    }
    void onFrame(CCBone* bone, const char* name, int origin, int current)
    {
        log.push_back(std::string("frame:") + bone->getName() + ":" + name + "@" + std::to_string(origin));
    }
};

std::vector<std::string> eventsOver(CCArmature* armature, int ticks, std::vector<int>* atTick = nullptr)
{
    Recorder recorder;
    armature->getAnimation()->setMovementEventCallFunc(&recorder, movementEvent_selector(Recorder::onMovement));
    armature->getAnimation()->setFrameEventCallFunc(&recorder, frameEvent_selector(Recorder::onFrame));
    for (int i = 1; i <= ticks; ++i) {
        size_t before = recorder.log.size();
        armature->update(1 / 60.f);
        if (atTick) {
            for (size_t k = before; k < recorder.log.size(); ++k) atTick->push_back(i);
        }
    }
    armature->getAnimation()->setMovementEventCallFunc(nullptr, nullptr);
    armature->getAnimation()->setFrameEventCallFunc(nullptr, nullptr);
    return recorder.log;
}

TEST_F(ArmatureAnimationTest, LoopingAndOneShotMovementsReportTheirEvents)
{
    CCArmature* armature = makeDuo();
    ASSERT_NE(armature, nullptr);

    struct Case {
        const char* movement;
        int durationTo;
        int loop;
        int ticks;
        std::vector<std::string> events;
        std::vector<int> ticksOfEvents;
    };
    const std::vector<Case> cases = {
        // One-shot of 10 frames: START on the first tick, COMPLETE when frame 10 is reached.
        {"ease", 0, -1, 35, {"START:ease", "COMPLETE:ease"}, {1, 10}},
        // A 6-frame blend first: START when it ends, COMPLETE 10 frames later.
        {"ease", 6, -1, 35, {"START:ease", "COMPLETE:ease"}, {6, 16}},
        // Looping: a LOOP_COMPLETE every 10 frames.
        {"idle",
         0,
         -1,
         35,
         {"START:idle", "LOOP_COMPLETE:idle", "LOOP_COMPLETE:idle", "LOOP_COMPLETE:idle"},
         {1, 10, 20, 30}},
        // The loop flag of play() overrides the file.
        {"idle", 0, 0, 35, {"START:idle", "COMPLETE:idle"}, {1, 10}},
        {"ease", 0, 1, 25, {"START:ease", "LOOP_COMPLETE:ease", "LOOP_COMPLETE:ease"}, {1, 10, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.movement) + " to=" + std::to_string(c.durationTo)
                     + " loop=" + std::to_string(c.loop));
        armature->getAnimation()->play(c.movement, c.durationTo, -1, c.loop);
        std::vector<int> at;
        EXPECT_EQ(eventsOver(armature, c.ticks, &at), c.events);
        EXPECT_EQ(at, c.ticksOfEvents);
    }
}

TEST_F(ArmatureAnimationTest, FrameEventsFireOncePerPassInOrderBeforeMovementEvents)
{
    addFrame("root.png", 20, 10);
    load("ev.ExportJson",
         armatureFile("ev", 1.0f, {bone("root", "", 0, 0, 0, {"root.png"})},
                      {movement("walk", 10, true, 0,
                                {track("root",
                                       {key(0, 0, 0, 0, 0, 1, 1, "\"evt\":\"step\""),
                                        key(5, 0, 0, 0, 0, 1, 1, "\"evt\":\"hit\""),
                                        key(10, 0, 0, 0, 0, 1, 1, "\"evt\":\"end\"")})})}));
    CCArmature* armature = CCArmature::create("ev");
    ASSERT_NE(armature, nullptr);
    armature->getAnimation()->play("walk", 0);
    std::vector<int> at;
    std::vector<std::string> log = eventsOver(armature, 15, &at);
    const std::vector<std::string> expected = {
        "frame:root:step@0",  "START:walk",        // tick 1
        "frame:root:hit@5",                        // tick 5
        "frame:root:end@10",  "frame:root:step@0", // tick 10: the pass ends, the next begins
        "LOOP_COMPLETE:walk", "frame:root:hit@5",  // tick 15
    };
    EXPECT_EQ(log, expected);
    EXPECT_EQ(at, (std::vector<int> {1, 1, 5, 10, 10, 10, 15}));

    // A big step passes several keys: each fires once, in order.
    armature->getAnimation()->play("walk", 0);
    Recorder recorder;
    armature->getAnimation()->setFrameEventCallFunc(&recorder, frameEvent_selector(Recorder::onFrame));
    armature->update(8 / 60.f);
    EXPECT_EQ(recorder.log, (std::vector<std::string> {"frame:root:step@0", "frame:root:hit@5"}));
    armature->getAnimation()->setFrameEventCallFunc(nullptr, nullptr);

    // Ignored frame events are not queued.
    armature->getAnimation()->setIgnoreFrameEvent(true);
    armature->getAnimation()->play("walk", 0);
    std::vector<std::string> quiet = eventsOver(armature, 5);
    EXPECT_EQ(quiet, (std::vector<std::string> {"START:walk"}));
}

TEST_F(ArmatureAnimationTest, BlendFromTheCurrentPoseWithDurationTo)
{
    addFrame("root.png", 20, 10);
    load("bl.ExportJson",
         armatureFile("bl", 1.0f, {bone("root", "", 10, 0, 0, {"root.png"})},
                      {movement("a", 10, true, 0, {track("root", {key(0, 0, 0), key(10, 0, 0)})}),
                       movement("b", 10, true, 0, {track("root", {key(0, 100, 0), key(10, 100, 0)})})}));
    CCArmature* armature = CCArmature::create("bl");
    ASSERT_NE(armature, nullptr);
    armature->getAnimation()->play("a", 0);
    tick(armature, 3);
    EXPECT_NEAR(armature->getBone("root")->getWorldInfo()->x, 10, 1e-4);

    std::vector<int> at;
    armature->getAnimation()->play("b", 10);
    EXPECT_NEAR(armature->getBone("root")->getWorldInfo()->x, 10, 1e-4); // the blend starts where a was
    Recorder recorder;
    armature->getAnimation()->setMovementEventCallFunc(&recorder, movementEvent_selector(Recorder::onMovement));
    tick(armature, 5);
    // Half way through the blend: sin(pi/4) of the way from 0 to 100.
    EXPECT_NEAR(armature->getBone("root")->getWorldInfo()->x, 10 + 100 * std::sin(kPi / 4), 1e-3);
    EXPECT_TRUE(recorder.log.empty());
    tick(armature, 5);
    EXPECT_NEAR(armature->getBone("root")->getWorldInfo()->x, 110, 1e-4);
    EXPECT_EQ(recorder.log, (std::vector<std::string> {"START:b"}));
    armature->getAnimation()->setMovementEventCallFunc(nullptr, nullptr);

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
                     {movement("run", 20, false, 0, {track("root", {key(0, 0, 0), key(20, 200, 0)})}),
                      movement("slow", 20, false, 0, {track("root", {key(0, 0, 0), key(20, 200, 0)})}, "\"sc\":0.5")}));
    CCArmature* armature = CCArmature::create("sp");
    ASSERT_NE(armature, nullptr);
    CCArmatureAnimation* animation = armature->getAnimation();

    animation->setSpeedScale(2);
    animation->play("run", 0);
    tick(armature, 5);
    EXPECT_NEAR(armature->getBone("root")->getWorldInfo()->x, 100, 1e-3); // frame 10 of 20
    EXPECT_FLOAT_EQ(animation->getSpeedScale(), 2);
    tick(armature, 5);
    EXPECT_TRUE(animation->isComplete());

    // The movement's own sc = 0.5 cancels a speed of 2.
    animation->play("slow", 0);
    tick(armature, 5);
    EXPECT_NEAR(armature->getBone("root")->getWorldInfo()->x, 50, 1e-3);
    EXPECT_FLOAT_EQ(animation->getSpeedScale(), 2);

    // A changed speed applies from the next tick.
    animation->setSpeedScale(4);
    tick(armature, 1);
    EXPECT_NEAR(armature->getBone("root")->getWorldInfo()->x, 70, 1e-3);

    // A tick longer than a second (a stall) is skipped.
    armature->update(1.5f);
    EXPECT_NEAR(armature->getBone("root")->getWorldInfo()->x, 70, 1e-3);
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

    animation->gotoAndPause(20);
    EXPECT_NEAR(armature->getBone("root")->getWorldInfo()->x, 50, 1e-3);
    tick(armature, 3);
    EXPECT_NEAR(armature->getBone("root")->getWorldInfo()->x, 50, 1e-3);
    animation->gotoAndPlay(5);
    tick(armature, 5);
    EXPECT_NEAR(armature->getBone("root")->getWorldInfo()->x, 30, 1e-3);

    animation->stop();
    EXPECT_FALSE(animation->isPlaying());
    tick(armature, 5);
    EXPECT_NEAR(armature->getBone("root")->getWorldInfo()->x, 30, 1e-3);
}

TEST_F(ArmatureAnimationTest, MovementListPlaysInTurn)
{
    CCArmature* armature = makeDuo();
    ASSERT_NE(armature, nullptr);
    armature->getAnimation()->playWithNames({"ease", "swing"}, 0, false);
    std::vector<int> at;
    std::vector<std::string> log = eventsOver(armature, 40, &at);
    EXPECT_EQ(log, (std::vector<std::string> {"START:ease", "COMPLETE:ease", "START:swing", "COMPLETE:swing"}));
    EXPECT_EQ(at, (std::vector<int> {1, 10, 11, 30}));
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
                      {movement("m", 10, true, 0, {track("root", {key(0, 0, 0), key(10, 100, 0)}, 0.5f)})}));
    CCArmature* armature = CCArmature::create("dl");
    ASSERT_NE(armature, nullptr);
    armature->getAnimation()->play("m", 0);
    tick(armature, 2);
    // A delay of half a pass: the track runs half a pass ahead.
    EXPECT_NEAR(armature->getBone("root")->getWorldInfo()->x, 70, 1e-3);
    tick(armature, 4);
    EXPECT_NEAR(armature->getBone("root")->getWorldInfo()->x, 10, 1e-3);
}

} // namespace
