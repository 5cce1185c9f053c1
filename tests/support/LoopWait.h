#pragma once

#include <chrono>
#include <functional>
#include <thread>

#include "loop/MainLoop.h"

namespace kitchen_test {

// Runs the loop's frames until done() holds or the wall-clock limit passes (answers from
// worker threads and local servers arrive in real time); whether it held. The limit only
// bounds a hang: a loaded sanitizer run may take many times longer than a quiet machine.
inline bool runFramesUntil(cocos2d::MainLoop& loop, const std::function<bool()>& done,
                           std::chrono::duration<double> limit = std::chrono::seconds(60),
                           std::chrono::milliseconds pause = std::chrono::milliseconds(1))
{
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        loop.runFrame();
        std::this_thread::sleep_for(pause);
    }
    return done();
}

} // namespace kitchen_test
