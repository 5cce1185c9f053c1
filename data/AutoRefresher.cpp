/*
 * Runs an action after an interval, through the application's main loop or else the director's
 * scheduler. Both routes end in fire, which checks the pending flag, and cancel undoes whichever
 * route start took. The destructor cancels too, so a caller that wants the timer to last must
 * retain what create returns.
 */
#include "data/AutoRefresher.h"

#include "director/CCDirector.h"
#include "loop/MainLoop.h"
#include "platform/CCApplication.h"
#include "scheduler/CCScheduler.h"

using namespace cocos2d;

AutoRefresher* AutoRefresher::create(double seconds, bool repeating, Action action)
{
    if (!action || seconds < 0) return nullptr;
    auto* timer = new AutoRefresher(seconds, repeating, std::move(action));
    timer->autorelease();
    timer->start();
    return timer;
}

AutoRefresher::AutoRefresher(double seconds, bool repeating, Action action) :
    m_seconds(seconds), m_repeating(repeating), m_action(std::move(action))
{
}

AutoRefresher::~AutoRefresher() { cancel(); }

void AutoRefresher::start()
{
    m_pending = true;
    CCApplication* app = CCApplication::sharedApplication();
    m_loop = app ? app->getMainLoop() : nullptr;
    if (m_loop) {
        // The loop's timers hold only this pointer: cancel() removes them before the timer goes.
        m_timerId = m_repeating ? m_loop->scheduleRepeating(m_seconds, [this] { fire(); })
                                : m_loop->postDelayed(m_seconds, [this] {
                                      // The one-shot loop timer is spent by now; forgetting its id
                                      // keeps a cancel from inside the action from using it again.
                                      m_timerId = 0;
                                      fire();
                                  });
        return;
    }
    m_scheduler = CCDirector::sharedDirector()->getScheduler();
    m_scheduler->retain();
    if (m_repeating) {
        m_scheduler->scheduleSelector(schedule_selector(AutoRefresher::onScheduled), this, (float)m_seconds, false);
    } else {
        // Zero repeats with the interval given as the delay makes a single call after m_seconds.
        m_scheduler->scheduleSelector(schedule_selector(AutoRefresher::onScheduled), this, 0.f, 0, (float)m_seconds,
                                      false);
    }
}

void AutoRefresher::cancel()
{
    m_pending = false;
    if (m_loop && m_timerId != 0) m_loop->cancel(m_timerId);
    m_timerId = 0;
    if (m_scheduler) {
        m_scheduler->unscheduleSelector(schedule_selector(AutoRefresher::onScheduled), this);
        m_scheduler->release();
        m_scheduler = nullptr;
    }
}

void AutoRefresher::onScheduled(float) { fire(); }

void AutoRefresher::fire()
{
    if (!m_pending) return;
    // Cleared before the action runs, so isPending already answers false inside it.
    if (!m_repeating) m_pending = false;
    // The action may drop the last reference to this timer.
    retain();
    Action action = m_action;
    action();
    // This may delete the timer, so no member may be touched afterwards.
    release();
}
