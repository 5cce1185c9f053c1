#include "app/launch_test_support.h"

#include "core/PKLocalization.h"
#include "data/PKDataManager.h"
#include "data/PKRestoreManager.h"
#include "data/PKUserDBObject.h"
#include "online/CVSNSController.h"
#include "online/ScriptedCloudStore.h"

using namespace cocos2d;

namespace {

PKPlistValue fields(std::initializer_list<std::pair<const char*, PKPlistValue>> list)
{
    PKPlistValue d = PKPlistValue::dictionary();
    for (const auto& [k, v] : list) d.entries()[k] = v;
    return d;
}

// A player logged in to the social network, with the cloud scripted: the launch's
// synchronisation and what the application does with its result.
class LaunchLoggedIn : public LaunchTest {
protected:
    void SetUp() override
    {
        LaunchTest::SetUp();
        if (HasFatalFailure()) return;
        m_cloud.setCurrentUserId("cloud-user");
        CloudObjectStore::setShared(&m_cloud);
        CVSNSController::getInstance()->setSession("1234");
        // What the social controller does once the profile arrives.
        PKUserDBObject::setOwnerForAll("fb1234");
    }

    void TearDown() override
    {
        LaunchTest::TearDown();
        m_cloud.deliverAll();
        CloudObjectStore::setShared(nullptr);
    }

    // Every cloud answer, then a few frames for the reports that come a frame later.
    void answerAll()
    {
        for (int i = 0; i < 5; ++i) {
            m_cloud.deliverAll();
            runFrames(2);
        }
    }

    std::vector<std::string> alertTitles() const
    {
        std::vector<std::string> titles;
        for (const kitchen::AlertRequest& a : m_shell->shownAlerts()) titles.push_back(a.title);
        return titles;
    }

    ScriptedCloudStore m_cloud;
};

TEST_F(LaunchLoggedIn, CloudProgressIsLoadedThenARestoreIsAppliedOnceAndSaved)
{
    // The cloud is ahead of this device, and a restore waits for the player.
    m_cloud.putObject("GameDataRecord",
                      fields({{"owner", PKPlistValue::string("fb1234")},
                              {"openLevel", PKPlistValue::integer(5)},
                              {"Coin", PKPlistValue::integer(300)}}),
                      "cloud-user");
    m_cloud.putObject("Restore",
                      fields({{"owner", PKPlistValue::string("fb1234")},
                              {"gd_Coin", PKPlistValue::integer(5000)},
                              {"cw_Oven", PKPlistValue::integer(3)}}),
                      "");
    launch(1);
    EXPECT_GT(m_cloud.findCount(), 0) << "a logged-in launch synchronises";
    answerAll();

    PKDataManager* data = PKDataManager::getInstance();
    EXPECT_EQ(data->getOpenLevel(1), 5);
    const std::string title = getLocalizedString("sync_complete_alert_title");
    EXPECT_EQ(alertTitles(), (std::vector<std::string> {title})) << "the cloud copies replaced the records";
    // The alert holds the game (and the restore's reports) until the player closes it.
    EXPECT_EQ(data->getCoin(), 300);
    ASSERT_TRUE(m_shell->pressButton(0));
    answerAll();
    EXPECT_EQ(alertTitles(), (std::vector<std::string> {title, title})) << "then the restore was applied";
    EXPECT_TRUE(m_cloud.objects("Restore").empty()) << "deleted before it was applied";
    EXPECT_EQ(data->getCoin(), 5000);
    EXPECT_EQ(data->getCookingwareLevel("Oven"), 3);
    // Saved to the files, not only in memory.
    PKPlistValue saved = records_test::fileContent("GameDataRecord");
    ASSERT_TRUE(saved.isDictionary());
    ASSERT_NE(saved.find("Coin"), nullptr);
    EXPECT_EQ(saved.find("Coin")->toInt64(), 5000);
}

TEST_F(LaunchLoggedIn, ASynchronisationThatReplacedNothingShowsNoAlertButChecksForARestore)
{
    launch(1);
    answerAll();
    size_t alertsBefore = m_shell->shownAlerts().size();
    m_app->onDataSyncSuccess(false);
    EXPECT_EQ(m_shell->shownAlerts().size(), alertsBefore);
    ASSERT_NE(PKRestoreManager::getInstance()->getRestoreObject(), nullptr);
    EXPECT_EQ(PKRestoreManager::getInstance()->getDelegate(), m_app.get());
}

} // namespace
