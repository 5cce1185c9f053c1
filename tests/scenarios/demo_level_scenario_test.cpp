// The demo level as a new player meets it, headless at 1280x720 from a fresh launch with the
// desktop recorder: its button on the stage of the map's first screen, its book, the level
// played to its win while it is recorded, the win dialog's replay in the recorder's view with
// its upload button, and the map's community button. Screenshots go to <build>/screens/.
#include "scenarios/scenario_launch_support.h"

#if KITCHEN_HAVE_FFMPEG

#include <fstream>
#include <sstream>

#include "AutoPlayer.h"
#include "core/PKBaseButton.h"
#include "core/PKButtonLayer.h"
#include "core/PKLocalization.h"
#include "gameplay/PKGamingModeDemo.h"
#include "gameplay/PKRandomSource.h"
#include "label/CCLabelTTF.h"
#include "online/CVPlayRecorder.h"
#include "platform/settings/ScriptedSettings.h"
#include "platform/settings/SettingKeys.h"
#include "platform/video/RecordingLibrary.h"
#include "platform/video/VideoOverlay.h"
#include "platform/video/ffmpeg/FfmpegVideoClient.h"
#include "ui/PKWinDialog.h"
#include "ui/level/PKStartDialog.h"
#include "ui/map/PKLevelButton.h"
#include "ui/map/PKMap.h"
#include "ui/map/PKRateDialog.h"

using namespace cocos2d;

namespace {

constexpr uint32_t kDemoSeed = 5;

class DemoLevelScenario : public ScenarioLaunchTest {
protected:
    DemoLevelScenario() : ScenarioLaunchTest("demo_") {}

    void SetUp() override
    {
        ScenarioLaunchTest::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(kitchen::FfmpegVideoClient::isAvailable()) << "no VP8 encoder";
        // A video service on this machine that nobody answers: enough for its buttons to show.
        kitchen::Settings::setShared(std::make_unique<kitchen::ScriptedSettings>(
            std::map<std::string, std::string> {{kitchen::setting::kVideoService, "http://127.0.0.1:9/video"}}));
        AppController::setRecorderFactory([this](MainLoop& loop, kitchen::RecorderOptions options) {
            auto client = std::make_unique<kitchen::FfmpegVideoClient>(loop, std::move(options));
            m_client = client.get();
            return client;
        });
    }
    void TearDown() override
    {
        AppController::setRecorderFactory(nullptr);
        ScenarioLaunchTest::TearDown();
    }

    // Taps a node's middle as a finger would (design points, y down).
    void tapNode(CCNode* node)
    {
        CCPoint at = node->getParent()->convertToWorldSpace(node->getPosition());
        tap(at.x, CCDirector::sharedDirector()->getWinSize().height - at.y);
        runFrames(2);
    }
    void tapRect(const CCRect& rect)
    {
        tap(rect.getMidX(), CCDirector::sharedDirector()->getWinSize().height - rect.getMidY());
        runFrames(2);
    }

    static std::string readText(const std::string& path)
    {
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    kitchen::FfmpegVideoClient* m_client = nullptr;
};

TEST_F(DemoLevelScenario, ANewPlayerPlaysTheDemoLevelFromTheMapAndWatchesItsReplay)
{
    PKSeededRandomSource random(kDemoSeed);
    PKRandomSource::setShared(&random);
    std::srand(kDemoSeed);
    struct Restore {
        ~Restore() { PKRandomSource::setShared(nullptr); }
    } restore;

    PKMapScene* map = launchToMap();
    ASSERT_NE(map, nullptr);
    ASSERT_NE(m_client, nullptr) << "the launch installed no recorder";

    // On the first screen beside level 1, open to a player who has won nothing yet.
    PKLevelButton* demo = map->getMap()->getLevelButton(0);
    ASSERT_NE(demo, nullptr);
    EXPECT_STREQ("demoLevelBtn.png", demo->getFaceFrame());
    EXPECT_EQ(nullptr, demo->getLabelNode()) << "a play sign, no number";
    CCPoint at = demo->getParent()->convertToWorldSpace(demo->getPosition());
    CCSize screen = CCDirector::sharedDirector()->getWinSize();
    EXPECT_TRUE(at.x > 60 && at.x < screen.width - 60 && at.y > 60 && at.y < screen.height - 60)
        << "the demo level at " << at.x << "," << at.y << " is not on the first screen";
    shoot("map");

    tapNode(demo);
    runFrames(40);
    auto* book = findUnder<PKStartDialog>(map);
    ASSERT_NE(book, nullptr) << "the demo level's button opened no book";
    auto* title = static_cast<CCLabelTTF*>(findNodeUnder(book, [](CCNode* node) {
        auto* label = dynamic_cast<CCLabelTTF*>(node);
        return label && std::string(label->getString()) == getLocalizedString("demo_level_title");
    }));
    EXPECT_NE(title, nullptr) << "the book is not titled as the demo level";
    shoot("book");
    tapNode(book->getPageButtons()->getChildByTag(PKStartDialog::kTagPlay));
    ASSERT_TRUE(runUntil([] { return runningPlayScreen() != nullptr; }));
    PKGamingScene* play = runningPlayScreen();
    ASSERT_NE(dynamic_cast<PKGamingModeDemo*>(play->getGamingMode()), nullptr);

    AutoPlayer player(
        play,
        [this](const CCPoint& p) {
            tap(p.x, CCDirector::sharedDirector()->getWinSize().height - p.y);
            runFrames(2);
        },
        kDemoSeed);
    // Played until the first star; then the level ends there (its clock and last customers are
    // the window test's: here they would only cost time).
    PKGamingMode* mode = play->getGamingMode();
    for (int frame = 0; frame < 60 * 60 && mode->starsForScore(mode->getScore()) < 1; frame += 4) {
        runFrames(4);
        player.step();
    }
    ASSERT_GE(mode->starsForScore(mode->getScore()), 1);
    mode->win();
    ASSERT_TRUE(runUntil([&player] { return player.levelEnd() != AutoPlayer::LevelEnd::None; }));
    ASSERT_EQ(AutoPlayer::LevelEnd::Won, player.levelEnd());
    int score = mode->getScore();
    ASSERT_TRUE(runUntil([this] { return !m_client->isRecording() && !m_client->lastRecording().empty(); }));
    std::string meta = readText(kitchen::RecordingLibrary::metadataPath(m_client->lastRecording()));
    EXPECT_NE(std::string::npos, meta.find("\"level\":0")) << meta;
    EXPECT_NE(std::string::npos, meta.find("\"score\":" + std::to_string(score))) << meta;

    auto* win = AutoPlayer::dialogOn<PKWinDialog>(play);
    ASSERT_NE(win, nullptr);
    runFrames(120);
    // A first win brings the rate prompt over it: the player closes it.
    if (auto* rate = findUnder<PKRateDialog>(CCDirector::sharedDirector()->getRunningScene())) {
        tapNode(findNodeUnder(rate, [](CCNode* node) { return node->getTag() == PKRateDialog::kPlaceClose; }));
        runFrames(60);
    }
    CCNode* replay = win->getButton(PKWinDialog::kTagReplay);
    ASSERT_NE(replay, nullptr) << "the demo level's win offers no replay";
    EXPECT_TRUE(replay->isVisible());
    shoot("win");
    tapNode(replay);
    kitchen::VideoOverlay* view = m_client->getOverlay();
    ASSERT_NE(view, nullptr) << "the replay did not open";
    ASSERT_TRUE(runUntil([this] { return m_client->playedFrames() >= 30; }));
    EXPECT_TRUE(view->hasLook()) << "the replay is one of the game's boards";
    EXPECT_TRUE(view->hasResult()) << "the replay shows the score and the stars";
    // Logged out, logging in is what an upload lacks: the way to it, not an upload.
    ASSERT_NE(view->getAction(), nullptr) << "no action with a video service";
    EXPECT_EQ(view->getAction()->text, getLocalizedString("Login"));
    EXPECT_EQ(view->getStatus(), getLocalizedString("video_community_offline"));
    shoot("replay");
    tapRect(view->closeRect());
    EXPECT_EQ(nullptr, m_client->getOverlay());

    // Back on the map, its community button opens the service's list.
    tapNode(win->getButton(PKWinDialog::kTagNext));
    ASSERT_TRUE(runUntil([] { return PKMapScene::getRunningMap() && isMapActive(); }));
    runFrames(60);
    map = PKMapScene::getRunningMap();
    CCNode* community = map->getButtonLayer()->getChildByTag(PKMapScene::kCommunityButton);
    ASSERT_NE(community, nullptr);
    ASSERT_TRUE(community->isVisible());
    tapNode(community);
    ASSERT_NE(m_client->getOverlay(), nullptr) << "the community did not open";
    runFrames(10);
    ASSERT_NE(m_client->getOverlay()->getAction(), nullptr);
    EXPECT_EQ(m_client->getOverlay()->getAction()->text, getLocalizedString("Login")) << "logged out";
    shoot("community");
    tapRect(m_client->getOverlay()->closeRect());
    EXPECT_EQ(nullptr, m_client->getOverlay());
}

} // namespace

#endif
