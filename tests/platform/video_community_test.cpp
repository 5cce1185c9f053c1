// The recorder's views against a small stand-in of the video service: the community as cards
// with the first picture of each video, or what keeps it from showing (logged out, the service
// silent or failing, a login that expired) with the way on; the replay's result and the states
// of its upload, each failure told by its cause.

#if KITCHEN_HAVE_FFMPEG

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

#include "director/CCDirector.h"
#include "engine/HeadlessFixture.h"
#include "nodes/CCScene.h"
#include "platform/CCFileUtils.h"
#include "platform/video/RecordingLibrary.h"
#include "platform/video/VideoOverlay.h"
#include "platform/video/ffmpeg/FfmpegVideoClient.h"
#include "platform/video/ffmpeg/VideoEncoder.h"
#include "support/EncoderWait.h"
#include "support/LoopWait.h"
#include "support/LoopbackHttpServer.h"

using namespace cocos2d;
using kitchen::VideoOverlay;

namespace {

// A short recording as the recorder writes them: 64x36 at 30 fps, a shade a frame.
bool writeRecording(const std::string& path)
{
    kitchen::VideoEncoder encoder;
    kitchen::VideoEncoder::Options o;
    o.path = path;
    o.sourceWidth = o.width = 64;
    o.sourceHeight = o.height = 36;
    o.fps = 30;
    std::string error;
    if (!encoder.open(o, error)) return false;
    for (int i = 0; i < 6; ++i) {
        uint8_t* buffer = encoder.acquire(true);
        if (!buffer) return false;
        for (int p = 0; p < 64 * 36; ++p) {
            buffer[4 * p] = (uint8_t)(40 * i);
            buffer[4 * p + 1] = 120;
            buffer[4 * p + 2] = 200;
            buffer[4 * p + 3] = 255;
        }
        encoder.submit(i);
    }
    return kitchen_test::finishEncoding(encoder).first;
}

std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class VideoViews : public HeadlessFixture {
protected:
    void SetUp() override
    {
        HeadlessFixture::SetUp();
        if (HasFatalFailure()) return;
        const char* resources = std::getenv("KITCHEN_RESOURCES");
        ASSERT_TRUE(resources && std::filesystem::is_directory(resources)) << "no built content at KITCHEN_RESOURCES";
        m_searchPaths = CCFileUtils::sharedFileUtils()->getSearchPaths();
        CCFileUtils::sharedFileUtils()->setSearchPaths({std::string(resources) + "/sd", resources});
        CCDirector::sharedDirector()->runWithScene(CCScene::create());
        runFrames(1);
        m_recording = tempDir() + "/sample.webm";
        ASSERT_TRUE(writeRecording(m_recording));
        m_videoBytes = readAll(m_recording);

        auto& routes = m_server.routes();
        routes.Get("/video/list", [this](const httplib::Request&, httplib::Response& res) {
            std::lock_guard<std::mutex> lock(m_mutex);
            ++m_listCalls;
            res.status = m_listStatus;
            res.set_content(m_listBody, "application/json");
        });
        routes.Get(R"(/video/uploads/(\d+))", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(m_videoBytes, "video/webm");
        });
        // A refusal as the service gives it: a message, the cause's code where it names one,
        // and a Retry-After where it asks to wait.
        auto answer = [this](httplib::Response& res, int status, int ok) {
            res.status = status;
            if (status == ok) return res.set_content("{\"id\":7}", "application/json");
            std::string code = m_errorCode.empty() ? "" : ",\"code\":\"" + m_errorCode + "\"";
            res.set_content("{\"error\":{\"message\":\"no\"" + code + "}}", "application/json");
            if (m_retryAfter >= 0) res.set_header("Retry-After", std::to_string(m_retryAfter));
        };
        routes.Post("/video/uploads", [this, answer](const httplib::Request&, httplib::Response& res) {
            std::lock_guard<std::mutex> lock(m_mutex);
            answer(res, m_createStatus, 201);
        });
        routes.Put(R"(/video/uploads/(\d+))", [this, answer](const httplib::Request&, httplib::Response& res) {
            std::lock_guard<std::mutex> lock(m_mutex);
            answer(res, m_putStatus, 200);
        });
        m_server.start();
    }
    void TearDown() override
    {
        m_client.reset();
        CCFileUtils::sharedFileUtils()->setSearchPaths(m_searchPaths);
        HeadlessFixture::TearDown();
    }

    // The client with the game's art; its texts are their keys. service "": the server's.
    kitchen::FfmpegVideoClient& makeClient(const std::string& service = "")
    {
        kitchen::FfmpegVideoClient::Options options;
        options.documents = tempDir() + "/Documents";
        options.serviceAddress = service.empty() ? m_server.url("/video") : service;
        options.accessToken = [this] { return m_token; };
        options.logIn = [this] { ++m_logIns; };
        options.levelTitle = [](int level) { return "level " + std::to_string(level); };
        options.buttonSheet = "PublicRes.plist";
        options.closeButtonFrame = "btnRed_n.png";
        options.look.board = "dialogBoard6.png";
        options.look.ribbon = "titleRibbon.png";
        options.look.button = "btnGreen_n.png";
        options.look.otherButton = "btnBlue_n.png";
        options.look.idleButton = "btnGrey_n.png";
        options.look.card = "goodBoardBase.png";
        options.look.starOn = "star_light.png";
        options.look.starOff = "star_unlight.png";
        options.look.playSign = "playBtn.png";
        m_client = std::make_unique<kitchen::FfmpegVideoClient>(loop(), options);
        return *m_client;
    }

    // A finished recording in the Documents folder, with the level's result beside it.
    void placeRecording()
    {
        kitchen::RecordingLibrary library(tempDir() + "/Documents", 5, 1 << 30);
        ASSERT_TRUE(library.ensureFolder());
        std::string video = library.newVideoPath(VirtualClock::kDefaultStartTime);
        std::filesystem::copy_file(m_recording, video);
        std::ofstream(kitchen::RecordingLibrary::metadataPath(video)) << "{\"level\":0,\"score\":98,\"star\":2}\n";
    }

    std::string list(int videos)
    {
        std::string body = "{\"data\":[";
        for (int i = 1; i <= videos; ++i)
            body += std::string(i > 1 ? "," : "") + "{\"id\":" + std::to_string(i) + ",\"owner_name\":\"Player "
                + std::to_string(i) + "\",\"level\":" + std::to_string(i % 3) + ",\"score\":" + std::to_string(100 + i)
                + ",\"star\":" + std::to_string(i % 4) + "}";
        return body + "]}";
    }

    bool runUntil(const std::function<bool()>& done) { return kitchen_test::runFramesUntil(loop(), done); }

    // Into <build>/screens/ for people to look at.
    void shoot(const std::string& name)
    {
        std::error_code ec;
        std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        std::filesystem::path dir = ec ? std::filesystem::path(tempDir()) : exe.parent_path().parent_path() / "screens";
        std::filesystem::create_directories(dir, ec);
        EXPECT_TRUE(screenshot((dir / ("video_" + name + ".png")).string())) << name;
    }

    static std::string actionText(VideoOverlay* view)
    {
        return view && view->getAction() ? view->getAction()->text : "";
    }

    void tapRect(const CCRect& rect)
    {
        tap(rect.getMidX(), CCDirector::sharedDirector()->getWinSize().height - rect.getMidY());
        runFrames(2);
    }

    kitchen_test::LoopbackHttpServer m_server;
    std::mutex m_mutex;
    int m_listStatus = 200;
    std::string m_listBody = "{\"data\":[]}";
    int m_listCalls = 0;
    int m_createStatus = 201;
    int m_putStatus = 200;
    std::string m_errorCode;
    int m_retryAfter = -1;
    std::string m_token = "token-1";
    int m_logIns = 0;
    std::string m_recording;
    std::string m_videoBytes;
    std::unique_ptr<kitchen::FfmpegVideoClient> m_client;
    std::vector<std::string> m_searchPaths;
};

// Before, the list was a column of flat bars reading "<name> - Level 0 - 102 - **", a failed
// list said "Log in to see and share videos" whatever failed, and there was no way to log in.
TEST_F(VideoViews, TheCommunityShowsCardsOrWhatKeepsItFromShowingAndTheWayOn)
{
    struct Case {
        const char* name;
        std::string token;
        int status;
        int videos;
        bool serviceThere;
        std::string status_;
        std::string action;
        VideoOverlay::Action kind;
        size_t cards;
    };
    const Case cases[] = {
        {"logged out", "", 200, 3, true, "video_community_offline", "Login", VideoOverlay::Action::Other, 0},
        {"three videos", "t", 200, 3, true, "", "", VideoOverlay::Action::Go, 3},
        {"more than fit", "t", 200, 9, true, "", "", VideoOverlay::Action::Go, 6},
        {"none yet", "t", 200, 0, true, "video_community_empty", "", VideoOverlay::Action::Go, 0},
        {"the service fails", "t", 500, 3, true, "video_service_error", "net_retry", VideoOverlay::Action::Other, 0},
        {"the login expired", "t", 401, 3, true, "video_login_expired", "Login", VideoOverlay::Action::Other, 0},
        {"the service is not there", "t", 200, 3, false, "video_service_unreachable", "net_retry",
         VideoOverlay::Action::Other, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_token = c.token;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_listStatus = c.status;
            m_listBody = list(c.videos);
        }
        std::string service;
        if (!c.serviceThere) {
            kitchen_test::LoopbackHttpServer closed; // stopped at once: nobody listens there
            closed.start();
            service = closed.url("/video");
        }
        kitchen::FfmpegVideoClient& client = makeClient(service);
        client.showCommunity();
        VideoOverlay* view = client.getOverlay();
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(runUntil([&] { return view->getStatus() != "video_community_loading"; }));
        runFrames(2);
        EXPECT_EQ(view->getStatus(), c.status_);
        EXPECT_EQ(actionText(view), c.action);
        if (!c.action.empty()) {
            EXPECT_EQ(view->getActionKind(), c.kind);
        }
        ASSERT_EQ(view->getCardCount(), c.cards);
        for (size_t i = 0; i < c.cards; ++i) {
            EXPECT_EQ(view->getCard(i).text, "Player " + std::to_string(i + 1));
            EXPECT_TRUE(view->cardHasPicture(i)) << "card " << i << " shows no picture of its video";
        }
        if (c.cards == 6) shoot("community_cards");
        if (c.action == "net_retry" && !c.serviceThere) shoot("community_unreachable");
        if (c.action == "Login") {
            tapRect(view->getAction()->rect);
            EXPECT_EQ(client.getOverlay(), nullptr) << "the view goes for the login";
            EXPECT_EQ(m_logIns, 1);
            m_logIns = 0;
        } else if (c.action == "net_retry" && c.serviceThere) {
            int calls = m_listCalls;
            tapRect(view->getAction()->rect);
            ASSERT_TRUE(runUntil([&] { return m_listCalls > calls; })) << "try again asks again";
        } else if (c.cards > 0) {
            // A card plays its video in the same view, with its result.
            tapRect(view->getCard(0).rect);
            EXPECT_EQ(view->getCardCount(), 0u);
            ASSERT_TRUE(runUntil([&] { return client.playedFrames() > 0; }));
            EXPECT_TRUE(view->hasResult());
            EXPECT_EQ(actionText(view), "") << "no upload of another player's video";
        }
        m_client.reset();
    }
}

// Before, "Uploaded!" showed while Upload stayed active, and every failure read "Upload failed"
// (a refusal for checks that could not run, 503, among them) and offered Upload again at once.
// Now each failure says its cause: what asks to wait says when to try again and offers no
// upload until then; what the same file would meet again offers none; what a new try may
// mend offers it; a login refused offers the login. (The client's texts are their keys here,
// a number after its text.)
TEST_F(VideoViews, TheReplaysUploadStatesMatchAndAFailureSaysItsCause)
{
    using Kind = VideoOverlay::Action;
    struct Case {
        const char* name;
        int create;
        int put;
        std::string code;
        int retryAfter;
        std::string status;
        std::string action;
        Kind kind;
        // Seconds after which the upload is offered again (0: not a wait).
        int waited = 0;
    };
    const std::string busy = "upload_busy upload_try_seconds 60";
    const Case cases[] = {
        {"uploaded", 201, 200, "", -1, "", "video_uploaded", Kind::Idle},
        {"already there (an earlier try arrived)", 201, 409, "already_uploaded", -1, "", "video_uploaded", Kind::Idle},
        {"checks unavailable, a wait named", 201, 503, "check_unavailable", 120,
         "upload_check_unavailable upload_try_minutes 2", "video_upload", Kind::Idle, 120},
        {"busy, no wait named", 201, 503, "", -1, busy, "video_upload", Kind::Idle, 60},
        {"too many uploads at once", 429, 200, "too_many", 20, "upload_too_many upload_try_seconds 20", "video_upload",
         Kind::Idle, 20},
        {"the same upload on its way", 201, 409, "", 5, "upload_in_progress upload_try_seconds 5", "video_upload",
         Kind::Idle, 5},
        {"too large", 201, 413, "too_large", -1, "video_upload_too_large", "video_upload", Kind::Idle},
        {"over the player's room (count)", 429, 200, "quota", -1, "video_upload_quota", "video_upload", Kind::Idle},
        {"over the player's room (bytes)", 201, 413, "quota", -1, "video_upload_quota", "video_upload", Kind::Idle},
        {"unplayable", 201, 400, "unreadable", -1, "video_upload_unplayable", "video_upload", Kind::Idle},
        {"not a video", 201, 415, "not_accepted", -1, "video_upload_refused", "video_upload", Kind::Idle},
        {"another refusal", 201, 400, "", -1, "video_upload_refused", "video_upload", Kind::Idle},
        {"too slow", 201, 408, "too_slow", -1, "upload_too_slow", "video_upload", Kind::Go},
        {"not finished in time", 201, 404, "expired", -1, "upload_expired", "video_upload", Kind::Go},
        {"the service failed", 201, 500, "", -1, "video_service_error", "video_upload", Kind::Go},
        {"the login expired", 401, 200, "", -1, "video_login_expired", "Login", Kind::Other},
        {"the recording is gone", 201, 200, "", -1, "video_recording_missing", "video_upload", Kind::Go},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_token = "t";
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_createStatus = c.create;
            m_putStatus = c.put;
            m_errorCode = c.code;
            m_retryAfter = c.retryAfter;
        }
        std::filesystem::remove_all(tempDir() + "/Documents");
        placeRecording();
        kitchen::FfmpegVideoClient& client = makeClient();
        client.playVideo("");
        VideoOverlay* view = client.getOverlay();
        ASSERT_NE(view, nullptr);
        EXPECT_TRUE(view->hasResult()) << "the score and stars of the recording";
        EXPECT_EQ(actionText(view), "video_upload");
        EXPECT_EQ(view->getActionKind(), VideoOverlay::Action::Go);
        const bool gone = c.status == "video_recording_missing";
        if (gone) std::filesystem::remove(client.lastRecording());
        tapRect(view->getAction()->rect);
        if (!gone) {
            EXPECT_EQ(actionText(view), "video_uploading");
            EXPECT_EQ(view->getActionKind(), VideoOverlay::Action::Idle) << "no second upload while one runs";
        }
        ASSERT_TRUE(runUntil([&] { return actionText(view) != "video_uploading"; }));
        EXPECT_EQ(view->getStatus(), c.status);
        EXPECT_EQ(actionText(view), c.action);
        EXPECT_EQ(view->getActionKind(), c.kind);
        if (c.kind == VideoOverlay::Action::Idle && c.action == "video_uploaded") shoot("replay_uploaded");
        if (c.action == "Login") shoot("replay_login_expired");
        if (c.status == busy) shoot("replay_busy");
        if (c.action == "video_uploaded") {
            // Uploaded: the button cannot be tapped, and a replay of it offers no upload again.
            EXPECT_FALSE(view->getAction()->enabled);
            client.playVideo("");
            EXPECT_EQ(actionText(client.getOverlay()), "video_uploaded");
        } else if (c.kind == VideoOverlay::Action::Idle) {
            // A tap on the greyed upload sends nothing.
            tapRect(view->getAction()->rect);
            EXPECT_NE(actionText(view), "video_uploading");
        }
        if (c.waited > 0) {
            // The wait counts down, then the upload is offered again.
            clock().advance(c.waited - 1.5);
            runFrames(2);
            EXPECT_NE(view->getStatus(), c.status) << "the wait did not count down";
            EXPECT_EQ(view->getActionKind(), VideoOverlay::Action::Idle);
            clock().advance(2);
            runFrames(2);
            EXPECT_EQ(view->getStatus(), "");
            EXPECT_EQ(view->getActionKind(), VideoOverlay::Action::Go);
        }
        m_client.reset();
    }
    // No answer at all: the service cannot be reached, and a new try is offered.
    m_token = "t";
    std::filesystem::remove_all(tempDir() + "/Documents");
    placeRecording();
    kitchen::FfmpegVideoClient& offline = makeClient("http://127.0.0.1:9/video");
    offline.playVideo("");
    VideoOverlay* view = offline.getOverlay();
    ASSERT_NE(view, nullptr);
    tapRect(view->getAction()->rect);
    ASSERT_TRUE(runUntil([&] { return actionText(view) != "video_uploading"; }));
    EXPECT_EQ(view->getStatus(), "video_service_unreachable");
    EXPECT_EQ(view->getActionKind(), VideoOverlay::Action::Go);
    m_client.reset();
}

} // namespace

#endif
