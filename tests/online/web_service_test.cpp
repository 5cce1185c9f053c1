// The maker's web-service clients against an in-process HTTP server.

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/PKPlatformUtils.h"
#include "base/CCArray.h"
#include "base/CCAutoreleasePool.h"
#include "base/CCDictionary.h"
#include "base/CCString.h"
#include "core/PKDeviceClock.h"
#include "core/PKGameUtils.h"
#include "director/CCDirector.h"
#include "events/CCNotificationCenter.h"
#include "loop/VirtualClock.h"
#include "network/CCHttpClient.h"
#include "online/AppPromotion.h"
#include "online/CVWebService.h"
#include "online/TimeStamp.h"
#include "platform/CCFileUtils.h"
#include "platform/settings/ScriptedSettings.h"
#include "platform/settings/SettingKeys.h"
#include "scheduler/CCScheduler.h"
#include "support/LoopbackHttpServer.h"
#include "support/ScratchDir.h"

using namespace cocos2d;
using namespace std::chrono_literals;

namespace {

// Answers each request with the next scripted reply (status and body), or 200 "" when none
// is left, and notes the query of every request.
class ScriptedService {
public:
    // The handler runs on the server's threads while the test scripts replies and reads requests,
    // so both lists are touched under the mutex. The route is set before the server starts, so the
    // first request already finds it.
    ScriptedService()
    {
        m_server.routes().Get(R"(/api/.*)", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Noted before the reply goes out: a request seen here may not have been answered yet,
            // let alone handled by the game. Tests that need the effect of a reply go on to
            // settle() or wait for that effect.
            m_requests.push_back(req.path + "?" + queryOf(req));
            if (!m_replies.empty()) {
                res.status = m_replies.front().first;
                res.set_content(m_replies.front().second, "text/plain");
                m_replies.pop_front();
            }
        });
        m_server.start();
    }
    std::string base() const { return m_server.url(""); }
    void reply(int status, const std::string& body)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_replies.emplace_back(status, body);
    }
    // Returns a copy, since a handler may add to the list as soon as the lock is gone.
    std::vector<std::string> requests()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_requests;
    }

private:
    // The raw query as sent (httplib decodes params; the target keeps the encoding).
    static std::string queryOf(const httplib::Request& req)
    {
        size_t q = req.target.find('?');
        return q == std::string::npos ? "" : req.target.substr(q + 1);
    }

    std::mutex m_mutex;
    std::deque<std::pair<int, std::string>> m_replies;
    std::vector<std::string> m_requests;
    // Last: its threads stop before the members its handlers use go.
    kitchen_test::LoopbackHttpServer m_server;
};

// Binary mode keeps line ends as they are, so the text can be compared byte for byte; a file that
// cannot be opened reads as "".
std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class EventCounter : public CCObject {
public:
    explicit EventCounter(const char* name) : m_name(name)
    {
        CCNotificationCenter::sharedNotificationCenter()->addObserver(this, callfuncO_selector(EventCounter::onEvent),
                                                                      name, nullptr);
    }
    // Removal goes by name, which is why the name is kept for the object's whole life.
    ~EventCounter() override { CCNotificationCenter::sharedNotificationCenter()->removeObserver(this, m_name.c_str()); }
    void onEvent(CCObject*) { ++count; }
    int count = 0;

private:
    std::string m_name;
};

class WebServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // m_service is a member and is already listening here, so its address can go into the
        // settings before a client asks for it.
        auto settings = std::make_unique<kitchen::ScriptedSettings>();
        settings->set(kitchen::setting::kWebServiceBase, m_service.base());
        settings->set(kitchen::setting::kStoreId, "555");
        m_settings = settings.get();
        kitchen::Settings::setShared(std::move(settings));
        CCFileUtils::sharedFileUtils()->setWritablePath(m_dir.path() + "/");
        setDeviceClock(&m_clock);
        // Instances left from elsewhere would hold another folder's state. AppPromotion reads its
        // cached feed when it is created, so it must be built after the writable path is set.
        TimeStamp::purge();
        AppPromotion::purge();
    }
    void TearDown() override
    {
        // The clients go before the HTTP client, the clock and the settings they work with.
        TimeStamp::purge();
        AppPromotion::purge();
        extension::CCHttpClient::destroyInstance();
        setDeviceClock(nullptr);
        CCFileUtils::sharedFileUtils()->setWritablePath("");
        kitchen::Settings::setShared(nullptr);
        // Releases the autoreleased engine objects the test made, such as those from parseJson,
        // which the tests never release themselves.
        CCPoolManager::sharedPoolManager()->pop();
        CCDirector::purgeSharedDirector();
    }

    // Steps the director's scheduler (which delivers HTTP replies, one per step, and runs
    // the retry timers) by dt until done() holds; false after a minute of wall time, which
    // only bounds a hang.
    bool stepUntil(const std::function<bool()>& done, float dt = 0.1f)
    {
        // Real time, because the virtual clock moves with each step and would not bound a wait for
        // the network.
        auto deadline = std::chrono::steady_clock::now() + 60s;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            // Clock and scheduler move by the same dt, so uptime and timers agree. Waiting thus
            // uses up game time: a test that watches the ten-second retry picks a small dt to
            // spend little of it.
            m_clock.advance(dt);
            CCDirector::sharedDirector()->getScheduler()->update(dt);
            // A real pause, so the server and network threads get to work between steps.
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }
    // Until every request sent has had its reply delivered and handled, moving no timer on:
    // what follows sees all the replies did, however long they took to come.
    void settle()
    {
        extension::CCHttpClient* http = extension::CCHttpClient::getInstance();
        auto deadline = std::chrono::steady_clock::now() + 60s;
        while (http->getPendingRequestCount() > 0 && std::chrono::steady_clock::now() < deadline) {
            CCDirector::sharedDirector()->getScheduler()->update(0.f);
            std::this_thread::sleep_for(1ms);
        }
        EXPECT_EQ(http->getPendingRequestCount(), 0u) << "replies still on their way after a minute";
        // One more step once nothing is pending, so that work the last reply left for the next
        // step gets its turn.
        CCDirector::sharedDirector()->getScheduler()->update(0.f);
    }

    ScriptedService m_service;
    kitchen::ScriptedSettings* m_settings = nullptr;
    kitchen_test::ScratchDir m_dir;
    // Wall time in seconds. It is also what TimeStamp reports while it has no server time.
    VirtualClock m_clock {1000000};
};

std::string base() { return CVWebService::defaultBaseUrl(); }

// A null base means the configured service, whose addresses start with the client's own
// parameters; with a base given, only the caller's parameters are added. Null and empty parameters
// both add nothing.
TEST_F(WebServiceTest, AddressesCarryTheGameAndEncodeEveryParameter)
{
    std::string client = "?os=ios&appid=555&l=" + std::to_string(getGameLanguage());
    std::map<std::string, std::string> cached {{"cached", "3"}};
    std::map<std::string, std::string> none;
    // Parameters follow the map's key order, so b, though listed first, comes after a.
    std::map<std::string, std::string> twoKeys {{"b", "2"}, {"a", "1"}};
    // Key and value are both encoded: the space becomes %20, & becomes %26, = becomes %3D and /
    // becomes %2F.
    std::map<std::string, std::string> odd {{"x y", "a&b=c/d"}};
    struct Case {
        const char* path;
        const std::map<std::string, std::string>* params;
        const char* base;
        std::string url;
    } cases[] = {
        {"/api/promotion", &cached, nullptr, base() + "/api/promotion" + client + "&cached=3"},
        {"/api/timestamp", nullptr, nullptr, base() + "/api/timestamp" + client},
        {"/x", &none, "https://h", "https://h/x"},
        {"/x", &twoKeys, "https://h", "https://h/x?a=1&b=2"},
        {"/x", &odd, "https://h", "https://h/x?x%20y=a%26b%3Dc%2Fd"},
    };
    for (const Case& c : cases) EXPECT_EQ(CVWebService::buildUrl(c.path, c.params, c.base), c.url);

    // The store id comes from the settings and is encoded like the rest, so an & inside it cannot
    // start a second os parameter.
    m_settings->set(kitchen::setting::kStoreId, "1&os=android");
    EXPECT_EQ(CVWebService::buildUrl("/a", nullptr, nullptr).find("&os=android"), std::string::npos);
}

TEST_F(WebServiceTest, RepliesBecomeEngineObjects)
{
    EXPECT_EQ(CVWebService::parseJson(nullptr), nullptr);
    // An empty array gives null while an empty object gives an empty dictionary, so callers cannot
    // treat the two alike.
    EXPECT_EQ(CVWebService::parseJson("[]"), nullptr);
    auto* empty = dynamic_cast<CCDictionary*>(CVWebService::parseJson("{}"));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->count(), 0u);

    // The null is dropped and later items move up: 2 stands at index 1, not 2.
    auto* ints = dynamic_cast<CCArray*>(CVWebService::parseJson("[1, null, 2]"));
    ASSERT_NE(ints, nullptr);
    ASSERT_EQ(ints->count(), 2u);
    EXPECT_EQ(dynamic_cast<CCInteger*>(ints->objectAtIndex(1))->getValue(), 2);

    auto* mixed = dynamic_cast<CCArray*>(CVWebService::parseJson("[1.5, true]"));
    ASSERT_NE(mixed, nullptr);
    EXPECT_NE(dynamic_cast<CCDouble*>(mixed->objectAtIndex(0)), nullptr);
    EXPECT_NE(dynamic_cast<CCBool*>(mixed->objectAtIndex(1)), nullptr);

    // Text that is no JSON object or array as a whole comes back unchanged as a string. That
    // covers plain numbers, quoted strings with their quotes, and an object with something after
    // it.
    for (const char* text : {"42", "no_new", "\"s\"", "{} trailing"}) {
        auto* s = dynamic_cast<CCString*>(CVWebService::parseJson(text));
        ASSERT_NE(s, nullptr) << text;
        EXPECT_EQ(s->m_sString, text);
    }

    auto* big = dynamic_cast<CCDictionary*>(CVWebService::parseJson(R"({"a":3000000000,"b":5000000000})"));
    ASSERT_NE(big, nullptr);
    // 3000000000 fits 32 bits only unsigned and wraps: 3000000000 - 4294967296 = -1294967296.
    // 5000000000 does not fit at all, so its key is left out.
    EXPECT_EQ(dynamic_cast<CCInteger*>(big->objectForKey("a"))->getValue(), -1294967296);
    EXPECT_EQ(big->objectForKey("b"), nullptr);
}

TEST_F(WebServiceTest, TheServerTimeRunsOnWithTheUptime)
{
    EventCounter updates(TimeStamp::kUpdateEvent);
    TimeStamp* clock = TimeStamp::getInstance();
    // The leading number counts and the text after it is ignored.
    m_service.reply(200, "1800000000 seconds");
    clock->requestServerTime();
    // Either sign will do, as the new time may show before the event arrives; the event itself is
    // waited for further down.
    ASSERT_TRUE(stepUntil([&] { return updates.count > 0 || clock->now() >= 1800000000u; }));
    m_clock.advance(60);
    // The time is the server's figure plus the uptime since the reply, so the device's wall clock
    // has no say in it.
    m_clock.setWallTime(1); // the player sets the device clock back
    EXPECT_GE(clock->now(), 1800000060u) << "a reply, read 60 s later";
    // One second of slack, because the step that delivered the reply may have moved the uptime a
    // little past it.
    EXPECT_LE(clock->now(), 1800000061u);
    ASSERT_EQ(m_service.requests().size(), 1u);
    EXPECT_EQ(m_service.requests()[0].rfind("/api/timestamp?os=ios&appid=555&l=", 0), 0u);
    ASSERT_TRUE(stepUntil([&] { return updates.count == 1; }));

    // Replies that are no time change nothing.
    for (const char* reply : {"letters", "0", "-5", "5000", "99999999999999999999"}) {
        uint64_t before = clock->now();
        m_service.reply(200, reply);
        clock->requestServerTime();
        // Moves no clock, so now() can be compared for equality.
        settle();
        EXPECT_EQ(clock->now(), before) << reply;
    }
    EXPECT_EQ(updates.count, 1);
    // An answer that makes no sense is not a failed request and starts no retry.
    EXPECT_FALSE(clock->isRetryPending());
}

TEST_F(WebServiceTest, FailuresRetryEveryTenSecondsUpToALimit)
{
    EventCounter retries(TimeStamp::kRetryEvent);
    TimeStamp* clock = TimeStamp::getInstance();
    m_service.reply(500, "down");
    m_service.reply(503, "down");
    clock->requestServerTime();
    // Ignored while the first request is under way: the count below is still 1.
    clock->requestServerTime(); // one chain at a time
    ASSERT_TRUE(stepUntil([&] { return clock->isRetryPending(); }, 0.01f));
    // 95 steps of 0.1 s make 9.5 s, which with the short steps before it stays under the ten.
    for (int i = 0; i < 95; ++i) CCDirector::sharedDirector()->getScheduler()->update(0.1f);
    settle();
    EXPECT_EQ(m_service.requests().size(), 1u) << "not before 10 s";
    ASSERT_TRUE(stepUntil([&] { return m_service.requests().size() == 2; }, 0.1f));
    // One retry event for each failure, the 500 and the 503. The short steps leave most of the
    // next ten seconds, so the good reply is queued before the third request goes out.
    ASSERT_TRUE(stepUntil([&] { return retries.count == 2; }, 0.01f));
    m_service.reply(200, "1800000000");
    ASSERT_TRUE(stepUntil([&] { return clock->now() >= 1800000000u; }, 0.5f));
    EXPECT_EQ(m_service.requests().size(), 3u);
    EXPECT_FALSE(clock->isRetryPending());

    // A service that stays down is asked a bounded number of times.
    for (int i = 0; i <= TimeStamp::kMaxRetries + 1; ++i) m_service.reply(500, "down");
    clock->requestServerTime();
    // Three requests came before this part, then the first of the new chain and its repeats: 3 + 1
    // + kMaxRetries.
    ASSERT_TRUE(stepUntil([&] { return m_service.requests().size() == 4u + TimeStamp::kMaxRetries; }, 1.0f));
    ASSERT_TRUE(stepUntil([&] { return !clock->isRetryPending(); }, 0.05f));
    // 40 s is four times the retry interval, so a timer still running would show up as another
    // request.
    for (int i = 0; i < 40; ++i) CCDirector::sharedDirector()->getScheduler()->update(1.0f);
    settle();
    EXPECT_EQ(m_service.requests().size(), 4u + TimeStamp::kMaxRetries);
}

TEST_F(WebServiceTest, WithoutAServiceNothingIsAsked)
{
    m_settings->set(kitchen::setting::kWebServiceBase, "");
    TimeStamp::getInstance()->requestServerTime();
    AppPromotion::getInstance()->fetch();
    m_settings->set(kitchen::setting::kWebServiceBase, "http://ws.example.com"); // not https: refused
    TimeStamp::getInstance()->requestServerTime();
    // Leaves the clock where it is, so the time below is exactly the device's starting 1000000.
    settle();
    EXPECT_TRUE(m_service.requests().empty());
    EXPECT_EQ(TimeStamp::getInstance()->now(), 1000000u);
}

// Each entry bends a rule: the first has its type in capitals and an expiry beyond 32 bits, the
// second is a string, the third has a store id with letters and a number for its address. A bad
// field costs that field alone, not the entry.
const char* const kFeed = R"({"version": 7, "promotions": [
    {"type": "APP", "app_name": "Bakery", "apple_id": "1001", "start_time": 5, "expire_time": 5000000000},
    "not an entry",
    {"type": "app", "app_name": "Noodles", "apple_id": "12ab", "web_url": 4}]})";

TEST_F(WebServiceTest, TheFeedIsCachedAndAskedForByVersion)
{
    EventCounter fetched(AppPromotion::kFetchedEvent);
    AppPromotion* feed = AppPromotion::getInstance();
    EXPECT_EQ(feed->getVersion(), 0);
    m_service.reply(200, kFeed);
    feed->fetch();
    ASSERT_TRUE(stepUntil([&] { return feed->getVersion() == 7; }));
    // Version 0 tells the service that no feed is held yet.
    EXPECT_NE(m_service.requests().at(0).find("&cached=0"), std::string::npos);
    const auto& list = feed->getPromotions();
    ASSERT_EQ(list.size(), 2u) << "an entry that is no object is skipped";
    EXPECT_EQ(list[0].appName, "Bakery");
    EXPECT_EQ(list[0].startTime, 5);
    EXPECT_EQ(list[0].expireTime, 0) << "a number beyond 32 bits is no integer";
    EXPECT_EQ(list[1].appleId, "") << "a store id must be digits";
    EXPECT_EQ(list[1].webUrl, "") << "a field of the wrong type takes its default";
    EXPECT_EQ(feed->getPromotedAppleId(), "1001") << "type APP counts as app";
    // The reply is cached as it came, so the fields that were dropped while reading are still in
    // the file.
    EXPECT_EQ(readText(AppPromotion::cachePath()), kFeed);
    ASSERT_TRUE(stepUntil([&] { return fetched.count == 1; }));

    // The next launch starts with the cached feed and asks for news of version 7.
    AppPromotion::purge();
    // purge() ended the old instance, so the pointer has to be fetched again before use.
    feed = AppPromotion::getInstance();
    EXPECT_EQ(feed->getVersion(), 7);
    EXPECT_EQ(feed->getPromotions().size(), 2u);
    m_service.reply(200, "no_new");
    feed->fetch();
    // "no_new" keeps the list but is still announced, so listeners hear that the fetch is over.
    ASSERT_TRUE(stepUntil([&] { return fetched.count == 2; }));
    EXPECT_NE(m_service.requests().at(1).find("&cached=7"), std::string::npos);
    EXPECT_EQ(feed->getPromotions().size(), 2u);

    // Failures and other texts change nothing and announce nothing.
    m_service.reply(500, "down");
    feed->fetch();
    m_service.reply(200, "something else");
    feed->fetch();
    // There is no event to wait for here; that nothing happened can be checked once the replies
    // are handled.
    settle();
    EXPECT_EQ(fetched.count, 2);
    EXPECT_EQ(feed->getVersion(), 7);

    m_service.reply(200, "no available");
    feed->fetch();
    ASSERT_TRUE(stepUntil([&] { return fetched.count == 3; }));
    EXPECT_EQ(feed->getVersion(), 0);
    EXPECT_TRUE(feed->getPromotions().empty());
    // The file goes along with the list, or the next launch would bring the withdrawn feed back.
    EXPECT_FALSE(std::filesystem::exists(AppPromotion::cachePath()));
}

TEST_F(WebServiceTest, AnEmptyOrBrokenFeedHoldsNothing)
{
    AppPromotion* feed = AppPromotion::getInstance();
    m_service.reply(200, R"({"version": 5, "promotions": []})");
    feed->fetch();
    ASSERT_TRUE(stepUntil([&] { return m_service.requests().size() == 1; }));
    settle();
    // The version of a feed without promotions is not kept: it stays 0 and not 5.
    EXPECT_EQ(feed->getVersion(), 0);
    EXPECT_TRUE(feed->getPromotions().empty());
    EXPECT_EQ(feed->getPromotedAppleId(), "");

    AppPromotion::purge();
    // Written between purge() and getInstance(), because the cache is read when the instance is
    // created.
    CCFileUtils::sharedFileUtils()->writeFileAtomically(AppPromotion::cachePath(), "{broken");
    EXPECT_EQ(AppPromotion::getInstance()->getVersion(), 0);
}

TEST_F(WebServiceTest, AFeedLongerThanAFeedCanBeIsAFailedRequest)
{
    EventCounter fetched(AppPromotion::kFetchedEvent);
    AppPromotion* feed = AppPromotion::getInstance();
    std::string padded = std::string(kFeed);
    // The padding goes in right after the opening brace as a member of its own, so the text stays
    // valid JSON with version 7. Its spaces alone fill the limit and the feed comes on top, so
    // length is what fails the request.
    padded.insert(1, "\"pad\": \"" + std::string(kitchen::replyLimit(kitchen::ReplyKind::Feed), ' ') + "\", ");
    m_service.reply(200, padded);
    feed->fetch();
    ASSERT_TRUE(stepUntil([&] { return m_service.requests().size() == 1; }));
    settle();
    // A reply that is too long leaves no trace: no event, no version and no cache file.
    EXPECT_EQ(fetched.count, 0);
    EXPECT_EQ(feed->getVersion(), 0);
    EXPECT_FALSE(std::filesystem::exists(AppPromotion::cachePath()));
}

} // namespace
