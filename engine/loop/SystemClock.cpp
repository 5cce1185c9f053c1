/*
 * Reads calendar time from the system clock, which can be set back, and elapsed time from the
 * steady clock, which cannot.
 */
#include "loop/SystemClock.h"

namespace cocos2d {

SystemClock::SystemClock() : m_start(std::chrono::steady_clock::now()) {}

double SystemClock::wallTime() const
{
    auto since = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration<double>(since).count();
}

double SystemClock::uptime() const
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
}

} // namespace cocos2d
