// Ad pacing and the rate prompt: the banner stack, the interstitial spacing, the rate
// dialog's levels and the rate-prompt counter, over a scripted ad network.
#include <gtest/gtest.h>

#include "../data/catalog_test_support.h"
#include "data/PKDataManager.h"
#include "events/CCNotificationCenter.h"
#include "online/CVAds.h"
#include "online/PKInterfaceManager.h"
#include "platform/CCUserDefault.h"
#include "platform/ads/ScriptedAds.h"

using namespace cocos2d;

namespace {

class InterfaceManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_records = std::make_unique<RecordsSandbox>();
        CCUserDefault::purgeSharedUserDefault();
        auto ads = std::make_unique<kitchen::ScriptedAds>();
        m_ads = ads.get();
        CVAds::getInstance()->setService(std::move(ads));
    }
    void TearDown() override
    {
        PKInterfaceManager::purge();
        CVAds::purge();
        CCUserDefault::purgeSharedUserDefault();
        m_records.reset();
    }
    static void openMainLevel(int level) { PKDataManager::getInstance()->setOpenLevel(level, PKDataManager::kMapMain); }
    PKInterfaceManager* manager() { return PKInterfaceManager::getInstance(); }

    std::unique_ptr<RecordsSandbox> m_records;
    kitchen::ScriptedAds* m_ads = nullptr;
};

TEST_F(InterfaceManagerTest, TheTopOfTheBannerStackDecidesFromLevelElevenOn)
{
    struct Step {
        char op; // 's' push shown, 'h' push hidden, 'p' pop
        bool shownAtLevel10;
        bool shownAtLevel11;
    };
    const Step steps[] = {
        {'s', false, true},  {'h', false, false}, {'p', false, true},
        {'p', false, false}, {'p', false, false}, // a pop on an empty stack stays hidden
        {'h', false, false}, {'s', false, true},
    };
    for (int level : {10, 11}) {
        SCOPED_TRACE("open level " + std::to_string(level));
        PKInterfaceManager::purge();
        m_ads->bannerShown = false;
        openMainLevel(level);
        for (const Step& step : steps) {
            if (step.op == 's') manager()->pushBannerShown();
            if (step.op == 'h') manager()->pushBannerHidden();
            if (step.op == 'p') manager()->popBannerShown();
            EXPECT_EQ(m_ads->bannerShown, level == 10 ? step.shownAtLevel10 : step.shownAtLevel11) << step.op;
        }
    }
}

TEST_F(InterfaceManagerTest, OneInterstitialRequestIsPassedOverAfterEachShownOne)
{
    openMainLevel(10);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(manager()->showInterstitialIfDue());
    EXPECT_EQ(manager()->getInterstitialRequests(), 0) << "level 10 does not count";

    openMainLevel(11);
    m_ads->interstitialReady = true;
    struct Request {
        bool ready;
        bool shown;
    };
    const Request requests[] = {{true, false}, {true, true}, {true, false}, {false, false}, {true, true}};
    for (const Request& request : requests) {
        m_ads->interstitialReady = request.ready;
        EXPECT_EQ(manager()->showInterstitialIfDue(), request.shown);
    }
}

// Counted on the current map's open level, and never before the main map's level 11 is open: a
// new player's first win (the demo level leaves the open level at 1) is not covered by it.
TEST_F(InterfaceManagerTest, TheRateDialogComesOnceAtEveryFifteenthLevel)
{
    PKDataManager* data = PKDataManager::getInstance();
    struct Case {
        int map;
        int openLevel;
        bool due;
    };
    const int main = PKDataManager::kMapMain, christmas = PKDataManager::kMapChristmas;
    const Case cases[] = {{main, 1, false},      {main, 1, false},      {main, 16, true},      {main, 16, false},
                          {main, 17, false},     {main, 31, true},      {main, 30, false},     {christmas, 1, true},
                          {christmas, 1, false}, {christmas, 46, true}, {christmas, 47, false}};
    for (const Case& c : cases) {
        data->setMapType(c.map);
        data->setOpenLevel(c.openLevel, c.map);
        EXPECT_EQ(manager()->showRateDialogIfDue(), c.due) << "map " << c.map << ", open level " << c.openLevel;
    }
    EXPECT_TRUE(CCUserDefault::sharedUserDefault()->getBoolForKey("poprate_level15", false));
    EXPECT_FALSE(CCUserDefault::sharedUserDefault()->getBoolForKey("poprate_level16", false));

    // A new player: the first clear of the demo level or of level 1 brings no prompt.
    CCUserDefault::purgeSharedUserDefault();
    data->setMapType(main);
    for (int open : {1, 2}) {
        data->setOpenLevel(open, main);
        EXPECT_FALSE(manager()->showRateDialogIfDue()) << "open level " << open;
    }
}

TEST_F(InterfaceManagerTest, TheRatePromptAfterFiveLevelEndsUntilThePlayerRates)
{
    openMainLevel(10);
    for (int i = 0; i < 6; ++i) manager()->countRatePrompt();
    EXPECT_EQ(manager()->getRatePromptCount(), 0);
    openMainLevel(11);
    for (int i = 1; i <= 6; ++i) {
        manager()->countRatePrompt();
        EXPECT_EQ(manager()->shouldPromptRate(), i >= 5) << i;
    }
    CCNotificationCenter::sharedNotificationCenter()->postNotification("gotoRate");
    EXPECT_FALSE(manager()->shouldPromptRate());
    manager()->countRatePrompt();
    EXPECT_EQ(manager()->getRatePromptCount(), 6);
    // For good: a new run reads the stored answer.
    PKInterfaceManager::purge();
    for (int i = 0; i < 5; ++i) manager()->countRatePrompt();
    EXPECT_FALSE(manager()->shouldPromptRate());
}

} // namespace
