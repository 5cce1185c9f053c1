#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/video/FrameSource.h"

namespace cocos2d {
class Clock;
}

namespace kitchen {

// Plays a video in time with a clock. A worker thread opens the source and decodes a few
// frames ahead into a small pool of buffers; at each turn the main thread takes the frame
// whose time has come, so the picture keeps the video's pace however slowly the game's
// loop turns: a frame overtaken by a later one that is also due is dropped (by the worker
// too, while it waits for room). The clock starts when the first frame is taken, so neither
// opening the source nor a slow start eats the video's beginning.
//
// Waiting players (a virtual clock: headless runs and tests) never drop a frame the worker
// has not decoded yet: the main thread waits for it, so every run shows the same frames.
//
// Frames come as RGB (3 bytes a pixel, rows top-down): opaque, ready for a texture without a
// conversion on the main thread.
class VideoPlayer {
public:
    // Opens the source on the worker thread; null with a reason when it cannot be played.
    // cancelled turns true when the player goes: a source that waits (on a network) should
    // give up then, in its opening and in its reads.
    using Opener = std::function<std::unique_ptr<FrameSource>(std::string& error, const std::atomic<bool>& cancelled)>;

    struct Frame {
        const uint8_t* rgb = nullptr;
        int width = 0;
        int height = 0;
        double seconds = 0; // its time in the video
    };

    enum class State { Opening, Playing, Ended, Failed };

    // How many frames the worker decodes ahead of the one shown.
    static constexpr int kFramesAhead = 4;

    // frameLimit: decode only that many frames (1: a picture of the video), 0 all of them.
    VideoPlayer(const cocos2d::Clock& clock, Opener opener, bool wait, int frameLimit = 0);
    ~VideoPlayer(); // stops the worker
    VideoPlayer(const VideoPlayer&) = delete;
    VideoPlayer& operator=(const VideoPlayer&) = delete;

    // Main thread, once a turn: the frame to show now, or null when the one shown stays
    // (nothing new is due, the video has ended or failed). Valid until the next call.
    const Frame* update();

    State state() const;
    // Why the video failed ("" otherwise).
    std::string error() const;
    // The video's frame rate as its file declares it (0 while opening or unknown).
    double frameRate() const;
    // Frames handed to the screen and frames dropped as overtaken.
    int shownFrames() const { return m_shown; }
    int droppedFrames() const;
    // The time of the frame shown last in the video (-1 before the first).
    double shownSeconds() const { return m_current.rgb ? m_current.seconds : -1.0; }

    // A frame of a FrameSource (RGBA) as the player hands frames out.
    static void toRgb(const std::vector<uint8_t>& rgba, std::vector<uint8_t>& rgb);

private:
    struct Decoded {
        std::vector<uint8_t>* buffer = nullptr;
        double seconds = 0;
    };

    void run();
    // The video time the clock has reached; started_ must be true. Lock held.
    double videoTimeLocked() const;
    // Drops queued frames overtaken by a later queued frame that is also due. Lock held.
    void dropOvertakenLocked(double now);
    // The source has no more frames and none is queued: Ended, or Failed when it broke down.
    void endLocked();

    const cocos2d::Clock& m_clock;
    Opener m_opener;
    const bool m_wait;
    const int m_frameLimit;

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::unique_ptr<std::vector<uint8_t>>> m_buffers;
    std::vector<std::vector<uint8_t>*> m_free;
    std::deque<Decoded> m_queue;
    State m_state = State::Opening;
    bool m_sourceEnded = false;
    std::string m_sourceFault; // FrameSource::fault() at its end
    bool m_stop = false;
    std::atomic<bool> m_cancelled {false};
    bool m_started = false;
    double m_startUptime = 0; // clock uptime at which the video's time 0 was
    std::string m_error;
    double m_frameRate = 0;
    int m_width = 0;
    int m_height = 0;
    int m_dropped = 0;

    // Main thread only.
    Frame m_current;
    std::vector<uint8_t>* m_shownBuffer = nullptr;
    int m_shown = 0;

    std::thread m_worker;
};

} // namespace kitchen
