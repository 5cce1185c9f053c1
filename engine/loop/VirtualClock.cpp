/*
 * Derives both readings from one tick counter, calendar time being the elapsed seconds plus an
 * offset.
 */
#include "loop/VirtualClock.h"

#include <cmath>

namespace cocos2d {

VirtualClock::VirtualClock(double startWallTime) : m_wallOffset(startWallTime) {}

double VirtualClock::wallTime() const { return m_wallOffset.load() + uptime(); }

double VirtualClock::uptime() const { return (double)m_ticks.load() / kTicksPerSecond; }

void VirtualClock::advance(double seconds)
{
    // Written as a negated test so that NaN is turned away as well.
    if (!(seconds > 0)) return;
    m_ticks.fetch_add((int64_t)std::llround(seconds * kTicksPerSecond));
}

void VirtualClock::setWallTime(double seconds) { m_wallOffset.store(seconds - uptime()); }

} // namespace cocos2d
