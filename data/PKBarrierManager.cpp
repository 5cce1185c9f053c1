/*
 * Keeps the wait at a barrier as a number of seconds on one shared countdown node. refresh and
 * getSecondsForNotification derive that number from the saved stamp and the game clock, and tick
 * then only counts it down. Time spent outside the running scene is therefore caught up by the
 * next of those two calls, not by the tick. Leaving the scene drops the schedule, and entering
 * again does not restart it.
 */
#include "data/PKBarrierManager.h"

#include <algorithm>
#include <cstdio>

#include "core/PKGameUtils.h"
#include "data/PKDataManager.h"

namespace {

PKBarrierManager* g_barrierManager = nullptr;

} // namespace

PKBarrierManager* PKBarrierManager::getInstance()
{
    if (!g_barrierManager) {
        g_barrierManager = new PKBarrierManager();
        g_barrierManager->init();
    }
    return g_barrierManager;
}

void PKBarrierManager::purge()
{
    if (!g_barrierManager) return;
    PKBarrierManager* instance = g_barrierManager;
    // Cleared before the teardown, so a getInstance call made during it gets a new instance, not
    // the one being released.
    g_barrierManager = nullptr;
    instance->stop();
    instance->release();
}

void PKBarrierManager::onEnter() { CCNode::onEnter(); }

void PKBarrierManager::onExit()
{
    CCNode::onExit();
    stop();
}

void PKBarrierManager::refresh()
{
    if (dataManager()->getBarrierLevel(0) > 0) {
        // A barrier reached this very second, or a clock behind the stamp, waits the whole time.
        int64_t elapsed = (int64_t)getCurrentTime() - (int64_t)dataManager()->getReachBarrierTimeStamp();
        elapsed = std::max<int64_t>(elapsed, 0);
        // With the stamp 3600 s back, 172800 - 3600 leaves 169200, shown as "47:00:00".
        m_remaining = (int)std::max<int64_t>(kWaitSeconds - elapsed, 0);
        if (m_remaining > 0)
            start(1.0f);
        else
            stop();
        return;
    }
    m_remaining = 0;
    stop();
}

void PKBarrierManager::tick(float dt)
{
    if (m_remaining > 0) --m_remaining;
    if (m_remaining <= 0) {
        m_remaining = 0;
        // Stopping before the observers are told means that at the last tick they already see 0
        // seconds and isTicking() false.
        stop();
    }
    notifyObservers();
}

std::string PKBarrierManager::getRemainingTimeString() const
{
    int hours = (int)(m_remaining / 3600.0);
    int rest = m_remaining - hours * 3600;
    int minutes = (int)(rest / 60.0);
    int seconds = rest - minutes * 60;
    char buf[48];
    if (hours != 0)
        std::snprintf(buf, sizeof buf, "%d:%02d:%02d", hours, minutes, seconds);
    else
        std::snprintf(buf, sizeof buf, "%d:%02d", minutes, seconds);
    return buf;
}

int PKBarrierManager::getSecondsForNotification()
{
    int barrier = dataManager()->getBarrierLevel(0);
    // A barrier above the open level has not been reached yet, so there is no wait to announce.
    if (barrier <= 0 || barrier != dataManager()->getOpenLevel(0)) return 0;
    int64_t elapsed = (int64_t)getCurrentTime() - (int64_t)dataManager()->getReachBarrierTimeStamp();
    if (elapsed <= 0) return 0;
    m_remaining = (int)std::max<int64_t>(kWaitSeconds - elapsed, 0);
    if (m_remaining > 0) start(1.0f);
    return m_remaining;
}
