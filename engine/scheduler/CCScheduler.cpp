#include "scheduler/CCScheduler.h"

#include <algorithm>

namespace cocos2d {

CCTimer* CCTimer::timerWithTarget(CCObject* pTarget, SEL_SCHEDULE pfnSelector, float fSeconds, unsigned int nRepeat,
                                  float fDelay)
{
    auto* timer = new CCTimer();
    timer->m_pTarget = pTarget;
    timer->m_pfnSelector = pfnSelector;
    timer->m_fInterval = fSeconds;
    timer->m_fDelay = fDelay;
    timer->m_bUseDelay = fDelay > 0.0f;
    timer->m_uRepeat = nRepeat;
    timer->m_bRunForever = nRepeat == kCCRepeatForever;
    timer->autorelease();
    return timer;
}

// The first update after scheduling only starts the clock, as the engine always did;
// callers rely on a timer never firing in the frame it was scheduled.
void CCTimer::update(float dt)
{
    if (m_bFinished) return;
    if (m_fElapsed == -1.f) {
        m_fElapsed = 0.f;
        m_uTimesExecuted = 0;
        return;
    }
    m_fElapsed += dt;
    if (m_bRunForever && !m_bUseDelay) {
        if (m_fElapsed >= m_fInterval) {
            float elapsed = m_fElapsed;
            m_fElapsed = 0.f;
            (m_pTarget->*m_pfnSelector)(elapsed);
        }
        return;
    }
    bool fired = false;
    float elapsed = m_fElapsed;
    if (m_bUseDelay) {
        if (m_fElapsed >= m_fDelay) {
            m_fElapsed -= m_fDelay;
            m_bUseDelay = false;
            fired = true;
        }
    } else if (m_fElapsed >= m_fInterval) {
        m_fElapsed = 0.f;
        fired = true;
    }
    if (fired) {
        ++m_uTimesExecuted;
        if (!m_bRunForever && m_uTimesExecuted > m_uRepeat) m_bFinished = true;
        (m_pTarget->*m_pfnSelector)(elapsed);
    }
}

CCScheduler::CCScheduler() = default;

CCScheduler::~CCScheduler()
{
    unscheduleAll();
    m_bUpdating = false;
    purgeRemoved();
}

CCScheduler::TimerEntry* CCScheduler::findTimers(CCObject* target)
{
    auto it = m_timersByTarget.find(target);
    return it == m_timersByTarget.end() ? nullptr : it->second;
}

CCScheduler::UpdateEntry* CCScheduler::findUpdate(const CCObject* target)
{
    auto it = m_updateByTarget.find(target);
    return it == m_updateByTarget.end() ? nullptr : it->second;
}

void CCScheduler::scheduleSelector(SEL_SCHEDULE pfnSelector, CCObject* pTarget, float fInterval, bool bPaused)
{
    scheduleSelector(pfnSelector, pTarget, fInterval, kCCRepeatForever, 0.0f, bPaused);
}

void CCScheduler::scheduleSelector(SEL_SCHEDULE pfnSelector, CCObject* pTarget, float fInterval, unsigned int repeat,
                                   float delay, bool bPaused)
{
    if (!pfnSelector || !pTarget) return;
    TimerEntry* entry = findTimers(pTarget);
    if (!entry) {
        entry = new TimerEntry{pTarget, {}, bPaused, false};
        m_timers.push_back(entry);
        m_timersByTarget[pTarget] = entry;
    }
    for (CCTimer* timer : entry->timers) {
        if (timer->getSelector() == pfnSelector) {
            timer->setInterval(fInterval);
            return;
        }
    }
    CCTimer* timer = CCTimer::timerWithTarget(pTarget, pfnSelector, fInterval, repeat, delay);
    timer->retain();
    entry->timers.push_back(timer);
}

void CCScheduler::scheduleUpdateForTarget(CCObject* pTarget, int nPriority, bool bPaused)
{
    if (!pTarget) return;
    if (UpdateEntry* existing = findUpdate(pTarget)) {
        existing->paused = bPaused;
        return;
    }
    auto* entry = new UpdateEntry{pTarget, nPriority, bPaused, false, m_nextOrder++};
    // Kept sorted by priority, then by order of scheduling.
    auto pos = std::upper_bound(m_updates.begin(), m_updates.end(), entry, [](UpdateEntry* a, UpdateEntry* b) {
        return a->priority < b->priority;
    });
    m_updates.insert(pos, entry);
    m_updateByTarget[pTarget] = entry;
}

void CCScheduler::unscheduleSelector(SEL_SCHEDULE pfnSelector, CCObject* pTarget)
{
    TimerEntry* entry = findTimers(pTarget);
    if (!entry) return;
    for (auto it = entry->timers.begin(); it != entry->timers.end(); ++it) {
        if ((*it)->getSelector() == pfnSelector) {
            CCTimer* timer = *it;
            entry->timers.erase(it);
            timer->release();
            break;
        }
    }
    if (entry->timers.empty()) {
        entry->removed = true;
        m_timersByTarget.erase(pTarget);
        purgeRemoved();
    }
}

void CCScheduler::unscheduleUpdateForTarget(const CCObject* pTarget)
{
    UpdateEntry* entry = findUpdate(pTarget);
    if (!entry) return;
    entry->removed = true;
    m_updateByTarget.erase(pTarget);
    purgeRemoved();
}

void CCScheduler::unscheduleAllForTarget(CCObject* pTarget)
{
    if (TimerEntry* entry = findTimers(pTarget)) {
        std::vector<CCTimer*> timers;
        timers.swap(entry->timers);
        for (CCTimer* t : timers) t->release();
        entry->removed = true;
        m_timersByTarget.erase(pTarget);
    }
    unscheduleUpdateForTarget(pTarget);
    purgeRemoved();
}

void CCScheduler::unscheduleAll()
{
    unscheduleAllWithMinPriority(kCCPrioritySystem);
}

void CCScheduler::unscheduleAllWithMinPriority(int nMinPriority)
{
    std::vector<CCObject*> targets;
    for (TimerEntry* e : m_timers) {
        if (!e->removed) targets.push_back(e->target);
    }
    for (CCObject* t : targets) {
        if (TimerEntry* entry = findTimers(t)) {
            std::vector<CCTimer*> timers;
            timers.swap(entry->timers);
            for (CCTimer* timer : timers) timer->release();
            entry->removed = true;
            m_timersByTarget.erase(t);
        }
    }
    for (UpdateEntry* e : m_updates) {
        if (!e->removed && e->priority >= nMinPriority) {
            e->removed = true;
            m_updateByTarget.erase(e->target);
        }
    }
    purgeRemoved();
}

bool CCScheduler::isScheduledForTarget(SEL_SCHEDULE pfnSelector, CCObject* pTarget)
{
    TimerEntry* entry = findTimers(pTarget);
    if (!entry) return false;
    for (CCTimer* timer : entry->timers) {
        if (timer->getSelector() == pfnSelector) return true;
    }
    return false;
}

void CCScheduler::pauseTarget(CCObject* pTarget)
{
    if (TimerEntry* e = findTimers(pTarget)) e->paused = true;
    if (UpdateEntry* e = findUpdate(pTarget)) e->paused = true;
}

void CCScheduler::resumeTarget(CCObject* pTarget)
{
    if (TimerEntry* e = findTimers(pTarget)) e->paused = false;
    if (UpdateEntry* e = findUpdate(pTarget)) e->paused = false;
}

bool CCScheduler::isTargetPaused(CCObject* pTarget)
{
    if (TimerEntry* e = findTimers(pTarget)) return e->paused;
    if (UpdateEntry* e = findUpdate(pTarget)) return e->paused;
    return false;
}

CCSet* CCScheduler::pauseAllTargets()
{
    return pauseAllTargetsWithMinPriority(kCCPrioritySystem);
}

CCSet* CCScheduler::pauseAllTargetsWithMinPriority(int nMinPriority)
{
    CCSet* paused = CCSet::create();
    for (TimerEntry* e : m_timers) {
        if (e->removed) continue;
        e->paused = true;
        paused->addObject(e->target);
    }
    for (UpdateEntry* e : m_updates) {
        if (e->removed || e->priority < nMinPriority) continue;
        e->paused = true;
        paused->addObject(e->target);
    }
    return paused;
}

void CCScheduler::resumeTargets(CCSet* targets)
{
    if (!targets) return;
    for (CCObject* t : *targets) resumeTarget(t);
}

void CCScheduler::update(float dt)
{
    m_bUpdating = true;
    dt *= m_fTimeScale;

    std::vector<UpdateEntry*> updates = m_updates;
    for (UpdateEntry* e : updates) {
        if (!e->removed && !e->paused) e->target->update(dt);
    }

    std::vector<TimerEntry*> timerEntries = m_timers;
    for (TimerEntry* e : timerEntries) {
        if (e->removed || e->paused) continue;
        std::vector<CCTimer*> timers = e->timers;
        for (CCTimer* t : timers) t->retain();
        for (CCTimer* t : timers) {
            // Skip timers unscheduled by an earlier callback of this frame.
            if (e->removed || e->paused) break;
            if (std::find(e->timers.begin(), e->timers.end(), t) == e->timers.end()) continue;
            t->update(dt);
            if (t->isFinished()) unscheduleSelector(t->getSelector(), e->target);
        }
        for (CCTimer* t : timers) t->release();
    }

    m_bUpdating = false;
    purgeRemoved();
}

void CCScheduler::purgeRemoved()
{
    if (m_bUpdating) return;
    for (auto it = m_updates.begin(); it != m_updates.end();) {
        if ((*it)->removed) {
            delete *it;
            it = m_updates.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = m_timers.begin(); it != m_timers.end();) {
        if ((*it)->removed) {
            for (CCTimer* t : (*it)->timers) t->release();
            delete *it;
            it = m_timers.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace cocos2d
