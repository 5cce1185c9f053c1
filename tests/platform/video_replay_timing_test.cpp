// A replay in real time: on a loop that runs in real time but slowly, as a busy machine and
// the paused director behind the replay make it, a recording of known length plays in its
// own length, its pictures moving from the start.

#if KITCHEN_HAVE_FFMPEG

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "director/CCDirector.h"
#include "engine/HeadlessFixture.h"
#include "loop/MainLoop.h"
#include "loop/SystemClock.h"
#include "nodes/CCScene.h"
#include "platform/video/VideoOverlay.h"
#include "platform/video/ffmpeg/FfmpegVideoClient.h"
#include "platform/video/ffmpeg/VideoEncoder.h"
#include "support/EncoderWait.h"

using namespace cocos2d;

namespace {

constexpr int kRecordingFrames = 120; // 4 s at 30 frames a second
constexpr double kRecordingSeconds = kRecordingFrames / 30.0;

class ReplayTiming : public HeadlessFixture {
protected:
    // A small screen: drawing it costs little, so the loop's pace is the one the test sets.
    cocos2d::HeadlessRunner::Options options() const override
    {
        cocos2d::HeadlessRunner::Options o;
        o.width = 480;
        o.height = 270;
        return o;
    }

    // A recording as the game makes them (VP8 at 30 fps), each frame a shade of its own.
    std::string record()
    {
        kitchen::VideoEncoder encoder;
        kitchen::VideoEncoder::Options o;
        o.path = tempDir() + "/replay.webm";
        o.sourceWidth = 320;
        o.sourceHeight = 180;
        o.width = 320;
        o.height = 180;
        o.fps = 30;
        std::string error;
        EXPECT_TRUE(encoder.open(o, error)) << error;
        for (int i = 0; i < kRecordingFrames; ++i) {
            uint8_t* buffer = encoder.acquire(true);
            if (!buffer) break;
            for (size_t p = 0; p < (size_t)o.sourceWidth * o.sourceHeight * 4; p += 4) {
                buffer[p] = (uint8_t)(2 * i);
                buffer[p + 1] = 90;
                buffer[p + 2] = (uint8_t)(255 - 2 * i);
                buffer[p + 3] = 255;
            }
            encoder.submit(i);
        }
        EXPECT_TRUE(kitchen_test::finishEncoding(encoder).first);
        return o.path;
    }
};

// The replay's loop in real time, its director paused (four frames a second) and every frame
// costing 70 ms more: before, the video moved one frame a loop turn (about 7.5 times too
// slow); now its pictures come by their times, late ones dropped.
TEST_F(ReplayTiming, ARecordingPlaysInItsOwnLengthOnASlowedLoop)
{
    const std::string video = record();
    CCDirector::sharedDirector()->runWithScene(CCScene::create());
    runFrames(1);

    SystemClock clock;
    MainLoop loop(clock);
    kitchen::FfmpegVideoClient::Options options;
    options.documents = tempDir() + "/Documents";
    auto client = std::make_unique<kitchen::FfmpegVideoClient>(loop, options);
    // As the game's recorder front does while the replay covers it.
    CCDirector::sharedDirector()->pause();

    using Wall = std::chrono::steady_clock;
    const Wall::time_point start = Wall::now();
    auto since = [start] { return std::chrono::duration<double>(Wall::now() - start).count(); };
    // (wall seconds, video seconds on screen) at each frame drawn.
    std::vector<std::pair<double, double>> shown;
    double endedAt = -1;
    loop.onFrameDrawn = [&](unsigned long) {
        shown.emplace_back(since(), client->playedSeconds());
        if (client->playbackEnded() && endedAt < 0) endedAt = since();
        // Bounds a hang; three times the length is far beyond any pass.
        if (endedAt >= 0 || since() > 3 * kRecordingSeconds + 10) loop.quit();
        std::this_thread::sleep_for(std::chrono::milliseconds(70)); // a busy machine's frame
    };
    client->playVideo(video);
    ASSERT_NE(client->getOverlay(), nullptr);
    loop.run();
    CCDirector::sharedDirector()->resume();
    const int played = client->playedFrames();
    client.reset();

    ASSERT_GE(endedAt, 0) << "the replay did not end within " << since() << " s; " << played << " frames shown";
    // Moving from the start: the first picture comes at once, and from then on the picture
    // keeps up with the clock (a loop turn late at most; before, it fell behind from the first
    // second on). Generous margins: a busy machine stretches the turns.
    double firstPicture = -1, lastSeconds = -1, worstLag = 0;
    int changes = 0;
    for (const auto& [wall, seconds] : shown) {
        if (seconds < 0) continue;
        if (firstPicture < 0) firstPicture = wall;
        worstLag = std::max(worstLag, (wall - firstPicture) - seconds);
        changes += seconds != lastSeconds;
        lastSeconds = seconds;
    }
    ASSERT_GE(firstPicture, 0) << "no picture";
    std::printf("a %.1f s recording on a slowed loop: played in %.2f s from its first picture (%.2f s after the "
                "tap), %d frames shown\n",
                kRecordingSeconds, endedAt - firstPicture, firstPicture, played);
    EXPECT_NEAR(endedAt - firstPicture, kRecordingSeconds, 1.0) << played << " frames shown";
    EXPECT_LT(firstPicture, 2.0) << "the first picture came late";
    EXPECT_LT(worstLag, 0.75) << "the picture fell behind the clock";
    EXPECT_GE(changes, 8) << "the picture did not move along";
    EXPECT_GE(lastSeconds, kRecordingSeconds - 0.1) << "the replay ended before its last frame";
}

} // namespace

#endif
