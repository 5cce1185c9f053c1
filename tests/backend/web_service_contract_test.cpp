// The maker's web service as the backend serves it to the game's clients.

#include <ctime>

#include "backend/backend_test_support.h"
#include "network/CCHttpClient.h"
#include "online/AppPromotion.h"
#include "online/TimeStamp.h"
#include "platform/settings/ScriptedSettings.h"
#include "platform/settings/SettingKeys.h"

using namespace backend_test;

namespace {

// Points the game's clients at the local service through the shared settings. The feed is purged
// after the settings are in place, so its next instance starts under the new address, and again at
// the end so that no state reaches other tests.
class WebServiceContract : public BackendTest {
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        if (HasFatalFailure()) return;
        auto settings = std::make_unique<kitchen::ScriptedSettings>();
        settings->set(kitchen::setting::kWebServiceBase, backend().webService);
        kitchen::Settings::setShared(std::move(settings));
        AppPromotion::purge();
    }
    void TearDown() override
    {
        AppPromotion::purge();
        cocos2d::extension::CCHttpClient::destroyInstance();
        kitchen::Settings::setShared(nullptr);
        BackendTest::TearDown();
    }
};

TEST_F(WebServiceContract, TheServerClockStartsFromTheServicesTime)
{
    m_clock.setWallTime(1000); // a device clock far off
    TimeStamp* clock = TimeStamp::getInstance();
    clock->requestServerTime();
    // The device clock stands at 1000, so now() can pass a billion only once the service's time
    // has arrived.
    ASSERT_TRUE(waitFor([&] { return clock->now() > 1000000000u; }));
    int64_t real = (int64_t)std::time(nullptr);
    EXPECT_NEAR((double)clock->now(), (double)real, 120.0);
}

TEST_F(WebServiceContract, TheFeedComesOnceAndThenNoNews)
{
    AppPromotion* feed = AppPromotion::getInstance();
    feed->fetch();
    ASSERT_TRUE(waitFor([&] { return feed->getVersion() > 0; }));
    ASSERT_FALSE(feed->getPromotions().empty());
    EXPECT_FALSE(feed->getPromotedAppleId().empty());
    int version = feed->getVersion();

    std::string cached = records_test::readFile(AppPromotion::cachePath());
    feed->fetch();
    // An unchanged version gives nothing to wait for, so the wait is for the HTTP client to have
    // no request left.
    ASSERT_TRUE(waitFor([&] {
        return m_loop.frameCount() > 0
            && cocos2d::extension::CCHttpClient::getInstance()->getPendingRequestCount() == 0;
    }));
    EXPECT_EQ(feed->getVersion(), version) << "\"no_new\" keeps the feed";
    // The cache file is compared as well: "no_new" must not overwrite the stored feed.
    EXPECT_EQ(records_test::readFile(AppPromotion::cachePath()), cached);
    EXPECT_EQ(feed->getLastResponse(), "no_new");
}

} // namespace
