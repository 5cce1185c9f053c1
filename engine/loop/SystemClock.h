#pragma once

#include <chrono>

#include "loop/Clock.h"

namespace cocos2d {

// The machine's clocks: the system calendar clock and the steady clock, the latter counted
// from the moment this object was made.
class SystemClock : public Clock {
public:
    SystemClock();
    double wallTime() const override;
    double uptime() const override;

private:
    std::chrono::steady_clock::time_point m_start;
};

} // namespace cocos2d
