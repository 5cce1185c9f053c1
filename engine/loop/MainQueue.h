#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace cocos2d {

class Clock;

// The main thread's tasks and timers: what other threads and services hand to the main
// thread (network replies, delayed work), run at one step of its frame (MainLoop) or, for a
// service on its own, by whoever drives the queue. Nothing here draws or needs the director,
// so a service that only posts its answers needs no more than this.
//
// post, postDelayed, scheduleRepeating and cancel may be called from any thread; tasks and
// timers always run on the thread that calls runDue.
class MainQueue {
public:
    using Task = std::function<void()>;
    using TimerId = uint64_t; // 0 is never a valid id

    explicit MainQueue(Clock& clock);
    MainQueue(const MainQueue&) = delete;
    MainQueue& operator=(const MainQueue&) = delete;

    Clock& clock() const { return m_clock; }
    // Tells this queue from every other one of the process, also one made later at the same
    // address: timer ids are only meaningful on the queue that gave them.
    uint64_t serial() const { return m_serial; }

    // Runs fn at the next task step, after tasks posted before it. A task posted from a task
    // runs at the step after.
    void post(Task fn);
    // Runs fn once at the first step whose clock uptime is at least now + seconds.
    TimerId postDelayed(double seconds, Task fn);
    // Runs fn every interval seconds (first after one interval) until cancelled, on a beat
    // that does not drift: a queue that fell behind by one interval or more runs it once and
    // keeps the beat (the next run is the first beat after now), never a burst of the runs it
    // missed. What it drives should therefore go by the clock, not count its runs.
    TimerId scheduleRepeating(double interval, Task fn);
    // Returns whether a pending timer was removed. Safe from inside a timer.
    bool cancel(TimerId id);
    // Pending tasks and timers (for tests and shutdown checks).
    size_t pendingTaskCount() const;
    size_t pendingTimerCount() const;
    // The clock uptime at which the earliest pending timer is due (infinity without one).
    double nextTimerDue() const;

    // One step: the tasks posted so far, then the timers that are due, earliest first.
    void runDue();

private:
    struct Timer {
        TimerId id;
        double due;
        double interval; // 0 for one-shot
        std::shared_ptr<Task> fn;
    };

    void runTasks();
    void runTimers();
    TimerId addTimer(double delay, double interval, Task fn);

    Clock& m_clock;
    const uint64_t m_serial;
    mutable std::mutex m_mutex; // guards the task queue and the timers
    std::vector<Task> m_tasks;
    std::map<TimerId, Timer> m_timers;
    TimerId m_nextTimerId = 1;
};

} // namespace cocos2d
