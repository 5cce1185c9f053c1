#pragma once

// A main loop without the director for targets that drive a network client: its answers come
// from the worker thread and are delivered on the loop.

#include <chrono>
#include <functional>
#include <thread>

#include "loop/MainLoop.h"
#include "loop/VirtualClock.h"

namespace fuzz {

inline cocos2d::MainLoop& mainLoop()
{
    static cocos2d::VirtualClock clock;
    static cocos2d::MainLoop* loop = [] {
        auto* l = new cocos2d::MainLoop(clock);
        l->setDirectorEnabled(false);
        return l;
    }();
    return *loop;
}

// Runs frames until done holds. The limit only bounds a hang: a replay in a loaded sanitizer
// build may take many times longer than on a quiet machine.
inline bool runUntil(const std::function<bool()>& done)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        mainLoop().runFrame();
        std::this_thread::yield();
    }
    return done();
}

} // namespace fuzz
