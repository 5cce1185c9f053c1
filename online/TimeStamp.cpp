/*
 * Keeps the game's time by adding the device uptime passed since the last sync to a stored base
 * time. requestServerTime starts a chain: sendRequest sends the request and onHttpRequestCompleted
 * takes the answer, which ends the chain or schedules onRetry to send again. m_requestPending and
 * m_retryScheduled mark the two states in which a chain is alive. An accepted reply goes through
 * parseReply and setServerTime, which replaces the base time and its uptime together.
 */
#include "online/TimeStamp.h"

#include <cctype>
#include <cmath>

#include "core/PKDeviceClock.h"
#include "director/CCDirector.h"
#include "loop/Clock.h"
#include "network/CCHttpResponse.h"
#include "scheduler/CCScheduler.h"

using namespace cocos2d;

namespace Corvandel {
namespace WebService {

namespace {

TimeStamp* g_timeStamp = nullptr;

} // namespace

TimeStamp* TimeStamp::getInstance()
{
    if (!g_timeStamp) g_timeStamp = new TimeStamp();
    return g_timeStamp;
}

void TimeStamp::purge()
{
    // Clearing the global first means a later getInstance builds a new clock, which starts from
    // the device time again and needs its own requestServerTime.
    if (!g_timeStamp) return;
    TimeStamp* instance = g_timeStamp;
    g_timeStamp = nullptr;
    instance->m_detached = true;
    instance->cancelRetry();
    // A request still on its way holds the clock until its reply is delivered.
    instance->release();
}

TimeStamp::TimeStamp() : m_serverTime((int64_t)std::floor(deviceClock().wallTime())), m_uptimeAtSync(uptimeSeconds()) {}

TimeStamp::~TimeStamp() = default;

int64_t TimeStamp::uptimeSeconds() { return (int64_t)std::floor(deviceClock().uptime()); }

void TimeStamp::requestServerTime()
{
    // One chain at a time: a request on its way or a waiting retry answers this call too.
    if (m_detached || m_requestPending || m_retryScheduled) return;
    m_retries = 0;
    sendRequest();
}

void TimeStamp::sendRequest()
{
    if (defaultBaseUrl().empty()) return; // no time service: the device clock stands in
    m_requestPending = true;
    request("/api/timestamp", nullptr, nullptr, kitchen::ReplyKind::Time);
}

void TimeStamp::onRetry(float)
{
    // Clears m_retryScheduled, so requestServerTime isn't blocked by a retry that has already
    // fired. Calling sendRequest directly keeps m_retries, which requestServerTime would set back
    // to 0.
    cancelRetry();
    if (!m_detached) sendRequest();
}

void TimeStamp::cancelRetry()
{
    if (!m_retryScheduled) return;
    m_retryScheduled = false;
    CCDirector::sharedDirector()->getScheduler()->unscheduleSelector(schedule_selector(TimeStamp::onRetry), this);
}

uint64_t TimeStamp::now() const
{
    // With a base of 1700000000 taken at uptime 500, uptime 560 gives 1700000060. The sum can be
    // negative when the device clock stood before 1970 at construction, hence the clamp to 0.
    int64_t t = m_serverTime + (uptimeSeconds() - m_uptimeAtSync);
    return t > 0 ? (uint64_t)t : 0;
}

void TimeStamp::setServerTime(int64_t seconds)
{
    if (seconds < kEarliestTime || seconds > kLatestTime) return;
    m_serverTime = seconds;
    m_uptimeAtSync = uptimeSeconds();
}

int64_t TimeStamp::parseReply(const std::string& body)
{
    // " 1700000000\n" gives 1700000000, "12ab" gives 12 and "abc" gives 0. The casts to unsigned
    // char matter because isspace and isdigit are undefined for negative char values.
    size_t i = 0;
    while (i < body.size() && std::isspace((unsigned char)body[i])) ++i;
    bool negative = false;
    if (i < body.size() && (body[i] == '+' || body[i] == '-')) negative = body[i++] == '-';
    int64_t value = 0;
    for (; i < body.size() && std::isdigit((unsigned char)body[i]); ++i) {
        // Anything this long is no time; stop before it overflows.
        if (value > kLatestTime) break;
        value = value * 10 + (body[i] - '0');
    }
    return negative ? -value : value;
}

void TimeStamp::onHttpRequestCompleted(extension::CCHttpClient*, extension::CCHttpResponse* response)
{
    m_requestPending = false;
    if (m_detached) return;
    if (!response || !response->isSucceed()) {
        // The first request isn't counted, so a chain sends up to 31 requests: one plus 30
        // retries.
        if (m_retries >= kMaxRetries) {
            CCLOG("TimeStamp: no server time after %d retries; the clock follows the device", m_retries);
            return;
        }
        ++m_retries;
        postNotificationOnMainThread(kRetryEvent, nullptr);
        m_retryScheduled = true;
        CCDirector::sharedDirector()->getScheduler()->scheduleSelector(schedule_selector(TimeStamp::onRetry), this,
                                                                       kRetryDelay, 0, 0.f, false);
        return;
    }
    std::vector<char>* body = response->getResponseData();
    if (body->empty()) return;
    int64_t seconds = parseReply(std::string(body->begin(), body->end()));
    // A reply that arrived but holds no usable time ends the chain without a retry, and the clock
    // keeps its present base.
    if (seconds < kEarliestTime || seconds > kLatestTime) {
        if (seconds > 0) CCLOG("TimeStamp: the server time %lld is not plausible; ignored", (long long)seconds);
        return;
    }
    m_retries = 0;
    setServerTime(seconds);
    postNotificationOnMainThread(kUpdateEvent, nullptr);
}

} // namespace WebService
} // namespace Corvandel
