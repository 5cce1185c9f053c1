#include <gtest/gtest.h>

#include <vector>

#include "base/CCAutoreleasePool.h"
#include "director/CCDirector.h"
#include "nodes/CCNode.h"
#include "nodes/CCScene.h"
#include "scheduler/CCScheduler.h"

using namespace cocos2d;

namespace {

class Recorder : public CCNode {
public:
    static Recorder* create()
    {
        auto* r = new Recorder();
        r->init();
        r->autorelease();
        return r;
    }
    void tick(float dt) { ticks.push_back(dt); }
    void once(float dt) { onceCount++; }
    void selfRemove(float dt)
    {
        ++selfRemoveCount;
        unschedule(schedule_selector(Recorder::selfRemove));
        unschedule(schedule_selector(Recorder::tick));
    }
    void update(float dt) override { updates.push_back(dt); }
    std::vector<float> ticks;
    std::vector<float> updates;
    int onceCount = 0;
    int selfRemoveCount = 0;
};

class SchedulerTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        CCPoolManager::sharedPoolManager()->pop();
        CCDirector::purgeSharedDirector();
    }
    CCScheduler* scheduler() { return CCDirector::sharedDirector()->getScheduler(); }
    void step(int frames, float dt = 0.1f)
    {
        for (int i = 0; i < frames; ++i) scheduler()->update(dt);
    }
};

TEST_F(SchedulerTest, IntervalTimerSkipsFirstFrameThenFiresEveryInterval)
{
    Recorder* r = Recorder::create();
    r->onEnter();
    r->schedule(schedule_selector(Recorder::tick), 0.25f);
    step(1); // starts the timer
    step(2); // 0.2 s
    EXPECT_TRUE(r->ticks.empty());
    step(1); // 0.3 s
    ASSERT_EQ(r->ticks.size(), 1u);
    EXPECT_NEAR(r->ticks[0], 0.3f, 1e-5);
    step(3);
    EXPECT_EQ(r->ticks.size(), 2u);
    r->onExit();
    r->cleanup();
}

TEST_F(SchedulerTest, RepeatAndDelayCountFiresAndThenUnschedule)
{
    struct Case {
        unsigned int repeat;
        float delay;
        int frames;
        size_t expectedFires;
    };
    const Case cases[] = {
        {0, 0.5f, 10, 1},  // scheduleOnce
        {2, 0.0f, 20, 3},  // repeat 2 = three fires
        {1, 0.3f, 20, 2},  // delay then one repeat
    };
    for (const Case& c : cases) {
        Recorder* r = Recorder::create();
        r->onEnter();
        r->schedule(schedule_selector(Recorder::tick), 0.2f, c.repeat, c.delay);
        step(c.frames);
        EXPECT_EQ(r->ticks.size(), c.expectedFires) << "repeat " << c.repeat << " delay " << c.delay;
        EXPECT_FALSE(r->isScheduled(schedule_selector(Recorder::tick)));
        r->onExit();
    }
}

TEST_F(SchedulerTest, NodeOffTheRunningSceneIsPausedUntilEnter)
{
    Recorder* r = Recorder::create();
    r->scheduleUpdate();
    r->schedule(schedule_selector(Recorder::tick));
    step(3);
    EXPECT_TRUE(r->updates.empty());
    EXPECT_TRUE(r->ticks.empty());

    r->onEnter();
    step(3);
    EXPECT_EQ(r->updates.size(), 3u);
    EXPECT_EQ(r->ticks.size(), 2u); // first frame starts the timer

    r->onExit();
    step(3);
    EXPECT_EQ(r->updates.size(), 3u);
    r->onEnter();
    step(1);
    EXPECT_EQ(r->updates.size(), 4u);
    r->onExit();
    r->cleanup();
}

TEST_F(SchedulerTest, UpdatePriorityOrderThenArrival)
{
    std::vector<int> order;
    struct Prio : public CCObject {
        std::vector<int>* order;
        int id;
        void update(float) override { order->push_back(id); }
    };
    Prio a, b, c, d;
    a.order = b.order = c.order = d.order = &order;
    a.id = 1;
    b.id = 2;
    c.id = 3;
    d.id = 4;
    scheduler()->scheduleUpdateForTarget(&a, 5, false);
    scheduler()->scheduleUpdateForTarget(&b, -1, false);
    scheduler()->scheduleUpdateForTarget(&c, 5, false);
    scheduler()->scheduleUpdateForTarget(&d, 0, false);
    step(1);
    EXPECT_EQ(order, (std::vector<int>{2, 4, 1, 3}));
    for (CCObject* o : {(CCObject*)&a, (CCObject*)&b, (CCObject*)&c, (CCObject*)&d}) {
        scheduler()->unscheduleAllForTarget(o);
    }
}

TEST_F(SchedulerTest, UnscheduleFromInsideCallbackIsSafe)
{
    Recorder* r = Recorder::create();
    r->onEnter();
    r->schedule(schedule_selector(Recorder::selfRemove));
    r->schedule(schedule_selector(Recorder::tick));
    step(5);
    EXPECT_EQ(r->selfRemoveCount, 1);
    EXPECT_TRUE(r->ticks.empty());
    r->onExit();
}

TEST_F(SchedulerTest, PauseAllTargetsAndResume)
{
    Recorder* r = Recorder::create();
    r->onEnter();
    r->scheduleUpdate();
    CCSet* paused = scheduler()->pauseAllTargets();
    paused->retain();
    step(2);
    EXPECT_TRUE(r->updates.empty());
    scheduler()->resumeTargets(paused);
    paused->release();
    step(2);
    EXPECT_EQ(r->updates.size(), 2u);
    r->onExit();
    r->cleanup();
}

} // namespace
