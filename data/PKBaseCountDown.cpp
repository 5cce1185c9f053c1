/*
 * Runs one scheduled tick and passes it on to a list of target and function pairs. start and stop
 * guard the engine's schedule with a flag, so repeated calls of either do nothing. Targets are
 * held as plain pointers and must be removed before they are destroyed.
 */
#include "data/PKBaseCountDown.h"

#include "data/PKDataManager.h"

using namespace cocos2d;

PKDataManager* PKBaseCountDown::dataManager() { return PKDataManager::getInstance(); }

PKBaseCountDown::~PKBaseCountDown() = default;

void PKBaseCountDown::addObserver(CCObject* target, SEL_CallFunc function)
{
    if (!target || !function) return;
    for (const Observer& o : m_observers) {
        if (o.target == target) return;
    }
    m_observers.push_back({target, function});
}

void PKBaseCountDown::removeObserver(CCObject* target)
{
    for (auto it = m_observers.begin(); it != m_observers.end(); ++it) {
        if (it->target == target) {
            m_observers.erase(it);
            return;
        }
    }
}

void PKBaseCountDown::tick(float dt) { notifyObservers(); }

void PKBaseCountDown::start(float interval)
{
    // A second start with another interval keeps the running one; call stop first to change it.
    if (m_ticking) return;
    m_ticking = true;
    // tick is virtual, so the base selector also runs a subclass's override.
    schedule(schedule_selector(PKBaseCountDown::tick), interval);
}

void PKBaseCountDown::stop()
{
    if (!m_ticking) return;
    m_ticking = false;
    unschedule(schedule_selector(PKBaseCountDown::tick));
}

void PKBaseCountDown::notifyObservers()
{
    // A copy: observers may remove themselves (or others) while being told.
    std::vector<Observer> observers = m_observers;
    for (const Observer& o : observers) {
        bool stillThere = false;
        for (const Observer& current : m_observers) {
            // Looked up in the live list, because an earlier observer may have removed this one
            // and its target may be gone.
            if (current.target == o.target) stillThere = true;
        }
        if (stillThere) (o.target->*o.function)();
    }
}
