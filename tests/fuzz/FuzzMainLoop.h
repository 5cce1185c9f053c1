#pragma once

// The main thread's queue for targets that drive a network client: its answers come from the
// worker thread and are delivered at the queue's steps (a frame of the game, without the
// director).

#include <chrono>
#include <functional>
#include <thread>

#include "loop/MainQueue.h"
#include "loop/VirtualClock.h"

namespace fuzz {

inline cocos2d::VirtualClock& clock()
{
    static cocos2d::VirtualClock clock;
    return clock;
}

inline cocos2d::MainQueue& mainLoop()
{
    static cocos2d::MainQueue* queue = new cocos2d::MainQueue(clock());
    return *queue;
}

// One frame: the clock moves on by 1/60 s and what is due runs.
inline void runFrame()
{
    clock().advance(1.0 / 60.0);
    mainLoop().runDue();
}

// Runs frames until done holds. The limit only bounds a hang: a replay in a loaded sanitizer
// build may take many times longer than on a quiet machine.
inline bool runUntil(const std::function<bool()>& done)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        runFrame();
        std::this_thread::yield();
    }
    return done();
}

} // namespace fuzz
