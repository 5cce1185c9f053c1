#pragma once

#include <cstdint>
#include <string>

#include "online/CVWebService.h"

namespace Corvandel {
namespace WebService {

// The game clock. The device clock can be set freely by the player, so energy and barrier
// timers count in server time: the last time the maker's time service reported
// ("/api/timestamp", decimal seconds since 1970), advanced by the device uptime since that
// reply (which a change of the device clock does not move). Until a reply arrives the clock
// starts from the device time at construction.
//
// A failed request posts "event_internet_time_retry" and asks again 10 s later, at most 30
// times in a row; one retry chain runs at a time. A reply that does not start with a
// plausible time (2001 to 2100) is ignored. An accepted reply posts
// "event_internet_time_update". Without a web service the clock follows the device.
class TimeStamp : public CVWebService {
public:
    static constexpr const char* kUpdateEvent = "event_internet_time_update";
    static constexpr const char* kRetryEvent = "event_internet_time_retry";
    static constexpr float kRetryDelay = 10.f;
    static constexpr int kMaxRetries = 30;
    // The range of server times taken as real: 2001-09-09 to 2100-01-01.
    static constexpr int64_t kEarliestTime = 1000000000;
    static constexpr int64_t kLatestTime = 4102444800;

    static TimeStamp* getInstance();
    static void purge();

    void requestServerTime();
    // Seconds since 1970.
    uint64_t now() const;
    // An accepted reply: the server time becomes seconds, counted from the current uptime.
    // Values outside the plausible range are ignored.
    void setServerTime(int64_t seconds);
    // The decimal number a reply starts with (white space, a sign, digits); 0 without one.
    static int64_t parseReply(const std::string& body);

    void onHttpRequestCompleted(cocos2d::extension::CCHttpClient* client,
                                cocos2d::extension::CCHttpResponse* response) override;
    void onResponse(bool, int, cocos2d::CCObject*) override {}
    void onRetry(float dt);

    // A retry is waiting.
    bool isRetryPending() const { return m_retryScheduled; }
    int retryCount() const { return m_retries; }

private:
    TimeStamp();
    ~TimeStamp() override;
    static int64_t uptimeSeconds();
    void sendRequest();
    void cancelRetry();

    int64_t m_serverTime = 0;
    int64_t m_uptimeAtSync = 0;
    bool m_requestPending = false;
    bool m_retryScheduled = false;
    int m_retries = 0;
    // Purged: a late reply changes nothing and schedules nothing.
    bool m_detached = false;
};

} // namespace WebService
} // namespace Corvandel

using Corvandel::WebService::TimeStamp;
