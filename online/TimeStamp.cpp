#include "online/TimeStamp.h"

#include <cmath>

#include "core/PKDeviceClock.h"
#include "loop/Clock.h"

namespace Corvandel {
namespace WebService {

namespace {

TimeStamp* g_instance = nullptr;

} // namespace

TimeStamp* TimeStamp::getInstance()
{
    if (!g_instance) g_instance = new TimeStamp();
    return g_instance;
}

void TimeStamp::purge()
{
    delete g_instance;
    g_instance = nullptr;
}

TimeStamp::TimeStamp() :
    m_serverTime((int64_t)std::floor(deviceClock().wallTime())), m_uptimeAtSync(uptimeSeconds())
{
}

int64_t TimeStamp::uptimeSeconds() { return (int64_t)std::floor(deviceClock().uptime()); }

void TimeStamp::requestServerTime()
{
    // No time service in the offline build: the device clock stands in for it.
}

uint64_t TimeStamp::now() const
{
    int64_t t = m_serverTime + (uptimeSeconds() - m_uptimeAtSync);
    return t > 0 ? (uint64_t)t : 0;
}

void TimeStamp::setServerTime(int64_t seconds)
{
    if (seconds <= 0) return;
    m_serverTime = seconds;
    m_uptimeAtSync = uptimeSeconds();
}

} // namespace WebService
} // namespace Corvandel
