/*
 * Keeps the energy count in step with the records and the game clock. refreshEnergy() works out
 * from the stored stamp what came back while nobody was counting, and tick() then counts down
 * second by second. Spending, adding and refilling change the member first and write it through to
 * the data manager, together with a new stamp whenever the count toward the next point starts
 * afresh. At full energy there is nothing to count, so the stamp matters again only once a point
 * is spent.
 */
#include "data/PKEnergyManager.h"

#include <algorithm>
#include <cstdio>

#include "core/PKGameUtils.h"
#include "core/PKLocalization.h"
#include "data/PKDataManager.h"
#include "online/CVEventTracker.h"
#include "online/CVSNSController.h"

namespace {

PKEnergyManager* g_energyManager = nullptr;

int64_t now() { return (int64_t)getCurrentTime(); }

const char* userId() { return CVSNSController::getInstance()->getUserId(); }

} // namespace

PKEnergyManager* PKEnergyManager::getInstance()
{
    if (!g_energyManager) {
        g_energyManager = new PKEnergyManager();
        g_energyManager->init();
    }
    return g_energyManager;
}

void PKEnergyManager::purge()
{
    if (!g_energyManager) return;
    PKEnergyManager* instance = g_energyManager;
    // Cleared before the release, so nothing that runs during the teardown can get the dying
    // instance.
    g_energyManager = nullptr;
    instance->stop();
    instance->release();
}

bool PKEnergyManager::init()
{
    if (!CCNode::init()) return false;
    refreshEnergy();
    start(1.0f);
    return true;
}

void PKEnergyManager::onEnter()
{
    // Time passed while it was off screen: recompute from the stamps.
    refreshEnergy();
    start(1.0f);
    CCNode::onEnter();
}

void PKEnergyManager::onExit()
{
    stop();
    CCNode::onExit();
}

// Example: 2 points stored and a stamp 3000 s old. points = 2999 / 1200 = 2, which leaves 600 s
// elapsed, so energy becomes 4 with 600 s to go, and the stamp moves to 600 s ago. Writing back
// the moved stamp keeps the partial progress and stops the same points from being granted again at
// the next refresh.
void PKEnergyManager::refreshEnergy()
{
    m_full = false;
    m_energy = std::max(dataManager()->getEnergyNum(), 0);
    if (m_energy == kMaxEnergy) {
        m_secondsLeft = 0;
        m_full = true;
        return;
    }
    int64_t t = now();
    int64_t elapsed = t - (int64_t)dataManager()->getLostEnergyTimeStamp();
    if (elapsed > kSecondsPerPoint) {
        // Whole points that came back while nobody looked; the rest (0 < rest <= 1200)
        // counts toward the next one.
        int64_t points = (elapsed - 1) / kSecondsPerPoint;
        elapsed -= points * kSecondsPerPoint;
        m_energy = (int)std::min<int64_t>((int64_t)m_energy + points, kMaxEnergy);
    }
    int64_t stamp;
    if (m_energy < kMaxEnergy) {
        m_full = false;
        m_secondsLeft = (int)(kSecondsPerPoint - elapsed);
        stamp = t - elapsed;
    } else {
        m_energy = kMaxEnergy;
        m_secondsLeft = 0;
        m_full = true;
        stamp = t;
    }
    dataManager()->setLostEnergyTimeStamp(stamp > 0 ? (uint64_t)stamp : 0);
    dataManager()->setEnergyNum(m_energy);
}

void PKEnergyManager::tick(float dt)
{
    if (m_energy >= kMaxEnergy) return;
    if (m_secondsLeft > 0) --m_secondsLeft;
    if (m_secondsLeft <= 0) {
        m_secondsLeft = 0;
        ++m_energy;
        dataManager()->setEnergyNum(m_energy);
        // The next point is counted from this moment, matching the full m_secondsLeft set below.
        dataManager()->setLostEnergyTimeStamp((uint64_t)std::max<int64_t>(now(), 0));
        if (m_energy >= kMaxEnergy) {
            m_full = true;
            stop();
        } else {
            m_secondsLeft = kSecondsPerPoint;
        }
    }
    notifyObservers();
}

bool PKEnergyManager::useEnergy()
{
    if (m_energy < 1) return false;
    // Only a spend from full starts the countdown. Below full one is already running and keeps its
    // progress: spending at 3 points with 400 s left still leaves 400 s.
    if (m_energy >= kMaxEnergy) {
        dataManager()->setLostEnergyTimeStamp((uint64_t)std::max<int64_t>(now(), 0));
        m_secondsLeft = kSecondsPerPoint;
        start(1.0f);
    }
    int before = m_energy;
    --m_energy;
    m_full = false;
    dataManager()->setEnergyNum(m_energy);
    CVEventTracker::getInstance()->trackEnergySpent(userId(), 1, before, m_energy);
    return true;
}

bool PKEnergyManager::addEnergy(int points, const char* reason)
{
    if (m_energy > kMaxEnergy - 1) return false;
    // Negative points count as 0 and the sum stops at 5, so 3 + 4 gives 5. Below full the stamp
    // stays as it is, and the running countdown goes on.
    m_energy = std::clamp(m_energy + std::max(points, 0), 0, kMaxEnergy);
    dataManager()->setEnergyNum(m_energy);
    if (m_energy == kMaxEnergy) {
        dataManager()->setLostEnergyTimeStamp((uint64_t)std::max<int64_t>(now(), 0));
        m_secondsLeft = 0;
        m_full = true;
        stop();
    }
    CVEventTracker::getInstance()->trackEnergyEarned(userId(), reason, 1, m_energy - 1, m_energy);
    return true;
}

void PKEnergyManager::refillEnergy(const char* reason)
{
    // Tracked before m_energy changes, because the event needs the old count: from 2 points it
    // passes 3, 2 and 5.
    CVEventTracker::getInstance()->trackEnergyEarned(userId(), reason, kMaxEnergy - m_energy, m_energy, kMaxEnergy);
    m_energy = kMaxEnergy;
    dataManager()->setEnergyNum(m_energy);
    dataManager()->setLostEnergyTimeStamp((uint64_t)std::max<int64_t>(now(), 0));
    m_secondsLeft = 0;
    m_full = true;
    notifyObservers();
}

std::string PKEnergyManager::getCountDownText() const
{
    if (m_energy >= kMaxEnergy) return getLocalizedString("Full");
    int seconds = std::max(m_secondsLeft, 0);
    int minutes = (int)(seconds / 60.0);
    char buf[32];
    std::snprintf(buf, sizeof buf, minutes > 9 ? "%d:%02d" : " %d:%02d", minutes, seconds % 60);
    return buf;
}

uint64_t PKEnergyManager::getFullTime() const
{
    if (m_energy > kMaxEnergy - 1) return (uint64_t)std::max<int64_t>(now(), 0);
    // The stamp plus 1200 s for each missing point: with 3 points and stamp 10000 that is 10000 -
    // 3600 + 6000 = 12400.
    int64_t full = (int64_t)dataManager()->getLostEnergyTimeStamp()
        - (int64_t)dataManager()->getEnergyNum() * kSecondsPerPoint + kMaxEnergy * kSecondsPerPoint;
    return full > 0 ? (uint64_t)full : 0;
}
