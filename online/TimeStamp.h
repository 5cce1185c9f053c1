#pragma once

#include <cstdint>

namespace Corvandel {
namespace WebService {

// The game clock. The device clock can be set freely by the player, so energy and barrier
// timers count in server time: the last time the maker's time service reported, advanced
// by the device uptime since that reply (which a change of the device clock does not
// move). Until a reply arrives the clock starts from the device time at construction.
//
// Offline (no web-service base configured) requestServerTime asks nothing and the clock
// simply follows the device from its start. The web-service client hands every accepted
// reply to setServerTime.
class TimeStamp {
public:
    static TimeStamp* getInstance();
    static void purge();

    TimeStamp(const TimeStamp&) = delete;
    TimeStamp& operator=(const TimeStamp&) = delete;

    void requestServerTime();
    // Seconds since 1970.
    uint64_t now() const;
    // An accepted reply: the server time becomes seconds, counted from the current uptime.
    // Zero or negative values are ignored.
    void setServerTime(int64_t seconds);

private:
    TimeStamp();
    static int64_t uptimeSeconds();

    int64_t m_serverTime = 0;
    int64_t m_uptimeAtSync = 0;
};

} // namespace WebService
} // namespace Corvandel

using Corvandel::WebService::TimeStamp;
