// The friends' ranking against the live local services: the game launched with the social
// network and the cloud as settings logs in through the title panel's connect dialog, a
// friend's best score of the level comes from the friend's cloud record, and a win that passes
// the friend climbs past them on the win dialog's rank page. Screenshots go to
// <build>/screens/friends_live_*.png.
#include "backend/backend_test_support.h"
#include "scenarios/friends_climb_support.h"
#include "scenarios/title_panel_support.h"

#include "../online/friends_test_support.h"
#include "online/CVSNSController.h"
#include "online/PKSNSConnectDlg.h"
#include "platform/settings/ScriptedSettings.h"
#include "platform/settings/SettingKeys.h"

namespace {

constexpr int kLevel = 5;

class ClimbLoop : public FriendsClimbFixture {
protected:
    void SetUp() override
    {
        KITCHEN_LOAD_BACKEND(m_backend);
        FriendsClimbFixture::SetUp();
    }

    // The settings of a player who set the local services up, logging in as the identity.
    void configure(const std::string& identity)
    {
        auto settings = std::make_unique<kitchen::ScriptedSettings>();
        std::string server = m_backend->server;
        // The setting names the server; the game adds the API's path.
        if (server.size() > 7 && server.compare(server.size() - 7, 7, "/parse/") == 0) server.resize(server.size() - 7);
        settings->set(kitchen::setting::kCloudApplicationId, m_backend->applicationId);
        settings->set(kitchen::setting::kCloudClientKey, m_backend->clientKey);
        settings->set(kitchen::setting::kCloudServer, server);
        settings->set(kitchen::setting::kSocialService, m_backend->social);
        settings->set(kitchen::setting::kSocialLoginId, identity);
        kitchen::Settings::setShared(std::move(settings));
    }

    // The friend's cloud copy of their best scores, as the friend's own device left it.
    void putFriendScore(const backend_test::Player& player, int level, int score)
    {
        int status = 0;
        backend_test::adminRequest(*m_backend, "POST", "classes/HighScore",
                                   "{\"owner\":\"" + player.owner() + "\",\"lv_" + std::to_string(level)
                                       + "\":" + std::to_string(score) + "}",
                                   &status);
        ASSERT_EQ(status, 201);
    }

    std::unique_ptr<backend_test::Backend> m_backend;
};

TEST_F(ClimbLoop, AWinThatPassesAFriendOnTheNetworkShowsTheClimb)
{
    backend_test::Player anna = backend_test::addIdentity(*m_backend, "Anna Climb");
    backend_test::Player ben = backend_test::addIdentity(*m_backend, "Ben Climb");
    ASSERT_TRUE(backend_test::addFriendship(*m_backend, anna.socialId, ben.socialId));
    putFriendScore(ben, kLevel, 500);
    configure(anna.socialId);

    PKDataManager* data = PKDataManager::getInstance();
    for (int level = 1; level < kLevel; ++level) data->setLevelStars(level, 3, PKDataManager::kMapMain);
    data->setOpenLevel(kLevel + 1, PKDataManager::kMapMain);
    data->setLevelStars(kLevel, 1);
    data->setLevelScore(kLevel, 210);
    markMapTipGuidesSeen();
    launch(1, true);
    ASSERT_TRUE(runUntil([] { return PKMapScene::getRunningMap() != nullptr; }));
    PKMapScene* map = PKMapScene::getRunningMap();
    ASSERT_TRUE(runUntil([&] { return titlePanelOf(map) != nullptr; }));
    runFrames(60);

    // The title panel's login: the connect dialog logs in and brings the records in line.
    PKMainDialog* panel = titlePanelOf(map);
    panel->onButton(panel->getButtons()->getChildByTag(PKMainDialog::kPlaceLogin));
    PKSNSConnectDlg* connect = findUnder<PKSNSConnectDlg>(panel);
    ASSERT_NE(connect, nullptr);
    ASSERT_TRUE(runUntil([&] { return connect->getScreen() != PKSNSConnectDlg::kScreenConnecting; }, 60));
    ASSERT_EQ(connect->getScreen(), PKSNSConnectDlg::kScreenSuccess);
    EXPECT_TRUE(CVSNSController::getInstance()->isLoggedIn());
    runFrames(20);
    shoot("live_connected");
    connect->onOkButton(nullptr);
    runFrames(30);
    EXPECT_EQ(findUnder<PKSNSConnectDlg>(map), nullptr);
    ASSERT_TRUE(leaveTitlePanel(map));
    ASSERT_TRUE(runUntil([] { return isMapActive(); }));

    // The friend's score arrives from the cloud.
    CVSNSController* sns = CVSNSController::getInstance();
    ASSERT_TRUE(runUntil([&] { return sns->isFriendsReady(); }, 60));
    ASSERT_TRUE(runUntil([&] { return data->getFriendScore(ben.socialId.c_str(), kLevel) == 500; }, 60));

    PKStartDialog* book = openLevelBook(kLevel);
    ASSERT_NE(book, nullptr);
    auto* page = dynamic_cast<PKFriendListPage*>(book->getFriendsPage());
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->getTable(), nullptr);
    EXPECT_EQ(page->numberOfCellsInTableView(page->getTable()), 2u);
    runFrames(60);
    shoot("live_start_book");

    LastPost climbed(PKVelmoraRankPage::kCompleteEvent);
    PKVelmoraRankPage* rankPage = playAndWin(book, kLevel, 700, 210);
    ASSERT_NE(rankPage, nullptr);
    runFrames(100);
    shoot("live_rank_climbing");
    for (int i = 0; i < 900 && climbed.count == 0; ++i) runFrames(1);
    ASSERT_EQ(climbed.count, 1);
    EXPECT_EQ(passedNames(climbed.last), (std::vector<std::string> {"Ben Climb"}));
    EXPECT_NE(rankPage->getChildByTag(PKVelmoraRankPage::kTagBeatText), nullptr);
    runFrames(90);
    shoot("live_rank_climbed");
}

} // namespace
