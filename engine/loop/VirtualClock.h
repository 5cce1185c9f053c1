#pragma once

#include <atomic>
#include <cstdint>

#include "loop/Clock.h"

namespace cocos2d {

// A clock that only moves when told to. Headless runs and tests start it at a fixed date so
// runs are reproducible. Time is counted in integer ticks of 1/3,000,000,000 s, so frame
// steps of 1/60 s (and whole milliseconds) add up without rounding drift: after n steps of
// 1/60, uptime() == n / 60.0 exactly. Reads are safe from any thread; advance from one.
class VirtualClock : public Clock {
public:
    // 2026-01-01T00:00:00Z
    static constexpr double kDefaultStartTime = 1767225600.0;

    explicit VirtualClock(double startWallTime = kDefaultStartTime);

    double wallTime() const override;
    double uptime() const override;

    // Moves both clocks forward; negative values are ignored (uptime is monotonic).
    void advance(double seconds);
    // Sets the calendar clock without touching uptime, like a user changing the device date.
    void setWallTime(double seconds);

private:
    static constexpr double kTicksPerSecond = 3e9;
    std::atomic<int64_t> m_ticks {0};
    std::atomic<double> m_wallOffset;
};

} // namespace cocos2d
