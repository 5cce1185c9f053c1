#pragma once

namespace cocos2d {

// Where time comes from. Services that wait, time out or stamp records take a Clock so
// tests and headless runs can drive time without sleeping.
//   wallTime(): seconds since 1970-01-01T00:00:00Z (may jump when the user changes the clock)
//   uptime():   monotonic seconds since an arbitrary start; use it for intervals
class Clock {
public:
    virtual ~Clock() = default;
    virtual double wallTime() const = 0;
    virtual double uptime() const = 0;
};

} // namespace cocos2d
