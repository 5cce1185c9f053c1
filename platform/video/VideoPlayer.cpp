/*
 * A fixed pool of buffers goes round between two threads. The worker takes a buffer from the free
 * list, decodes into it without the lock and queues it; the main thread takes the newest due frame
 * off the queue and gives back the buffer it showed before. A buffer is thus in one place at a
 * time, and m_mutex guards the lists and the state while m_changed wakes whichever side waits. The
 * end of the source is held back until the queue is empty, so frames already decoded are still
 * played.
 */
#include "platform/video/VideoPlayer.h"

#include <chrono>

#include "loop/Clock.h"

namespace kitchen {

namespace {
// Decoded timestamps are whole milliseconds: a frame due at 66.67 ms is stamped 67.
constexpr double kDueSlack = 0.002;
// How often a worker with a full pool looks again at the clock for frames overtaken.
constexpr auto kRecheck = std::chrono::milliseconds(5);
} // namespace

// Alpha is dropped, not blended: 8 bytes in (2 pixels) give 6 bytes out. Resizing a pool buffer to
// the size it already has allocates nothing.
void VideoPlayer::toRgb(const std::vector<uint8_t>& rgba, std::vector<uint8_t>& rgb)
{
    size_t pixels = rgba.size() / 4;
    rgb.resize(pixels * 3);
    const uint8_t* from = rgba.data();
    uint8_t* to = rgb.data();
    for (size_t i = 0; i < pixels; ++i, from += 4, to += 3) {
        to[0] = from[0];
        to[1] = from[1];
        to[2] = from[2];
    }
}

VideoPlayer::VideoPlayer(const cocos2d::Clock& clock, Opener opener, bool wait, int frameLimit) :
    m_clock(clock), m_opener(std::move(opener)), m_wait(wait), m_frameLimit(frameLimit)
{
    // Started in the body, once every member is initialised, because run() uses them at once.
    m_worker = std::thread([this] { run(); });
}

VideoPlayer::~VideoPlayer()
{
    {
        // Set under the lock, so the worker cannot miss the notification between testing m_stop
        // and going to sleep.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    // The join below waits for an opening or a read in progress; this flag is what lets such a
    // call give up early.
    m_cancelled = true;
    m_changed.notify_all();
    if (m_worker.joinable()) m_worker.join();
}

VideoPlayer::State VideoPlayer::state() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_state;
}

std::string VideoPlayer::error() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_error;
}

double VideoPlayer::frameRate() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_frameRate;
}

int VideoPlayer::droppedFrames() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_dropped;
}

double VideoPlayer::videoTimeLocked() const { return m_clock.uptime() - m_startUptime; }

void VideoPlayer::dropOvertakenLocked(double now)
{
    // The newest due frame stays queued for update(). With 0.033, 0.067 and 0.100 queued and now
    // at 0.066, the first goes, since 0.067 <= 0.068, and the loop stops at 0.100.
    while (m_queue.size() >= 2 && m_queue[1].seconds <= now + kDueSlack) {
        m_free.push_back(m_queue.front().buffer);
        m_queue.pop_front();
        ++m_dropped;
    }
}

void VideoPlayer::run()
{
    std::string error;
    // Opened without the lock, so that state() and the destructor do not block behind a slow
    // source.
    std::unique_ptr<FrameSource> source = m_opener ? m_opener(error, m_cancelled) : nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!source || source->width() <= 0 || source->height() <= 0) {
            m_state = State::Failed;
            m_error = error.empty() ? "cannot open the video" : error;
            m_changed.notify_all();
            return;
        }
        m_width = source->width();
        m_height = source->height();
        m_frameRate = source->frameRate();
        // The frames ahead, the one being decoded and the one on the screen.
        for (int i = 0; i < kFramesAhead + 2; ++i) {
            m_buffers.push_back(std::make_unique<std::vector<uint8_t>>());
            m_free.push_back(m_buffers.back().get());
        }
        m_state = State::Playing;
    }
    m_changed.notify_all();

    // Read without the lock: only this thread writes the size, and it did so before Playing.
    const size_t frameBytes = (size_t)m_width * m_height * 4;
    std::vector<uint8_t> rgba;
    for (int decodedFrames = 0;; ++decodedFrames) {
        std::vector<uint8_t>* buffer = nullptr;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            for (;;) {
                if (m_stop) return;
                // A worker that has fallen behind the clock goes on from the newest due frame.
                if (!m_wait && m_started) dropOvertakenLocked(videoTimeLocked());
                if (!m_free.empty()) break;
                // Before the clock starts, or when waiting, only a notification can bring room.
                // Afterwards passing time alone makes queued frames overtaken, and nobody notifies
                // of that.
                if (m_wait || !m_started)
                    m_changed.wait(lock);
                else
                    m_changed.wait_for(lock, kRecheck);
            }
            buffer = m_free.back();
            m_free.pop_back();
        }
        double seconds = 0;
        // With a limit of 1 the second round decodes nothing and takes the path of an ended
        // source. A frame of another size than the opening gave ends the video too.
        bool decoded = (m_frameLimit <= 0 || decodedFrames < m_frameLimit) && source->next(rgba, seconds)
            && rgba.size() == frameBytes;
        if (decoded) toRgb(rgba, *buffer);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (!decoded) {
                m_free.push_back(buffer);
                m_sourceEnded = true;
                m_sourceFault = source->fault();
            } else {
                m_queue.push_back({buffer, seconds});
            }
        }
        m_changed.notify_all();
        if (!decoded) return;
    }
}

void VideoPlayer::endLocked()
{
    // Frames that stopped because the source broke down: the video cannot be played whole.
    if (!m_sourceFault.empty()) {
        m_state = State::Failed;
        m_error = m_sourceFault;
        return;
    }
    m_state = State::Ended;
}

const VideoPlayer::Frame* VideoPlayer::update()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_wait) m_changed.wait(lock, [this] { return m_state != State::Opening; });
    if (m_state != State::Playing) return nullptr;
    if (!m_started) {
        if (m_wait) m_changed.wait(lock, [this] { return !m_queue.empty() || m_sourceEnded; });
        if (m_queue.empty()) {
            if (m_sourceEnded) endLocked();
            return nullptr;
        }
        // The video's clock starts with its first picture on the screen.
        m_started = true;
        // A first frame stamped 0.5 at uptime 10 puts the start at 9.5, so now is 0.5 and that
        // frame is due at once.
        m_startUptime = m_clock.uptime() - m_queue.front().seconds;
    }
    const double now = videoTimeLocked();
    Decoded due;
    bool found = false;
    for (;;) {
        while (!m_queue.empty() && m_queue.front().seconds <= now + kDueSlack) {
            if (found) {
                m_free.push_back(due.buffer);
                ++m_dropped;
            }
            due = m_queue.front();
            m_queue.pop_front();
            found = true;
        }
        // Waiting, whether the next frame is due too is known once it is decoded.
        if (!m_wait || !m_queue.empty() || m_sourceEnded) break;
        // The loop above may have freed the very buffer the worker is waiting for; without this
        // both threads would sleep for good.
        m_changed.notify_all();
        m_changed.wait(lock);
    }
    // The state can turn Ended in the same call that still returns the last frame.
    if (m_queue.empty() && m_sourceEnded) endLocked();
    if (!found) return nullptr;
    if (m_shownBuffer) m_free.push_back(m_shownBuffer);
    m_shownBuffer = due.buffer;
    lock.unlock();
    m_changed.notify_all();
    // Filled without the lock: the shown buffer is in neither list, so the worker cannot write to
    // it.
    m_current = {due.buffer->data(), m_width, m_height, due.seconds};
    ++m_shown;
    return &m_current;
}

} // namespace kitchen
