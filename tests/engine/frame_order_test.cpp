// The frame in which work started from inside a frame takes effect: actions and timers
// started from callbacks, update selectors scheduled during the update walk, nodes entered
// from another node's onEnter, the scheduler's hold on its targets, and the delta after a
// resume. The game's timing (walk chains, timers armed by timers) is built on these.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "actions/CCActionInstant.h"
#include "actions/CCActionInterval.h"
#include "base/CCAutoreleasePool.h"
#include "director/CCDirector.h"
#include "loop/VirtualClock.h"
#include "nodes/CCNode.h"
#include "nodes/CCScene.h"
#include "scheduler/CCScheduler.h"

using namespace cocos2d;

namespace {

constexpr float kFrame = 1 / 60.f;

// Frame 1 is the first frame after SetUp; the scene is running by then.
class FrameOrderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_director = CCDirector::sharedDirector();
        m_scene = CCScene::create();
        m_director->runWithScene(m_scene);
        m_director->mainLoop(0);
        CCPoolManager::sharedPoolManager()->pop();
    }
    void TearDown() override
    {
        CCDirector::purgeSharedDirector();
        CCPoolManager::sharedPoolManager()->pop();
    }
    void frame()
    {
        ++m_frame;
        m_director->mainLoop(kFrame);
        CCPoolManager::sharedPoolManager()->pop();
    }
    template <class Node = CCNode>
    Node* add()
    {
        Node* node = Node::create();
        m_scene->addChild(node);
        return node;
    }
    CCScheduler* scheduler() { return m_director->getScheduler(); }

    CCDirector* m_director = nullptr;
    CCScene* m_scene = nullptr;
    int m_frame = 0;
};

// Records in which frame its selectors and update ran.
class Probe : public CCNode {
public:
    static Probe* create()
    {
        auto* probe = new Probe();
        probe->init();
        probe->autorelease();
        return probe;
    }
    void arm(float)
    {
        if (onArm) onArm();
    }
    void fire(float) { fired.push_back(*frame); }
    void update(float) override
    {
        updated.push_back(*frame);
        if (onUpdate) {
            auto once = std::move(onUpdate);
            onUpdate = nullptr;
            once();
        }
    }
    const int* frame = nullptr;
    std::function<void()> onArm;
    std::function<void()> onUpdate;
    std::vector<int> fired;
    std::vector<int> updated;
};

enum class Where { CallersNode, NodeWalkedAfter, NodeWalkedBefore, NewNode };

struct StartCase {
    const char* name;
    Where where;
    int expectedFrame;
};

// Four nodes in walk order: one that already has work, the caller, one that gets work after
// the caller's, and one with none; a case picks which one the caller starts work on.
template <class Node>
struct Cast {
    Node* before;
    Node* caller;
    Node* after;
    Node* fresh;
    Node* pick(Where where) const
    {
        switch (where) {
        case Where::CallersNode: return caller;
        case Where::NodeWalkedAfter: return after;
        case Where::NodeWalkedBefore: return before;
        case Where::NewNode: break;
        }
        return fresh;
    }
};

TEST_F(FrameOrderTest, ActionStartedFromACallbackStepsInTheSameWalkWhenItsNodeComesLater)
{
    // A sequence of a two-frame delay and a call: the call runs in frame 3 and starts a
    // move there. The move's first step is its zero-time start, so it first moves one frame
    // after that step.
    const StartCase cases[] = {
        {"on the caller's own node", Where::CallersNode, 4},
        {"on a node whose actions run after the caller's", Where::NodeWalkedAfter, 4},
        {"on a node with no actions yet", Where::NewNode, 4},
        {"on a node whose actions already ran this frame", Where::NodeWalkedBefore, 5},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.name);
        Cast<CCNode> cast {add(), add(), add(), add()};
        cast.before->runAction(CCRepeatForever::create(CCDelayTime::create(1)));
        CCNode* mover = cast.pick(c.where);
        cast.caller->runAction(CCSequence::create(
            CCDelayTime::create(2 * kFrame),
            CCCallFunc::create([mover] { mover->runAction(CCMoveBy::create(1, CCPoint(60, 0))); }), nullptr));
        cast.after->runAction(CCRepeatForever::create(CCDelayTime::create(1)));

        m_frame = 0;
        int firstMove = 0;
        while (!firstMove && m_frame < 10) {
            frame();
            if (mover->getPositionX() != 0) firstMove = m_frame;
        }
        EXPECT_EQ(firstMove, c.expectedFrame);
        EXPECT_NEAR(mover->getPositionX(), 1, 1e-3); // one frame's worth of a 60-point second
        m_scene->removeAllChildren();
    }
}

TEST_F(FrameOrderTest, TimerArmedFromATimerStartsCountingInTheSameWalkWhenItsTargetComesLater)
{
    // The arming timer fires in frame 3 and arms scheduleOnce(0.05): counting starts at the
    // timer's first step, so it fires three frames after the walk that first reaches it.
    const StartCase cases[] = {
        {"on the arming node itself", Where::CallersNode, 6},
        {"on a node whose timers run after the arming node's", Where::NodeWalkedAfter, 6},
        {"on a node with no timers yet", Where::NewNode, 6},
        {"on a node whose timers already ran this frame", Where::NodeWalkedBefore, 7},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.name);
        Cast<Probe> cast {add<Probe>(), add<Probe>(), add<Probe>(), add<Probe>()};
        cast.before->schedule(schedule_selector(Probe::arm), 1);
        Probe* target = cast.pick(c.where);
        target->frame = &m_frame;
        cast.caller->onArm = [target] { target->scheduleOnce(schedule_selector(Probe::fire), 0.05f); };
        cast.caller->scheduleOnce(schedule_selector(Probe::arm), 2 * kFrame);
        cast.after->schedule(schedule_selector(Probe::arm), 1);

        m_frame = 0;
        for (int i = 0; i < 10; ++i) frame();
        EXPECT_EQ(target->fired, (std::vector<int> {c.expectedFrame}));
        m_scene->removeAllChildren();
    }
}

TEST_F(FrameOrderTest, UpdateScheduledDuringTheWalkRunsWhenItLandsAfterTheCallerAndTheCallerIsNotLast)
{
    struct Case {
        const char* name;
        int schedulingNode; // 0 or 1 of two priority-0 updates
        int newPriority;
        int expectedFirstUpdate;
    };
    const Case cases[] = {
        {"behind a caller that is not the last of its group", 0, 0, 1},
        {"behind the last of the group", 1, 0, 2},
        {"into a group walked later", 1, 5, 1},
        {"into a group already walked", 0, -5, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Probe* first = add<Probe>();
        Probe* second = add<Probe>();
        Probe* late = add<Probe>();
        for (Probe* p : {first, second, late}) p->frame = &m_frame;
        first->scheduleUpdate();
        second->scheduleUpdate();
        (c.schedulingNode == 0 ? first : second)->onUpdate
            = [late, &c] { late->scheduleUpdateWithPriority(c.newPriority); };
        m_frame = 0;
        frame();
        frame();
        ASSERT_FALSE(late->updated.empty());
        EXPECT_EQ(late->updated.front(), c.expectedFirstUpdate);
        m_scene->removeAllChildren();
    }
}

class Counted : public CCNode {
public:
    static Counted* create(int* alive)
    {
        auto* node = new Counted();
        node->init();
        node->m_alive = alive;
        ++*alive;
        node->autorelease();
        return node;
    }
    ~Counted() override { --*m_alive; }
    void tick(float) { ++ticks; }
    int ticks = 0;

private:
    int* m_alive = nullptr;
};

TEST_F(FrameOrderTest, SchedulerHoldsItsTargetsUntilTheyAreUnscheduled)
{
    int alive = 0;

    // Autoreleased and owned by nobody else: the timer keeps it.
    Counted* loose = Counted::create(&alive);
    scheduler()->scheduleSelector(schedule_selector(Counted::tick), loose, 0, false);
    CCPoolManager::sharedPoolManager()->pop();
    frame();
    frame();
    EXPECT_EQ(loose->ticks, 1);
    scheduler()->unscheduleAllForTarget(loose);
    EXPECT_EQ(alive, 0);

    // An update selector alone holds it too, until unscheduled from its own update.
    struct SelfDropping : public CCObject {
        int* alive;
        void update(float) override { CCDirector::sharedDirector()->getScheduler()->unscheduleUpdateForTarget(this); }
        ~SelfDropping() override { --*alive; }
    };
    auto* dropping = new SelfDropping();
    dropping->alive = &alive;
    ++alive;
    scheduler()->scheduleUpdateForTarget(dropping, 0, false);
    dropping->release();
    EXPECT_EQ(alive, 1);
    frame();
    EXPECT_EQ(alive, 0);

    // Removed without cleanup and released by its owner: kept (paused), not left dangling;
    // cleanup lets it go.
    Counted* node = Counted::create(&alive);
    node->retain();
    m_scene->addChild(node);
    node->schedule(schedule_selector(Counted::tick));
    node->scheduleUpdate();
    node->removeFromParentAndCleanup(false);
    node->release();
    frame();
    EXPECT_EQ(alive, 1);
    EXPECT_EQ(node->ticks, 0);
    node->cleanup();
    EXPECT_EQ(alive, 0);

    // Removed with cleanup: unscheduled, so nothing holds it.
    Counted* child = Counted::create(&alive);
    m_scene->addChild(child);
    child->schedule(schedule_selector(Counted::tick));
    child->removeFromParentAndCleanup(true);
    CCPoolManager::sharedPoolManager()->pop();
    EXPECT_EQ(alive, 0);
}

// A node that, from its own onEnter, adds a sibling to its parent.
class SiblingAdder : public CCNode {
public:
    static SiblingAdder* create()
    {
        auto* node = new SiblingAdder();
        node->init();
        node->autorelease();
        return node;
    }
    void onEnter() override
    {
        parentRunning = getParent()->isRunning();
        if (sibling) getParent()->addChild(sibling);
        CCNode::onEnter();
    }
    CCNode* sibling = nullptr;
    bool parentRunning = false;
};

class EnterCounter : public Probe {
public:
    static EnterCounter* create()
    {
        auto* node = new EnterCounter();
        node->init();
        node->autorelease();
        return node;
    }
    void onEnter() override
    {
        ++enters;
        Probe::onEnter();
    }
    int enters = 0;
};

TEST_F(FrameOrderTest, SiblingAddedFromAChildsOnEnterIsEnteredOnce)
{
    CCNode* parent = CCNode::create();
    auto* adder = SiblingAdder::create();
    auto* sibling = EnterCounter::create();
    sibling->frame = &m_frame;
    sibling->scheduleUpdate(); // paused until it enters
    sibling->runAction(CCMoveBy::create(1, CCPoint(60, 0)));
    adder->sibling = sibling;
    parent->addChild(adder);

    m_scene->addChild(parent);
    EXPECT_TRUE(adder->parentRunning);
    EXPECT_TRUE(sibling->isRunning());
    EXPECT_EQ(sibling->enters, 1);
    m_frame = 0;
    frame();
    frame();
    EXPECT_EQ(sibling->updated, (std::vector<int> {1, 2}));
    EXPECT_GT(sibling->getPositionX(), 0);
}

TEST_F(FrameOrderTest, SchedulingAnUpdateAgainKeepsItsPausedStateAndPriority)
{
    Probe* probe = add<Probe>();
    probe->frame = &m_frame;
    probe->scheduleUpdate();
    probe->pauseSchedulerAndActions();
    probe->scheduleUpdate();
    m_frame = 0;
    frame();
    EXPECT_TRUE(probe->updated.empty());
    probe->resumeSchedulerAndActions();
    frame();
    EXPECT_EQ(probe->updated, (std::vector<int> {2}));

    // Unscheduled and scheduled again in one walk: kept in its place.
    Probe* other = add<Probe>();
    other->frame = &m_frame;
    other->scheduleUpdate();
    probe->onUpdate = [other] {
        other->unscheduleUpdate();
        other->scheduleUpdate();
    };
    frame();
    frame();
    EXPECT_EQ(other->updated, (std::vector<int> {3, 4}));
}

TEST_F(FrameOrderTest, FirstDeltaAfterAResumeIsTheTimeSinceTheResume)
{
    VirtualClock clock;
    m_director->setClock(&clock);
    struct Case {
        const char* name;
        double resumedBeforeTheFrame;
    };
    const Case cases[] = {
        {"resumed within the frame, before its update", 0},
        {"resumed half a frame earlier", kFrame / 2},
        {"resumed between frames", kFrame},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_director->pause();
        for (int i = 0; i < 3; ++i) {
            clock.advance(kFrame);
            m_director->mainLoop(kFrame);
        }
        clock.advance(kFrame - c.resumedBeforeTheFrame);
        m_director->resume();
        clock.advance(c.resumedBeforeTheFrame);
        m_director->mainLoop(kFrame);
        EXPECT_NEAR(m_director->getDeltaTime(), c.resumedBeforeTheFrame, 1e-6);
        clock.advance(kFrame);
        m_director->mainLoop(kFrame);
        EXPECT_NEAR(m_director->getDeltaTime(), kFrame, 1e-6);
    }
    m_director->setClock(nullptr);
}

} // namespace
