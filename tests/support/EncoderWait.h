#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <utility>

#include "platform/video/ffmpeg/VideoEncoder.h"

namespace kitchen_test {

// Finishes the recording and waits for the encoder's worker thread to end it (the game never
// waits for it): whether the file was finished and how many frames it holds; {false, 0} after
// two minutes, which only bound a hang.
inline std::pair<bool, int> finishEncoding(kitchen::VideoEncoder& encoder)
{
    std::mutex m;
    std::condition_variable cv;
    bool done = false, ok = false;
    int frames = 0;
    encoder.finish([&](bool o, int f) {
        std::lock_guard<std::mutex> lock(m);
        ok = o, frames = f, done = true;
        cv.notify_all();
    });
    std::unique_lock<std::mutex> lock(m);
    if (!cv.wait_for(lock, std::chrono::seconds(120), [&] { return done; })) return {false, 0};
    return {ok, frames};
}

} // namespace kitchen_test
