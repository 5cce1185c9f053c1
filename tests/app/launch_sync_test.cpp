#include "app/launch_test_support.h"

#include "core/PKLocalization.h"
#include "data/PKDataManager.h"
#include "data/PKDataSync.h"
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

// A cloud save stored larger than the game reads (kept by a backend before it refused such
// records) used to fail every lookup: the synchronisation never completed and the player's
// saves never reached the cloud again. Now the log says so, the game plays on its local
// save, and the next save replaces the cloud copy.
TEST_F(LaunchLoggedIn, ACloudSaveTooLargeToReadGivesWayToTheNextLocalSave)
{
    PKUserDBObject* local = PKUserDBObject::getObject("GameDataRecord");
    local->setInt(3, "openLevel");
    local->setInt(40, "Coin");
    local->saveToFile();
    std::string unreadable = m_cloud.putObject("GameDataRecord",
                                               fields({{"owner", PKPlistValue::string("fb1234")},
                                                       {"openLevel", PKPlistValue::integer(9)},
                                                       {"Coin", PKPlistValue::integer(7)}}),
                                               "cloud-user");
    m_cloud.markTooLargeToRead("GameDataRecord", unreadable);
    testing::internal::CaptureStderr();
    launch(1);
    answerAll();
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("the cloud copy of 'GameDataRecord' is larger than the game reads"), std::string::npos) << log;
    EXPECT_TRUE(PKDataSync::isUploadEnabled()) << "the synchronisation completes";
    PKDataManager* data = PKDataManager::getInstance();
    EXPECT_EQ(data->getCoin(), 40) << "the local save is played on";
    EXPECT_EQ(data->getOpenLevel(1), 3);

    data->addCoin(2);
    PKUserDBObject::saveAll();
    answerAll();
    std::vector<CloudObjectStore::Object> copies = m_cloud.objects("GameDataRecord");
    ASSERT_EQ(copies.size(), 1u) << "the unreadable copy is deleted once the new one is in";
    EXPECT_NE(copies[0].objectId, unreadable);
    ASSERT_NE(copies[0].fields.find("Coin"), nullptr);
    EXPECT_EQ(copies[0].fields.find("Coin")->toInt64(), 42);
    EXPECT_EQ(copies[0].fields.find("openLevel")->toInt64(), 3);
}

} // namespace
