/*
 * Pins down the two clocks behind the loop: the virtual one moves by exact amounts when told to,
 * the system one follows real time. Both offer an uptime that never runs backwards and a wall time
 * for the calendar.
 */
#include <gtest/gtest.h>

#include "loop/SystemClock.h"
#include "loop/VirtualClock.h"

using namespace cocos2d;

TEST(LoopClock, VirtualClockStartsAtTheFixedDateAndOnlyMovesWhenAdvanced)
{
    VirtualClock clock;
    EXPECT_EQ(clock.wallTime(), 1767225600.0); // 2026-01-01T00:00:00Z
    EXPECT_EQ(clock.uptime(), 0.0);
    EXPECT_EQ(clock.wallTime(), 1767225600.0);

    clock.advance(1.5);
    EXPECT_EQ(clock.uptime(), 1.5);
    EXPECT_EQ(clock.wallTime(), 1767225601.5);

    clock.advance(-3); // uptime never goes back
    EXPECT_EQ(clock.uptime(), 1.5);
}

TEST(LoopClock, FrameStepsAddUpWithoutDrift)
{
    VirtualClock clock(0);
    // 36000 steps of 1/60 s make 600 s, compared every 600 steps, so each 10 s. The comparison is
    // exact: a plain running sum of 1.0/60.0 would gather rounding error and fail.
    for (int i = 1; i <= 36000; ++i) {
        clock.advance(1.0 / 60.0);
        if (i % 600 == 0) {
            ASSERT_EQ(clock.uptime(), i / 60.0) << "after " << i << " steps";
        }
    }
    EXPECT_EQ(clock.uptime(), 600.0);
}

TEST(LoopClock, SettingTheWallTimeLeavesUptimeAlone)
{
    VirtualClock clock(1000);
    clock.advance(10);
    clock.setWallTime(5000); // the player moves the device date
    EXPECT_EQ(clock.wallTime(), 5000.0);
    EXPECT_EQ(clock.uptime(), 10.0);
    clock.advance(2);
    EXPECT_EQ(clock.wallTime(), 5002.0);
}

TEST(LoopClock, SystemClockIsMonotonicAndNearTheCalendar)
{
    SystemClock clock;
    double a = clock.uptime();
    double b = clock.uptime();
    EXPECT_GE(a, 0.0);
    // Two quick readings may be equal, hence GE and not GT.
    EXPECT_GE(b, a);
    EXPECT_GT(clock.wallTime(), 1.7e9); // after 2023
}
