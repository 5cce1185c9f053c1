// Videos decoded outside the game's process (DecoderProcess, kitchen_video_decode): the frames
// come back as the decoder makes them, whole at any width; a video that takes the decoding
// process down ends that process only, and the replay says the video cannot be played; the
// confined process can open nothing.

#if KITCHEN_HAVE_FFMPEG

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "director/CCDirector.h"
#include "engine/HeadlessFixture.h"
#include "engine/base/SanitizerBuild.h"
#include "nodes/CCScene.h"
#include "platform/CCFileUtils.h"
#include "platform/video/VideoOverlay.h"
#include "platform/video/ffmpeg/DecoderConfinement.h"
#include "platform/video/ffmpeg/DecoderProcess.h"
#include "platform/video/ffmpeg/FfmpegVideoClient.h"
#include "platform/video/ffmpeg/VideoDecoder.h"
#include "platform/video/ffmpeg/VideoEncoder.h"
#include "support/EncoderWait.h"
#include "support/LoopWait.h"

namespace {

constexpr bool kSanitized = cocos2d::kSanitizedBuild;

constexpr uint8_t kRed = 200, kGreen = 40, kBlue = 60;

// A recording of width x height, one colour, as the recorder writes them.
bool writeRecording(const std::string& path, int width, int height, int frames)
{
    kitchen::VideoEncoder encoder;
    kitchen::VideoEncoder::Options o;
    o.path = path;
    o.sourceWidth = o.width = width;
    o.sourceHeight = o.height = height;
    o.fps = 30;
    std::string error;
    if (!encoder.open(o, error)) return false;
    for (int i = 0; i < frames; ++i) {
        uint8_t* buffer = encoder.acquire(true);
        if (!buffer) return false;
        for (int p = 0; p < width * height; ++p) {
            buffer[4 * p] = kRed;
            buffer[4 * p + 1] = kGreen;
            buffer[4 * p + 2] = kBlue;
            buffer[4 * p + 3] = 255;
        }
        encoder.submit(i);
    }
    return kitchen_test::finishEncoding(encoder).first;
}

// Every frame of a source, with its time.
template <typename Source>
std::vector<std::pair<double, std::vector<uint8_t>>> framesOf(Source& source)
{
    std::vector<std::pair<double, std::vector<uint8_t>>> frames;
    std::vector<uint8_t> rgba;
    double seconds = 0;
    while (source.next(rgba, seconds)) frames.emplace_back(seconds, rgba);
    return frames;
}

class DecoderProcessTest : public HeadlessFixture {
protected:
    void TearDown() override
    {
        kitchen::DecoderProcess::setProgram(KITCHEN_VIDEO_DECODE_PROGRAM);
        HeadlessFixture::TearDown();
    }
};

// Before, the picture was converted into a buffer of exactly its bytes: swscale's SIMD code
// stores whole blocks of pixels, so at widths that are no multiple of its block it wrote up to
// 60 bytes past the picture's end (into whatever the heap held there) and left the right-hand
// columns unconverted when it held back. Now every pixel is the recording's, at any width, and
// the decoding process hands back exactly what the game's own decoder makes.
TEST_F(DecoderProcessTest, FramesComeBackWholeAndAsTheDecoderMakesThemAtAnyWidth)
{
    const struct {
        int width, height;
    } sizes[] = {{2, 2}, {6, 4}, {20, 16}, {38, 20}, {64, 36}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        const std::string path = tempDir() + "/r" + std::to_string(size.width) + ".webm";
        ASSERT_TRUE(writeRecording(path, size.width, size.height, 3));
        kitchen::VideoDecoder inProcess;
        kitchen::DecoderProcess outside;
        std::string error;
        ASSERT_TRUE(inProcess.open(path, error)) << error;
        ASSERT_TRUE(outside.open(path, error)) << error;
        EXPECT_EQ(size.width, outside.width());
        EXPECT_EQ(size.height, outside.height());
        EXPECT_DOUBLE_EQ(inProcess.frameRate(), outside.frameRate());
        const auto expected = framesOf(inProcess);
        const auto got = framesOf(outside);
        EXPECT_EQ("", outside.fault());
        ASSERT_EQ(3u, expected.size());
        EXPECT_TRUE(expected == got) << "the decoding process's frames differ from the decoder's";
        const std::vector<uint8_t>& first = expected.front().second;
        ASSERT_EQ((size_t)size.width * size.height * 4, first.size());
        for (size_t p = 0; p < first.size(); p += 4) {
            ASSERT_NEAR(kRed, first[p], 24) << "pixel " << p / 4;
            ASSERT_NEAR(kGreen, first[p + 1], 24) << "pixel " << p / 4;
            ASSERT_NEAR(kBlue, first[p + 2], 24) << "pixel " << p / 4;
        }
    }
}

// What cannot be opened is told as the in-process decoder told it, and not by a process that
// may have been taken over: a missing file, or bytes that are no video.
TEST_F(DecoderProcessTest, AnOpeningThatFailsSaysWhy)
{
    using F = kitchen::VideoDecoder::Failure;
    const std::string junk = tempDir() + "/junk.webm";
    std::ofstream(junk) << "not a video at all";
    const struct {
        std::string path;
        F failure;
    } cases[] = {{tempDir() + "/none.webm", F::Missing}, {junk, F::Unplayable}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        kitchen::DecoderProcess source;
        std::string error;
        EXPECT_FALSE(source.open(c.path, error));
        EXPECT_EQ(c.failure, source.failure());
        EXPECT_FALSE(error.empty());
    }
}

// A video that takes the decoding process down (here its stand-in, which crashes after two
// frames) ends that process only: the frames stop, the source says why, and a replay of it
// says the video cannot be played while the game goes on.
TEST_F(DecoderProcessTest, AVideoThatTakesTheDecoderDownEndsOnlyItsProcessAndTheReplaySaysSo)
{
    const std::string path = tempDir() + "/hostile.webm";
    ASSERT_TRUE(writeRecording(path, 64, 36, 6));
    kitchen::DecoderProcess::setProgram(KITCHEN_VIDEO_DECODE_CRASH_PROBE);
    {
        kitchen::DecoderProcess source;
        std::string error;
        ASSERT_TRUE(source.open(path, error)) << error;
        EXPECT_EQ(2u, framesOf(source).size());
        const std::string fault = source.fault();
        // A signal; built with AddressSanitizer, its report and exit.
        EXPECT_NE(std::string::npos, fault.find(kSanitized ? "exited with status" : "signal 11")) << fault;
    }

    cocos2d::CCDirector::sharedDirector()->runWithScene(cocos2d::CCScene::create());
    kitchen::FfmpegVideoClient::Options options;
    options.documents = tempDir() + "/Documents";
    kitchen::FfmpegVideoClient client(loop(), options);
    client.playVideo(path);
    ASSERT_TRUE(kitchen_test::runFramesUntil(loop(), [&] { return client.playbackEnded(); }));
    kitchen::VideoOverlay* overlay = client.getOverlay();
    ASSERT_NE(nullptr, overlay);
    EXPECT_EQ("video_play_failed", overlay->getStatus());
    runFrames(3);
    EXPECT_TRUE(client.playbackEnded());
}

// Once confined, the decoding process can open no file or socket and start nothing: the
// system call ends it (built with AddressSanitizer, whose own calls need to fail softly, the
// call fails).
TEST(DecoderConfinementDeathTest, TheConfinedProcessOpensNothing)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct {
        const char* what;
        int (*call)();
    } calls[] = {
        {"a file", [] { return ::open("/proc/self/status", O_RDONLY); }},
        {"a socket", [] { return ::socket(AF_INET, SOCK_STREAM, 0); }},
        {"a program", [] { return ::execl("/bin/true", "true", (char*)nullptr); }},
        {"a descriptor's copy", [] { return ::dup(1); }},
    };
    for (const auto& c : calls) {
        SCOPED_TRACE(c.what);
        auto attempt = [&c] {
            if (!kitchen::DecoderConfinement::apply({}).empty()) ::_exit(2);
            const int result = c.call();
            ::_exit(result < 0 && errno == EPERM ? 3 : 0);
        };
        if (kSanitized) {
            EXPECT_EXIT(attempt(), testing::ExitedWithCode(3), "");
        } else {
            EXPECT_EXIT(attempt(), testing::KilledBySignal(SIGSYS), "");
        }
    }
}

} // namespace

#endif
