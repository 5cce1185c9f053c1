// The desktop recorder's encoder and decoder without a screen: frames as GL reads them
// (rows bottom-up) go in, a WebM file comes out that decodes back to the same pictures,
// halved, right side up; a full queue drops frames instead of waiting.

#if KITCHEN_HAVE_FFMPEG

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include <unistd.h>

#include "director/CCDirector.h"
#include "engine/HeadlessFixture.h"
#include "nodes/CCScene.h"
#include "platform/CCFileUtils.h"
#include "platform/video/RecordingLibrary.h"
#include "platform/video/VideoOverlay.h"
#include "platform/video/ffmpeg/FfmpegVideoClient.h"
#include "platform/video/ffmpeg/VideoDecoder.h"
#include "platform/video/ffmpeg/VideoEncoder.h"
#include "support/EncoderWait.h"
#include "support/LoopbackHttpServer.h"

namespace fs = std::filesystem;
using kitchen::VideoDecoder;
using kitchen::VideoEncoder;

namespace {

constexpr int kW = 128, kH = 96;

// A frame as GL gives it: the top half red, the bottom half a shade of blue that changes
// with i; row 0 is the bottom row.
void paint(uint8_t* rgba, int i)
{
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            uint8_t* p = rgba + ((size_t)y * kW + x) * 4;
            bool top = y >= kH / 2;
            p[0] = top ? 220 : 20;
            p[1] = 30;
            p[2] = top ? 30 : (uint8_t)(60 + 6 * i);
            p[3] = 255;
        }
}

class VideoCodecTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(VideoEncoder::isAvailable()) << "this FFmpeg has no VP8 encoder (libavcodec with libvpx)";
        m_dir = fs::temp_directory_path() / ("kitchen-video-" + std::to_string(::getpid()));
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    VideoEncoder::Options options(const std::string& name) const
    {
        VideoEncoder::Options o;
        o.path = (m_dir / name).string();
        o.thumbnailPath = (m_dir / (name + ".png")).string();
        o.sourceWidth = kW;
        o.sourceHeight = kH;
        o.width = kW / 2;
        o.height = kH / 2;
        o.fps = 30;
        return o;
    }

    fs::path m_dir;
};

TEST_F(VideoCodecTest, FramesComeBackHalvedAndRightSideUp)
{
    VideoEncoder encoder;
    std::string error;
    VideoEncoder::Options o = options("a.webm");
    ASSERT_TRUE(encoder.open(o, error)) << error;
    const int count = 20;
    for (int i = 0; i < count; ++i) {
        // The worker frees buffers as it goes; a test may wait, the game never does.
        uint8_t* buffer = encoder.acquire(true);
        ASSERT_NE(nullptr, buffer);
        paint(buffer, i);
        encoder.submit(i);
    }
    auto [ok, frames] = kitchen_test::finishEncoding(encoder);
    ASSERT_TRUE(ok);
    EXPECT_EQ(count, frames);
    EXPECT_TRUE(fs::exists(o.thumbnailPath));

    VideoDecoder decoder;
    ASSERT_TRUE(decoder.open(o.path, error)) << error;
    EXPECT_EQ(kW / 2, decoder.width());
    EXPECT_EQ(kH / 2, decoder.height());
    std::vector<uint8_t> rgba;
    double seconds = -1, lastSeconds = -1;
    int decoded = 0;
    while (decoder.next(rgba, seconds)) {
        // Top-down: the first row is red, the last one blue.
        const uint8_t* top = &rgba[((size_t)2 * decoder.width() + 10) * 4];
        const uint8_t* bottom = &rgba[((size_t)(decoder.height() - 3) * decoder.width() + 10) * 4];
        EXPECT_NEAR(220, top[0], 16) << "frame " << decoded;
        EXPECT_NEAR(20, bottom[0], 16) << "frame " << decoded;
        EXPECT_NEAR(60 + 6 * decoded, bottom[2], 16) << "frame " << decoded;
        EXPECT_GT(seconds, lastSeconds);
        lastSeconds = seconds;
        ++decoded;
    }
    EXPECT_EQ(count, decoded);
    EXPECT_NEAR((count - 1) / 30.0, lastSeconds, 0.01);
}

// A game slowed by a busy machine hands the recorder frames at uneven gaps of its 30 fps
// grid: the file still declares 30 frames a second, and each frame keeps its time.
TEST_F(VideoCodecTest, ARecordingOfASlowGameDeclaresItsRateAndKeepsItsTimes)
{
    struct Case {
        const char* name;
        std::vector<int64_t> pts;
    };
    const Case cases[] = {
        {"every third frame", {0, 3, 6, 9, 12, 15, 18, 21, 24, 27, 30, 33, 36, 39, 42, 45}},
        {"a stall after a smooth start", {0, 1, 2, 3, 10, 17, 24, 31, 38, 45, 52, 59, 66}},
        {"a slow start", {0, 7, 14, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VideoEncoder encoder;
        std::string error;
        VideoEncoder::Options o = options(std::string(c.name) + ".webm");
        ASSERT_TRUE(encoder.open(o, error)) << error;
        for (size_t i = 0; i < c.pts.size(); ++i) {
            uint8_t* buffer = encoder.acquire(true);
            ASSERT_NE(nullptr, buffer);
            paint(buffer, (int)i);
            encoder.submit(c.pts[i]);
        }
        ASSERT_TRUE(kitchen_test::finishEncoding(encoder).first);
        VideoDecoder decoder;
        ASSERT_TRUE(decoder.open(o.path, error)) << error;
        EXPECT_DOUBLE_EQ(30.0, decoder.frameRate());
        std::vector<uint8_t> rgba;
        double seconds = 0;
        size_t i = 0;
        for (; decoder.next(rgba, seconds) && i < c.pts.size(); ++i)
            EXPECT_NEAR(c.pts[i] / 30.0, seconds, 0.002) << "frame " << i;
        EXPECT_EQ(c.pts.size(), i);
    }
}

TEST_F(VideoCodecTest, AFullQueueDropsFramesInsteadOfWaiting)
{
    VideoEncoder encoder;
    std::string error;
    VideoEncoder::Options o = options("b.webm");
    o.queueCapacity = 2;
    ASSERT_TRUE(encoder.open(o, error)) << error;
    // Frames handed over far faster than any encoder takes them: most are dropped at once,
    // none is waited for.
    int submitted = 0, dropped = 0;
    for (int i = 0; i < 200; ++i) {
        uint8_t* buffer = encoder.acquire();
        if (!buffer) {
            ++dropped;
            continue;
        }
        paint(buffer, i % 20);
        encoder.submit(i);
        ++submitted;
    }
    EXPECT_GT(dropped, 0);
    EXPECT_EQ(dropped, encoder.droppedFrames());
    auto [ok, frames] = kitchen_test::finishEncoding(encoder);
    EXPECT_TRUE(ok);
    EXPECT_EQ(submitted, frames);
}

// A recording is a WebM file and nothing else: a file that only carries the name (here a
// playlist that would have the decoder read another file, or fetch an address) is refused.
TEST_F(VideoCodecTest, OnlyAWebMFileIsOpened)
{
    VideoEncoder encoder;
    std::string error;
    VideoEncoder::Options o = options("segment.mkv");
    ASSERT_TRUE(encoder.open(o, error)) << error;
    for (int i = 0; i < 3; ++i) {
        uint8_t* buffer = encoder.acquire(true);
        ASSERT_NE(nullptr, buffer);
        paint(buffer, i);
        encoder.submit(i);
    }
    ASSERT_TRUE(kitchen_test::finishEncoding(encoder).first);
    VideoDecoder real;
    ASSERT_TRUE(real.open(o.path, error)) << error;

    std::string playlist = (m_dir / "rec-20260101-000000-00.webm").string();
    std::ofstream(playlist) << "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1,\nsegment.mkv\n#EXT-X-ENDLIST\n";
    VideoDecoder decoder;
    EXPECT_FALSE(decoder.open(playlist, error)) << "a playlist opened another file";
    std::vector<uint8_t> rgba;
    double seconds = 0;
    EXPECT_FALSE(decoder.next(rgba, seconds));
}

TEST_F(VideoCodecTest, ABrokenFileIsRefused)
{
    std::string path = (m_dir / "broken.webm").string();
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(nullptr, f);
    std::fputs("not a video at all", f);
    std::fclose(f);
    VideoDecoder decoder;
    std::string error;
    EXPECT_FALSE(decoder.open(path, error));
    EXPECT_FALSE(error.empty());
    std::vector<uint8_t> rgba;
    double seconds = 0;
    EXPECT_FALSE(decoder.next(rgba, seconds));
}

// The rewarded ad's clip of the content (recorded from the game when the content is built):
// it plays for longer than the ad's countdown and shows something moving, not one picture.
TEST(RewardedClip, PlaysLongerThanTheCountdownAndMoves)
{
    const char* resources = std::getenv("KITCHEN_RESOURCES");
    ASSERT_NE(resources, nullptr) << "KITCHEN_RESOURCES names the built content";
    const fs::path clip = fs::path(resources) / "video" / "rewarded.webm";
    ASSERT_TRUE(fs::exists(clip)) << clip;
    VideoDecoder decoder;
    std::string error;
    ASSERT_TRUE(decoder.open(clip.string(), error)) << error;
    EXPECT_GE(decoder.width(), 480);
    EXPECT_EQ(decoder.width() * 9, decoder.height() * 16) << "the game's 16:9 screen";
    std::vector<uint8_t> first, rgba;
    double seconds = 0, last = 0;
    int frames = 0, changed = 0;
    while (decoder.next(rgba, seconds)) {
        if (frames == 0) first = rgba;
        // A picture counts as changed when a twentieth of its bytes moved by more than 24.
        size_t moved = 0;
        for (size_t i = 0; i < rgba.size() && !first.empty(); i += 4) moved += std::abs(rgba[i] - first[i]) > 24;
        if (moved * 20 > rgba.size() / 4) ++changed;
        last = seconds;
        ++frames;
    }
    EXPECT_GE(last, 5.0) << "the countdown of a rewarded video is 5 s";
    EXPECT_GE(frames, 120);
    EXPECT_GE(changed, frames / 4) << "the pictures stay close to the first one";
}

} // namespace

namespace {

class RecorderStartTest : public HeadlessFixture {};

// The recorder's bounds are applied when a recording is added, never merely because the
// game started: bounds lower than what is kept (a setting changed or mistyped) delete
// nothing at launch. Leftovers of interrupted recordings go.
TEST_F(RecorderStartTest, AStartDeletesNoRecordingWhateverTheBounds)
{
    std::string documents = tempDir() + "/Documents";
    kitchen::RecordingLibrary library(documents, 100, 1ull << 30);
    ASSERT_TRUE(library.ensureFolder());
    for (int i = 0; i < 8; ++i) {
        std::string video = library.newVideoPath(1767225600.0 + i);
        std::ofstream(video) << std::string(2000, 'v');
        std::ofstream(kitchen::RecordingLibrary::metadataPath(video)) << "{}";
    }
    std::string interrupted = kitchen::RecordingLibrary::createPartFile(library.newVideoPath(1767225700.0));
    ASSERT_FALSE(interrupted.empty());
    kitchen::FfmpegVideoClient::Options options;
    options.documents = documents;
    options.maxRecordings = 1;
    options.maxBytes = 1;
    kitchen::FfmpegVideoClient client(loop(), options);
    EXPECT_EQ(library.list().size(), 8u);
    EXPECT_FALSE(fs::exists(interrupted));
}

// The game quits (the client goes) while it records, or right after a stop before the
// finished file was taken in: the recording is finished and kept, and no temporary file is
// left for the next launch to find.
TEST_F(RecorderStartTest, ARecordingUnderWayAtTheEndIsFinished)
{
    cocos2d::CCDirector::sharedDirector()->runWithScene(cocos2d::CCScene::create());
    for (bool stopped : {false, true}) {
        SCOPED_TRACE(stopped ? "right after a stop" : "while recording");
        std::string documents = tempDir() + (stopped ? "/DocumentsB" : "/DocumentsA");
        kitchen::FfmpegVideoClient::Options options;
        options.documents = documents;
        options.waitForEncoder = true;
        auto client = std::make_unique<kitchen::FfmpegVideoClient>(loop(), options);
        client->startRecording();
        ASSERT_TRUE(client->isRecording());
        runFrames(20);
        EXPECT_GT(client->capturedFrames(), 0);
        if (stopped) client->stopRecording();
        client.reset();

        kitchen::RecordingLibrary library(documents, 100, 1ull << 30);
        for (const auto& entry : fs::directory_iterator(library.folder()))
            EXPECT_FALSE(cocos2d::CCFileUtils::isTemporaryFileName(entry.path().filename().string())) << entry.path();
        ASSERT_EQ(library.list().size(), 1u);
        VideoDecoder decoder;
        std::string error;
        ASSERT_TRUE(decoder.open(library.last(), error)) << error;
        std::vector<uint8_t> rgba;
        double seconds = 0;
        EXPECT_TRUE(decoder.next(rgba, seconds)) << "the kept recording has its frames";
    }
}

// The community list as the service's reply makes it, whatever the reply: the videos with an
// id (at most the rows that fit), or the offline status for anything else. A reply nested
// far deeper than any list is refused like the other readers' texts, not parsed until the
// stack runs out.
TEST_F(RecorderStartTest, TheCommunityListReadsAnyReply)
{
    std::string reply;
    kitchen_test::LoopbackHttpServer service;
    service.routes().Get("/list", [&reply](const httplib::Request&, httplib::Response& res) {
        res.set_content(reply, "application/json");
    });
    service.start();
    cocos2d::CCDirector::sharedDirector()->runWithScene(cocos2d::CCScene::create());
    kitchen::FfmpegVideoClient::Options options;
    options.documents = tempDir() + "/Documents";
    options.serviceAddress = service.url("");
    options.accessToken = [] { return std::string("token"); };
    kitchen::FfmpegVideoClient client(loop(), options);
    std::string tenVideos;
    for (int i = 1; i <= 10; ++i)
        tenVideos
            += std::string(i > 1 ? "," : "") + "{\"id\":" + std::to_string(i) + ",\"owner_name\":\"Ann\",\"star\":9}";
    const struct {
        const char* what;
        std::string reply;
        size_t buttons; // besides the close button (a failure offers to try again)
        const char* status;
    } cases[] = {
        {"two videos",
         "{\"data\":[{\"id\":4,\"owner_name\":\"Ann\",\"level\":3,\"score\":120,\"star\":2},{\"id\":\"x\"},"
         "{\"id\":5}]}",
         2, ""},
        {"more than fit", "{\"data\":[" + tenVideos + "]}", 7, ""},
        {"none", "{\"data\":[]}", 0, "video_community_empty"},
        {"not a list", "<html>busy</html>", 1, "video_service_error"},
        {"nested past every limit", "{\"data\":" + std::string(300000, '[') + std::string(300000, ']') + "}", 1,
         "video_service_error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        reply = c.reply;
        client.showCommunity();
        kitchen::VideoOverlay* overlay = client.getOverlay();
        ASSERT_NE(nullptr, overlay);
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (overlay->getStatus() == "video_community_loading" && std::chrono::steady_clock::now() < deadline)
            runFrames(1);
        EXPECT_EQ(overlay->getStatus(), c.status);
        EXPECT_EQ(overlay->getButtons().size(), c.buttons + 1);
        client.hideCommunity();
    }
}

} // namespace

#endif
