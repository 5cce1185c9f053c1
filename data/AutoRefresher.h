#pragma once

#include <cstdint>
#include <functional>

#include "base/CCObject.h"

namespace cocos2d {
class CCScheduler;
class MainLoop;
} // namespace cocos2d

// A platform timer target: calls its action on the main thread after an interval, once or
// every interval until cancelled. The cloud copies of other owners' objects use it for
// their periodic refresh and for retrying a failed deletion.
//
// It runs on the application's main loop, whose timers go on while the director is paused
// (an open alert must not hold the refresh back). Without an application or without a loop
// (unit tests that run no loop) it falls back to the director's scheduler, which stops
// while the director is paused.
//
// Owners cancel or release it in the shutdown purge, while the loop still exists.
class AutoRefresher : public cocos2d::CCObject {
public:
    using Action = std::function<void()>;

    // A started timer (autoreleased); null without an action or with a negative interval.
    static AutoRefresher* create(double seconds, bool repeating, Action action);
    ~AutoRefresher() override;

    // No further calls; safe from inside the action.
    void cancel();
    // A call is still to come.
    bool isPending() const { return m_pending; }

private:
    AutoRefresher(double seconds, bool repeating, Action action);
    void start();
    void onScheduled(float dt);
    void fire();

    double m_seconds;
    bool m_repeating;
    Action m_action;
    bool m_pending = false;
    cocos2d::MainLoop* m_loop = nullptr;
    uint64_t m_timerId = 0;
    // Retained, so cancelling stays safe after the director was purged.
    cocos2d::CCScheduler* m_scheduler = nullptr;
};
