// The video player on a virtual clock: which frame each turn shows, whatever the turns'
// pace; the end; a source that cannot be opened.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "loop/VirtualClock.h"
#include "platform/video/VideoPlayer.h"

using kitchen::VideoPlayer;

namespace {

// 30 frames a second, frame i painted with red i, `count` of them.
class CountingClip : public kitchen::FrameSource {
public:
    explicit CountingClip(int count) : m_count(count) {}
    int width() const override { return 4; }
    int height() const override { return 2; }
    double frameRate() const override { return 30; }
    bool next(std::vector<uint8_t>& rgba, double& seconds) override
    {
        if (m_next >= m_count) return false;
        rgba.assign(4 * 2 * 4, 200);
        rgba[0] = (uint8_t)m_next;
        // Stamped in whole milliseconds, as a WebM file stamps them.
        seconds = (double)(int)(m_next * 1000.0 / 30.0 + 0.5) / 1000.0;
        ++m_next;
        return true;
    }

private:
    int m_count;
    int m_next = 0;
};

VideoPlayer::Opener clipOf(int frames)
{
    return [frames](std::string&, const std::atomic<bool>&) -> std::unique_ptr<kitchen::FrameSource> {
        return std::make_unique<CountingClip>(frames);
    };
}

TEST(VideoPlayer, EachTurnShowsTheFrameWhoseTimeHasComeWhateverThePace)
{
    struct Case {
        const char* name;
        double turn;             // seconds between turns
        int turns;               // turns after the first
        std::vector<int> frames; // the frame shown at each turn, -1 for none new
        int dropped;
    };
    const Case cases[] = {
        // Two turns a frame: each frame shows on time, nothing is dropped.
        {"sixty turns a second", 1.0 / 60, 6, {0, -1, 1, -1, 2, -1, 3}, 0},
        // A turn every 0.25 s: the frame due then, the ones between dropped.
        {"four turns a second", 0.25, 4, {0, 7, 15, 22, 30}, 26},
        // Past the end: the last frame once, then nothing new.
        {"a long stall", 2.5, 2, {0, 39, -1}, 38},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cocos2d::VirtualClock clock;
        VideoPlayer player(clock, clipOf(40), true);
        std::vector<int> shown;
        for (int turn = 0; turn <= c.turns; ++turn) {
            if (turn > 0) clock.advance(c.turn);
            const VideoPlayer::Frame* frame = player.update();
            shown.push_back(frame ? frame->rgb[0] : -1);
            if (frame) {
                EXPECT_EQ(4, frame->width);
                EXPECT_EQ(2, frame->height);
                EXPECT_EQ(200, frame->rgb[3]) << "RGB: the second pixel starts at its fourth byte";
            }
        }
        EXPECT_EQ(shown, c.frames);
        EXPECT_EQ(c.dropped, player.droppedFrames());
        EXPECT_DOUBLE_EQ(30.0, player.frameRate());
    }
}

TEST(VideoPlayer, TheLastFrameEndsThePlay)
{
    cocos2d::VirtualClock clock;
    VideoPlayer player(clock, clipOf(3), true);
    ASSERT_NE(nullptr, player.update());
    EXPECT_EQ(VideoPlayer::State::Playing, player.state());
    clock.advance(0.07);
    const VideoPlayer::Frame* last = player.update();
    ASSERT_NE(nullptr, last);
    EXPECT_EQ(2, last->rgb[0]);
    EXPECT_EQ(VideoPlayer::State::Ended, player.state());
    EXPECT_EQ(2, player.shownFrames());
    EXPECT_EQ(1, player.droppedFrames()) << "frame 1 was overtaken";
    EXPECT_NEAR(0.067, player.shownSeconds(), 1e-9);
}

TEST(VideoPlayer, ASourceThatCannotBeOpenedFailsWithItsReason)
{
    cocos2d::VirtualClock clock;
    VideoPlayer player(
        clock,
        [](std::string& error, const std::atomic<bool>&) {
            error = "no video stream";
            return std::unique_ptr<kitchen::FrameSource>();
        },
        true);
    EXPECT_EQ(nullptr, player.update());
    EXPECT_EQ(VideoPlayer::State::Failed, player.state());
    EXPECT_EQ("no video stream", player.error());
}

// A source still opening (a slow network) gives up when the player goes: its end does not
// wait for the network.
TEST(VideoPlayer, AnOpeningThatWaitsIsCancelledWhenThePlayerGoes)
{
    cocos2d::VirtualClock clock;
    std::atomic<bool> sawCancel {false};
    {
        VideoPlayer player(
            clock,
            [&sawCancel](std::string& error, const std::atomic<bool>& cancelled) {
                while (!cancelled) std::this_thread::yield();
                sawCancel = true;
                error = "cancelled";
                return std::unique_ptr<kitchen::FrameSource>();
            },
            false);
        EXPECT_EQ(nullptr, player.update());
        EXPECT_EQ(VideoPlayer::State::Opening, player.state());
    }
    EXPECT_TRUE(sawCancel);
}

} // namespace
