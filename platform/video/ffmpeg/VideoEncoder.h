#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kitchen {

// Encodes captured screen frames into a WebM file (VP8) on a worker thread of its own.
// The main thread takes a buffer, fills it with a frame as GL reads it (RGBA or BGRA, rows
// bottom-up) and submits it; the worker scales it down, converts and encodes it. The queue
// is bounded: when every buffer is in use the frame is dropped rather than waited for.
class VideoEncoder {
public:
    struct Options {
        std::string path;          // the video file
        std::string thumbnailPath; // a PNG of the last frame, "" for none
        int sourceWidth = 0;       // of the submitted frames
        int sourceHeight = 0;
        // The submitted frames' bytes run B, G, R, A (as Mesa reads fastest), not R, G, B, A.
        bool sourceBgra = false;
        int width = 0; // of the video (even numbers)
        int height = 0;
        int fps = 30;
        int64_t bitRate = 2000000;
        // Frames waiting for the worker at most.
        int queueCapacity = 4;
        // Called on the worker as it takes each frame, before encoding it (tests hold the
        // worker there, as a slow machine would); null for none.
        std::function<void()> beforeEncoding;
    };

    // Called on the worker thread: whether the file was finished, and the frames it holds.
    using Done = std::function<void(bool ok, int frames)>;

    VideoEncoder();
    ~VideoEncoder(); // waits for the worker
    VideoEncoder(const VideoEncoder&) = delete;
    VideoEncoder& operator=(const VideoEncoder&) = delete;

    // Whether this build can encode (the VP8 encoder is there).
    static bool isAvailable();

    // Opens the file and starts the worker; false with a reason when it cannot.
    bool open(const Options& options, std::string& error);
    // A buffer of sourceWidth * sourceHeight * 4 bytes to fill, or null when the queue is
    // full (the frame is dropped and counted). With wait, a full queue is waited for instead
    // (for runs on a virtual clock, where no player waits).
    uint8_t* acquire(bool wait = false);
    // Hands the last acquired buffer to the worker with its presentation time in frames.
    void submit(int64_t pts);
    // Drops the last acquired buffer (the read failed).
    void release();
    // The worker encodes what is queued, closes the file and calls done (once).
    void finish(Done done);

    int droppedFrames() const;

private:
    struct Codec;
    struct Job {
        std::vector<uint8_t>* buffer = nullptr;
        int64_t pts = 0;
    };

    void run();
    bool encode(const std::vector<uint8_t>& rgba, int64_t pts);
    bool flushAndClose();
    void writeThumbnail(const std::vector<uint8_t>& rgba);

    Options m_options;
    std::unique_ptr<Codec> m_codec;
    std::vector<std::unique_ptr<std::vector<uint8_t>>> m_buffers;

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_freed; // a buffer went back to the pool
    std::vector<std::vector<uint8_t>*> m_free;
    std::deque<Job> m_queue;
    std::vector<uint8_t>* m_acquired = nullptr;
    bool m_finishing = false;
    Done m_done;
    int m_dropped = 0;
    std::thread m_worker;
};

} // namespace kitchen
