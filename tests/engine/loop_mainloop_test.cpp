#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "base/CCAutoreleasePool.h"
#include "base/CCString.h"
#include "director/CCDirector.h"
#include "loop/MainLoop.h"
#include "loop/ScriptedInputSource.h"
#include "loop/SystemClock.h"
#include "loop/VirtualClock.h"
#include "scheduler/CCScheduler.h"

using namespace cocos2d;

namespace {

// A loop without the director: tasks, timers, time and input only.
struct LoopOnly {
    VirtualClock clock;
    MainLoop loop {clock};
    LoopOnly() { loop.setDirectorEnabled(false); }
    void frames(int n)
    {
        for (int i = 0; i < n; ++i) loop.runFrame();
    }
};

class Ticker : public CCObject {
public:
    int ticks = 0;
    void update(float dt) override { ++ticks; }
};

} // namespace

TEST(LoopMainLoop, HeadlessFramesAdvanceTheVirtualClockByExactlyOneSixtieth)
{
    LoopOnly t;
    EXPECT_TRUE(t.loop.isHeadless());
    for (int i = 1; i <= 600; ++i) {
        t.loop.runFrame();
        ASSERT_EQ(t.clock.uptime(), i / 60.0);
        ASSERT_EQ(t.loop.lastDeltaTime(), 1.0 / 60.0);
    }
    EXPECT_EQ(t.loop.frameCount(), 600u);
    EXPECT_EQ(t.clock.uptime(), 10.0);
}

TEST(LoopMainLoop, TasksRunInPostOrderAndTasksPostedByTasksWaitAFrame)
{
    LoopOnly t;
    std::vector<std::string> log;
    t.loop.post([&] { log.push_back("a"); });
    t.loop.post([&] {
        log.push_back("b");
        t.loop.post([&] { log.push_back("c"); });
    });
    t.frames(1);
    EXPECT_EQ(log, (std::vector<std::string> {"a", "b"}));
    t.frames(1);
    EXPECT_EQ(log, (std::vector<std::string> {"a", "b", "c"}));
    EXPECT_EQ(t.loop.pendingTaskCount(), 0u);
}

TEST(LoopMainLoop, DelayedTimersFireInDueOrderOnTheRightFrame)
{
    LoopOnly t;
    std::vector<std::pair<std::string, unsigned long>> log;
    auto note = [&](const char* name) { return [&, name] { log.emplace_back(name, t.loop.frameCount()); }; };
    t.loop.postDelayed(0.5, note("half"));      // due at 30/60
    t.loop.postDelayed(0.1, note("tenth"));     // 6/60
    t.loop.postDelayed(0.1, note("tenth-too")); // same due time: order of posting
    t.loop.postDelayed(0, note("now"));
    t.loop.post(note("task")); // tasks come before timers in a frame
    MainLoop::TimerId cancelled = t.loop.postDelayed(0.2, note("cancelled"));
    EXPECT_TRUE(t.loop.cancel(cancelled));
    EXPECT_FALSE(t.loop.cancel(cancelled));

    t.frames(40);
    using L = std::vector<std::pair<std::string, unsigned long>>;
    EXPECT_EQ(log, (L {{"task", 1}, {"now", 1}, {"tenth", 6}, {"tenth-too", 6}, {"half", 30}}));
    EXPECT_EQ(t.loop.pendingTimerCount(), 0u);
}

TEST(LoopMainLoop, RepeatingTimerRunsUntilCancelledEvenFromItself)
{
    LoopOnly t;
    std::vector<unsigned long> frames;
    MainLoop::TimerId id = 0;
    id = t.loop.scheduleRepeating(0.25, [&] {
        frames.push_back(t.loop.frameCount());
        if (frames.size() == 3) t.loop.cancel(id);
    });
    t.frames(120);
    EXPECT_EQ(frames, (std::vector<unsigned long> {15, 30, 45}));
    EXPECT_EQ(t.loop.scheduleRepeating(0, [] {}), 0u); // a zero interval would spin
}

// A frame that comes late (a busy machine) runs a repeating timer once, and the timer keeps
// its beat: its next run is the next beat of the interval, not an interval after the late
// frame, and the runs it missed are not made up in a burst.
TEST(LoopMainLoop, ALateRepeatingTimerRunsOnceAndKeepsItsBeat)
{
    struct Case {
        const char* name;
        int stallBeforeFrame; // the clock jumps by `stall` before this frame
        double stall;
        std::vector<unsigned long> frames;
    };
    // Interval 0.1 s = 6 frames. A stall of 0.25 s before frame 13: that frame runs at
    // 0.4667 s (beats 0.3 and 0.4 missed: one run), the next beats are 0.5 s (frame 15) and
    // 0.6 s (frame 21).
    const Case cases[] = {
        {"no stall", 0, 0.0, {6, 12, 18, 24}},
        {"a stall of two and a half intervals", 13, 0.25, {6, 12, 13, 15, 21}},
        {"a stall of one and a half intervals", 13, 0.15, {6, 12, 13, 15, 21}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoopOnly t;
        std::vector<unsigned long> frames;
        t.loop.scheduleRepeating(0.1, [&] { frames.push_back(t.loop.frameCount()); });
        for (int frame = 1; frames.size() < c.frames.size() && frame < 60; ++frame) {
            if (frame == c.stallBeforeFrame) t.clock.advance(c.stall);
            t.loop.runFrame();
        }
        EXPECT_EQ(frames, c.frames);
    }
}

// In real time a timer due before the next frame wakes the loop: the paused director's four
// frames a second must not hold back what the timers drive.
TEST(LoopMainLoop, ARealTimeLoopWakesForItsTimersBetweenSlowFrames)
{
    SystemClock clock;
    MainLoop loop(clock);
    loop.setDirectorEnabled(false);
    loop.setAnimationInterval(0.25);
    int runs = 0;
    loop.scheduleRepeating(0.02, [&] { ++runs; });
    loop.postDelayed(0.6, [&] { loop.quit(); });
    loop.run();
    // 30 beats in 0.6 s; at one run a frame there would be three. Generous for a busy machine.
    EXPECT_GE(runs, 12) << "frames: " << loop.frameCount();
}

TEST(LoopMainLoop, PostFromAnotherThreadArrivesOnTheNextFrame)
{
    LoopOnly t;
    std::atomic<int> ranOn {-1};
    std::thread::id mainId = std::this_thread::get_id();
    std::atomic<bool> onMain {false};
    std::thread worker([&] {
        t.loop.post([&] {
            ranOn = (int)t.loop.frameCount();
            onMain = std::this_thread::get_id() == mainId;
        });
    });
    worker.join();
    EXPECT_EQ(ranOn.load(), -1); // nothing runs outside a frame
    t.frames(1);
    EXPECT_EQ(ranOn.load(), 1);
    EXPECT_TRUE(onMain.load());
}

TEST(LoopMainLoop, ManyThreadsPostingLoseNothing)
{
    LoopOnly t;
    int count = 0;
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back([&] {
            for (int j = 0; j < 500; ++j) t.loop.post([&] { ++count; });
        });
    }
    for (std::thread& th : threads) th.join();
    t.frames(1);
    EXPECT_EQ(count, 2000);
}

TEST(LoopMainLoop, LifeCycleEventsReachTheHooksAndQuitEndsTheRun)
{
    LoopOnly t;
    ScriptedInputSource input;
    t.loop.setInputSource(&input);
    std::vector<std::string> log;
    auto note
        = [&](const char* name) { return [&, name] { log.push_back(name + std::to_string(t.loop.frameCount())); }; };
    t.loop.onResignActive = note("resign");
    t.loop.onBecomeActive = note("active");
    t.loop.onEnterBackground = note("background");
    t.loop.onEnterForeground = note("foreground");
    t.loop.onMemoryWarning = note("memory");
    t.loop.onQuit = note("quit");
    InputScript script;
    ASSERT_TRUE(script.parse("2 resign\n3 background\n4 memory\n5 foreground\n5 active\n8 quit\n"));
    input.addScript(script);

    EXPECT_EQ(t.loop.run(), 0);
    EXPECT_EQ(t.loop.frameCount(), 8u);
    EXPECT_EQ(log, (std::vector<std::string> {"resign2", "background3", "memory4", "foreground5", "active5", "quit8"}));
}

TEST(LoopMainLoop, FrameLimitEndsTheRunAndAutoreleasedObjectsDieEachFrame)
{
    LoopOnly t;
    t.loop.setFrameLimit(5);
    CCString* kept = nullptr;
    t.loop.post([&] {
        kept = CCString::create("x");
        kept->retain();
    });
    std::vector<unsigned long> drawn;
    t.loop.onFrameDrawn = [&](unsigned long f) { drawn.push_back(f); };
    EXPECT_EQ(t.loop.run(), 0);
    EXPECT_EQ(t.loop.frameCount(), 5u);
    EXPECT_EQ(drawn, (std::vector<unsigned long> {1, 2, 3, 4, 5}));
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->retainCount(), 1u); // the pool let go of it at the end of frame 1
    kept->release();
}

TEST(LoopMainLoop, TasksAndTimersRunWhileTheDirectorIsPausedButTheSchedulerDoesNot)
{
    CCDirector::purgeSharedDirector();
    VirtualClock clock;
    MainLoop loop(clock); // with the director, no GL view
    CCDirector* director = CCDirector::sharedDirector();
    Ticker ticker;
    director->getScheduler()->scheduleUpdateForTarget(&ticker, 0, false);

    loop.runFrame();
    int ticksBeforePause = ticker.ticks;
    EXPECT_GE(ticksBeforePause, 1);

    director->pause();
    std::vector<std::string> log;
    loop.post([&] { log.push_back("task"); });
    loop.postDelayed(0.05, [&] { log.push_back("timer"); });
    for (int i = 0; i < 10; ++i) loop.runFrame();
    EXPECT_EQ(log, (std::vector<std::string> {"task", "timer"}));
    EXPECT_EQ(ticker.ticks, ticksBeforePause);
    EXPECT_TRUE(director->isPaused());

    director->resume();
    loop.runFrame();
    EXPECT_GT(ticker.ticks, ticksBeforePause);

    director->getScheduler()->unscheduleAllForTarget(&ticker);
    CCDirector::purgeSharedDirector();
}

TEST(LoopMainLoop, DirectorEndStopsTheLoop)
{
    CCDirector::purgeSharedDirector();
    VirtualClock clock;
    MainLoop loop(clock);
    loop.postDelayed(0.1, [] { CCDirector::sharedDirector()->end(); });
    EXPECT_EQ(loop.run(), 0);
    EXPECT_EQ(loop.frameCount(), 6u);
    CCDirector::purgeSharedDirector();
}
