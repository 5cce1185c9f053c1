// The walk's part of the demo level: its book on the map, its goal, its win, the replay of
// the recording the play made, and the community of a video service (a small stand-in on this
// machine) as cards, and as a logged-out player meets it.
#include "AuditWalk.h"

#if KITCHEN_HAVE_FFMPEG

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/AppController.h"
#include "base/CCDictionary.h"
#include "base/CCString.h"
#include "core/PKLocalization.h"
#include "data/PKLevelData.h"
#include "data/PKLevelDatabase.h"
#include "gameplay/PKGameResultInfo.h"
#include "gameplay/PKGamingMode.h"
#include "gameplay/PKGamingScene.h"
#include "online/CVPlayRecorder.h"
#include "platform/video/VideoOverlay.h"
#include "platform/video/ffmpeg/FfmpegVideoClient.h"
#include "support/LoopbackHttpServer.h"
#include "ui/PKWinDialog.h"
#include "ui/map/PKMapScene.h"
#include "ui/map/PKRateDialog.h"

using namespace cocos2d;

namespace {

// Three uploads of other players, each the walk's own recording.
const char* const kDemoList = "{\"data\":["
                              "{\"id\":1,\"owner_name\":\"Ada Lovelace\",\"level\":0,\"score\":98,\"star\":2},"
                              "{\"id\":2,\"owner_name\":\"Grace Hopper\",\"level\":3,\"score\":214,\"star\":3},"
                              "{\"id\":3,\"owner_name\":\"Edsger Dijkstra\",\"level\":12,\"score\":1045,\"star\":1}]}";

std::string bytesOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

void AuditWalk::walkDemo()
{
    // The recorder as the game sets it up, with a video service on this machine.
    kitchen_test::LoopbackHttpServer service;
    std::string video;
    std::atomic<bool> emptyList {false};
    service.routes().Get("/video/list", [&emptyList](const httplib::Request&, httplib::Response& res) {
        res.set_content(emptyList ? "{\"data\":[]}" : kDemoList, "application/json");
    });
    service.routes().Get(R"(/video/uploads/(\d+))", [&video](const httplib::Request&, httplib::Response& res) {
        res.set_content(bytesOf(video), "video/webm");
    });
    // The upload: its reply waits for the walk, which looks at the view while it runs.
    std::atomic<bool> uploadMayEnd {false};
    service.routes().Post("/video/uploads", [](const httplib::Request&, httplib::Response& res) {
        res.status = 201;
        res.set_content("{\"id\":7}", "application/json");
    });
    // The first upload is refused as when the service cannot check videos, with its wait (the
    // longest of the replay's status lines); the next one is taken.
    std::atomic<int> puts {0};
    service.routes().Put(R"(/video/uploads/(\d+))", [&uploadMayEnd, &puts](const httplib::Request&,
                                                                          httplib::Response& res) {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!uploadMayEnd && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (puts++ == 0) {
            res.status = 503;
            res.set_header("Retry-After", "3");
            res.set_content("{\"error\":{\"message\":\"uploads cannot be checked here\",\"code\":\"check_unavailable\"}}",
                            "application/json");
            return;
        }
        res.set_content("{\"id\":7}", "application/json");
    });
    service.start();
    struct Release {
        std::atomic<bool>& flag;
        ~Release() { flag = true; }
    } release {uploadMayEnd};
    std::string token; // logged out, as the whole walk is; the cards' screen lends one
    kitchen::RecorderOptions options = AppController::recorderOptions();
    options.documents = tempDir() + "/DemoDocuments";
    options.serviceAddress = service.url("/video");
    options.accessToken = [&token] { return token; };
    options.waitForEncoder = true; // a virtual clock
    auto owned = std::make_unique<kitchen::FfmpegVideoClient>(loop(), options);
    kitchen::FfmpegVideoClient* client = owned.get();
    kitchen::VideoClient::setShared(std::move(owned));
    CVPlayRecorder::purge();
    CVPlayRecorder::getInstance()->setParentViewController(nullptr);
    struct Cleanup {
        ~Cleanup()
        {
            CVPlayRecorder::purge();
            kitchen::VideoClient::setShared(nullptr);
        }
    } cleanup;
    step(2);

    // Its book on the map's first screen.
    PKMapScene* map = toMap(2);
    ASSERT_NE(map, nullptr);
    PKMapScene::setCurrentLevelOfRun(0);
    map->openLevelStart();
    settle();
    audit("demo_book");
    closeDialogs();

    // Played and recorded: its goal, a moment of play, its win.
    PKLevelData* level = PKLevelDatabase::getInstance()->getLevelData(0);
    ASSERT_NE(level, nullptr);
    ASSERT_EQ(level->type, PKLevelData::kTypeDemo);
    level->background = "gamingBg/kitchen1.png";
    PKGamingScene* screen = enterLevel(level);
    ASSERT_NE(screen, nullptr);
    settle();
    audit("demo_goal");
    CCSize size = CCDirector::sharedDirector()->getWinSize();
    tap(size.width / 2, size.height / 2);
    settle(60);
    ASSERT_TRUE(client->isRecording()) << "the demo level does not record";
    // Won with two stars, as the demo level's win files its recording.
    CCDictionary* meta = CCDictionary::create();
    meta->setObject(CCInteger::create(0), "level");
    meta->setObject(CCInteger::create(98), "score");
    meta->setObject(CCInteger::create(2), "star");
    CVPlayRecorder::getInstance()->setMetaData(meta);
    CVPlayRecorder::getInstance()->stopRecording();
    // The encoder finishes on its own thread, in real time.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while ((client->isRecording() || client->lastRecording().empty()) && std::chrono::steady_clock::now() < deadline) {
        step(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_FALSE(client->lastRecording().empty()) << "the demo level's recording was not finished";
    video = client->lastRecording();
    PKGameResultInfo* won = PKGameResultInfo::create();
    won->level = 0;
    won->levelType = PKLevelData::kTypeDemo;
    won->score = 98;
    won->stars = 2;
    won->firstStarScore = level->starScores[0];
    screen->showLevelEnd(won);
    settle();
    auto* win = findUnder<PKWinDialog>(screen);
    ASSERT_NE(win, nullptr) << "no win dialog";
    if (auto* rate = findUnder<PKRateDialog>(CCDirector::sharedDirector()->getRunningScene())) {
        rate->removeFromParent();
        settle(10);
    }
    audit("demo_win");

    // The replay of that recording over the game: logged out, its way to upload is the login.
    CCNode* replay = win->getButton(PKWinDialog::kTagReplay);
    ASSERT_TRUE(replay && replay->isVisible()) << "the demo level's win offers no replay";
    tapOn(replay);
    step(2);
    ASSERT_NE(client->getOverlay(), nullptr) << "the replay did not open";
    stepUntil([&] { return client->playedFrames() >= 8; }, 600);
    m_auditRoot = client->getOverlay();
    audit("demo_replay");

    // Logged in: the replay offers the upload, shows it running, then that it is done.
    token = "walk";
    client->playVideo("");
    step(2);
    kitchen::VideoOverlay* view = client->getOverlay();
    ASSERT_TRUE(view && view->getAction()) << "the replay offers no upload";
    ASSERT_EQ(view->getActionKind(), kitchen::VideoOverlay::Action::Go);
    m_auditRoot = view;
    audit("demo_replay_upload");
    const CCRect upload = view->getAction()->rect;
    tap(upload.getMidX(), size.height - upload.getMidY());
    ASSERT_TRUE(stepUntil([&] { return view->getActionKind() == kitchen::VideoOverlay::Action::Idle; }, 30))
        << "the upload did not start";
    m_auditRoot = view;
    audit("demo_replay_uploading");
    uploadMayEnd = true;
    const std::string uploading = view->getAction()->text;
    auto uploadEnded = [&] {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (view->getAction()->text == uploading && std::chrono::steady_clock::now() < deadline) {
            step(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return view->getAction()->text != uploading;
    };
    ASSERT_TRUE(uploadEnded()) << "the upload did not end";
    // Refused for a while: why and when to try again, and no upload to tap meanwhile.
    ASSERT_EQ(view->getActionKind(), kitchen::VideoOverlay::Action::Idle);
    ASSERT_FALSE(view->getStatus().empty());
    m_auditRoot = view;
    audit("demo_replay_upload_refused");
    ASSERT_TRUE(stepUntil([&] { return view->getActionKind() == kitchen::VideoOverlay::Action::Go; }, 60 * 5))
        << "the upload is not offered again after the wait";
    tap(view->getAction()->rect.getMidX(), size.height - view->getAction()->rect.getMidY());
    ASSERT_TRUE(stepUntil([&] { return view->getActionKind() == kitchen::VideoOverlay::Action::Idle; }, 30));
    ASSERT_TRUE(uploadEnded()) << "the second upload did not end";
    ASSERT_FALSE(view->getAction()->enabled) << "Upload stays active once uploaded";
    m_auditRoot = view;
    audit("demo_replay_uploaded");

    // The community: the cards of the uploads, and what a logged-out player meets.
    token = "walk";
    client->showCommunity();
    auto cardsShown = [&] {
        kitchen::VideoOverlay* view = client->getOverlay();
        if (!view || view->getCardCount() == 0) return false;
        for (size_t i = 0; i < view->getCardCount(); ++i)
            if (!view->cardHasPicture(i)) return false;
        return true;
    };
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!cardsShown() && std::chrono::steady_clock::now() < until) {
        step(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(cardsShown()) << "the community shows no cards with pictures";
    m_auditRoot = client->getOverlay();
    audit("demo_community");
    // Another player's video, titled with whose it is and its level.
    if (kitchen::VideoOverlay* cards = client->getOverlay(); cards && cards->getCardCount() > 0) {
        const CCRect card = cards->getCard(0).rect;
        tap(card.getMidX(), size.height - card.getMidY());
        stepUntil([&] { return client->playedFrames() >= 8; }, 600);
        m_auditRoot = client->getOverlay();
        audit("demo_community_video");
    }
    // Nothing uploaded yet: how a video gets there.
    emptyList = true;
    client->showCommunity();
    const std::string loading = getLocalizedString("video_community_loading");
    auto listed = [&] { return client->getOverlay() && client->getOverlay()->getStatus() != loading; };
    auto listDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!listed() && std::chrono::steady_clock::now() < listDeadline) {
        step(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(listed()) << "the empty list did not come";
    m_auditRoot = client->getOverlay();
    audit("demo_community_empty");
    emptyList = false;
    token.clear();
    client->showCommunity();
    step(2);
    m_auditRoot = client->getOverlay();
    audit("demo_community_login");
    m_auditRoot = nullptr;
    client->hideCommunity();
    closeDialogs();
}

#else

void AuditWalk::walkDemo() { FAIL() << "the demo level's screens need the FFmpeg recorder, which this build lacks"; }

#endif
