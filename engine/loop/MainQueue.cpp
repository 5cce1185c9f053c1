#include "loop/MainQueue.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

#include "base/ccMacros.h"
#include "loop/Clock.h"

namespace cocos2d {

namespace {
std::atomic<uint64_t> g_queueSerials {0};
// A timer due this little after now is due: beats of 0.1 s add up to 0.30000000000000004
// while three sixtieths of the virtual clock are exactly 0.3.
constexpr double kTimerSlack = 1e-9;
} // namespace

MainQueue::MainQueue(Clock& clock) : m_clock(clock), m_serial(++g_queueSerials) {}

void MainQueue::post(Task fn)
{
    if (!fn) return;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_tasks.push_back(std::move(fn));
}

MainQueue::TimerId MainQueue::postDelayed(double seconds, Task fn) { return addTimer(seconds, 0.0, std::move(fn)); }

MainQueue::TimerId MainQueue::scheduleRepeating(double interval, Task fn)
{
    if (!(interval > 0)) {
        CCLOG("MainQueue: a repeating timer needs an interval above 0 (got %g)", interval);
        return 0;
    }
    return addTimer(interval, interval, std::move(fn));
}

MainQueue::TimerId MainQueue::addTimer(double delay, double interval, Task fn)
{
    if (!fn) return 0;
    if (!(delay > 0)) delay = 0; // also catches NaN
    double due = m_clock.uptime() + delay;
    std::lock_guard<std::mutex> lock(m_mutex);
    TimerId id = m_nextTimerId++;
    m_timers.emplace(id, Timer {id, due, interval, std::make_shared<Task>(std::move(fn))});
    return id;
}

bool MainQueue::cancel(TimerId id)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_timers.erase(id) > 0;
}

size_t MainQueue::pendingTaskCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_tasks.size();
}

size_t MainQueue::pendingTimerCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_timers.size();
}

double MainQueue::nextTimerDue() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    double due = std::numeric_limits<double>::infinity();
    for (const auto& entry : m_timers) due = std::min(due, entry.second.due);
    return due;
}

void MainQueue::runDue()
{
    runTasks();
    runTimers();
}

void MainQueue::runTasks()
{
    std::vector<Task> tasks;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        tasks.swap(m_tasks);
    }
    for (Task& t : tasks) t();
}

void MainQueue::runTimers()
{
    double now = m_clock.uptime();
    std::vector<std::pair<double, TimerId>> due;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const auto& [id, t] : m_timers) {
            if (t.due <= now + kTimerSlack) due.emplace_back(t.due, id);
        }
    }
    std::sort(due.begin(), due.end());
    for (const auto& [when, id] : due) {
        std::shared_ptr<Task> fn;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            auto it = m_timers.find(id);
            if (it == m_timers.end()) continue; // cancelled by an earlier timer
            fn = it->second.fn;
            if (it->second.interval > 0) {
                // Late by one interval or more: run once and keep the beat (the next run is
                // the first beat after now), neither drifting nor running the missed ones.
                const double interval = it->second.interval;
                double next = it->second.due + interval;
                if (next <= now + kTimerSlack) next += std::floor((now + kTimerSlack - next) / interval + 1) * interval;
                it->second.due = next;
            } else {
                m_timers.erase(it);
            }
        }
        (*fn)();
    }
}

} // namespace cocos2d
