/*
 * Drives timed callbacks and per-frame updates, and retains each scheduled target until it is
 * unscheduled. Update entries sit in three priority lists and timers in one list of targets, with
 * a hash map beside each kind to find a target's entry. A frame walks the update lists, then the
 * timers, then drops marked update entries. Callbacks may unschedule in the middle of a walk, so
 * whatever the walk still holds goes later: update entries are marked, a stepping timer gets an
 * extra retain, and the current target's entry outlives its timers.
 */
#include "scheduler/CCScheduler.h"

#include <algorithm>

namespace cocos2d {

// The timer stores the target without retaining it; the scheduler's entry keeps the target alive.
// The result is autoreleased, so a caller that keeps it must retain it.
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
    // -1 marks a timer that has not been stepped yet; the dt of this step is discarded.
    if (m_fElapsed == -1.f) {
        m_fElapsed = 0.f;
        m_uTimesExecuted = 0;
        return;
    }
    m_fElapsed += dt;
    if (m_bRunForever && !m_bUseDelay) {
        if (m_fElapsed >= m_fInterval) {
            float elapsed = m_fElapsed;
            // Reset before the call, and the overshoot is dropped: with an interval of 0.5 and
            // steps of 0.3 it fires at 0.6 with 0.6 as argument, then counts from 0 again, so the
            // next call comes at 1.2, not 1.0.
            m_fElapsed = 0.f;
            (m_pTarget->*m_pfnSelector)(elapsed);
        }
        return;
    }
    bool fired = false;
    float elapsed = m_fElapsed;
    if (m_bUseDelay) {
        if (m_fElapsed >= m_fDelay) {
            // The end of the delay is itself a firing, and the excess counts towards the next
            // interval: with a delay of 1.0 and 1.2 elapsed, the callback gets 1.2 and 0.2
            // remains.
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
        // The first firing is not a repeat: with m_uRepeat 2, firings one and two pass this test
        // and the third ends the timer.
        if (!m_bRunForever && m_uTimesExecuted > m_uRepeat) m_bFinished = true;
        (m_pTarget->*m_pfnSelector)(elapsed);
    }
}

CCScheduler::CCScheduler() = default;

CCScheduler::~CCScheduler() { unscheduleAll(); }

CCScheduler::TimerList::iterator CCScheduler::findTimers(const CCObject* target)
{
    auto it = m_timersByTarget.find(target);
    return it == m_timersByTarget.end() ? m_timerEntries.end() : it->second;
}

CCScheduler::UpdateRef* CCScheduler::findUpdate(const CCObject* target)
{
    auto it = m_updateByTarget.find(target);
    return it == m_updateByTarget.end() ? nullptr : &it->second;
}

void CCScheduler::scheduleSelector(SEL_SCHEDULE pfnSelector, CCObject* pTarget, float fInterval, bool bPaused)
{
    scheduleSelector(pfnSelector, pTarget, fInterval, kCCRepeatForever, 0.0f, bPaused);
}

void CCScheduler::scheduleSelector(SEL_SCHEDULE pfnSelector, CCObject* pTarget, float fInterval, unsigned int repeat,
                                   float delay, bool bPaused)
{
    if (!pfnSelector || !pTarget) return;
    auto entry = findTimers(pTarget);
    // bPaused counts only for a new entry; otherwise the target keeps its paused state. The entry
    // holds one retain however many timers it gets, given back in removeTimerEntry.
    if (entry == m_timerEntries.end()) {
        // Appended: a walk under way reaches it in this frame.
        entry = m_timerEntries.insert(m_timerEntries.end(), TimerEntry {pTarget, {}, bPaused});
        m_timersByTarget[pTarget] = entry;
        pTarget->retain();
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

void CCScheduler::insertUpdate(UpdateList& list, CCObject* target, int priority, bool paused)
{
    // After every entry of lower or equal priority.
    auto pos
        = std::find_if(list.begin(), list.end(), [priority](const UpdateEntry& e) { return priority < e.priority; });
    auto entry = list.insert(pos, UpdateEntry {target, priority, paused, false});
    m_updateByTarget[target] = UpdateRef {&list, entry};
    target->retain();
}

void CCScheduler::scheduleUpdateForTarget(CCObject* pTarget, int nPriority, bool bPaused)
{
    if (!pTarget) return;
    if (UpdateRef* existing = findUpdate(pTarget)) {
        // Only revives an entry unscheduled earlier in this walk.
        existing->entry->markedForDeletion = false;
        return;
    }
    UpdateList& list = nPriority < 0 ? m_updatesNegative : nPriority == 0 ? m_updatesZero : m_updatesPositive;
    insertUpdate(list, pTarget, nPriority, bPaused);
}

// Unlists the entry from both containers before any release, so that code run by a release finds
// them in step. The iterator is dead after the erase.
void CCScheduler::removeTimerEntry(TimerList::iterator entry)
{
    CCObject* target = entry->target;
    std::vector<CCTimer*> timers;
    timers.swap(entry->timers);
    m_timersByTarget.erase(target);
    m_timerEntries.erase(entry);
    for (CCTimer* t : timers) t->release();
    // Last: the target may be freed here, and its destructor may call us.
    target->release();
}

void CCScheduler::removeUpdateEntry(const CCObject* target)
{
    auto it = m_updateByTarget.find(target);
    if (it == m_updateByTarget.end()) return;
    UpdateRef ref = it->second;
    CCObject* object = ref.entry->target;
    m_updateByTarget.erase(it);
    ref.list->erase(ref.entry);
    object->release();
}

void CCScheduler::unscheduleSelector(SEL_SCHEDULE pfnSelector, CCObject* pTarget)
{
    if (!pfnSelector || !pTarget) return;
    auto entry = findTimers(pTarget);
    if (entry == m_timerEntries.end()) return;
    for (size_t i = 0; i < entry->timers.size(); ++i) {
        CCTimer* timer = entry->timers[i];
        if (timer->getSelector() != pfnSelector) continue;
        // update() is still inside this timer's step, so an extra retain outlasts the release
        // below. The flag tells update() to give it back and prevents a second retain.
        if (timer == entry->currentTimer && !entry->currentTimerSalvaged) {
            // Still stepping: freed after its step.
            timer->retain();
            entry->currentTimerSalvaged = true;
        }
        entry->timers.erase(entry->timers.begin() + (long)i);
        timer->release();
        // With timers A, B, C and B stepping at index 1, removing A or B lowers the index to 0,
        // and the loop's increment then lands on C, now at 1. Removing C leaves the index alone.
        if (entry->timerIndex >= (int)i) --entry->timerIndex;
        if (entry->timers.empty()) {
            // update() still holds a reference to the entry it is walking, so that one is only
            // flagged here and removed after its timers.
            if (m_pCurrentTarget == &*entry) {
                m_bCurrentTargetSalvaged = true;
            } else {
                removeTimerEntry(entry);
            }
        }
        return;
    }
}

void CCScheduler::unscheduleUpdateForTarget(const CCObject* pTarget)
{
    UpdateRef* ref = findUpdate(pTarget);
    if (!ref) return;
    // The lock lasts through the timer walk as well. Marked entries stay in their list, which
    // keeps the iterators in walkUpdates valid, and are skipped from now on.
    if (m_bUpdateHashLocked) {
        ref->entry->markedForDeletion = true;
    } else {
        removeUpdateEntry(pTarget);
    }
}

void CCScheduler::unscheduleAllForTarget(CCObject* pTarget)
{
    // pTarget may be in its destructor (then nothing is scheduled for it): never retain it here.
    if (!pTarget) return;
    auto entry = findTimers(pTarget);
    if (entry != m_timerEntries.end()) {
        if (entry->currentTimer && !entry->currentTimerSalvaged
            && std::find(entry->timers.begin(), entry->timers.end(), entry->currentTimer) != entry->timers.end()) {
            entry->currentTimer->retain();
            entry->currentTimerSalvaged = true;
        }
        std::vector<CCTimer*> timers;
        timers.swap(entry->timers);
        for (CCTimer* t : timers) t->release();
        if (m_pCurrentTarget == &*entry) {
            m_bCurrentTargetSalvaged = true;
        } else {
            removeTimerEntry(entry);
        }
    }
    // Only a key from here on: the removal above may have freed the target.
    unscheduleUpdateForTarget(pTarget);
}

void CCScheduler::unscheduleAll()
{
    unscheduleAllWithMinPriority(kCCPrioritySystem);
}

// Timers have no priority, so nMinPriority does not spare them. With a minimum of 0, a target with
// only an update at -5 keeps it; one that also has timers loses both.
void CCScheduler::unscheduleAllWithMinPriority(int nMinPriority)
{
    // Targets with timers lose every selector, their update selector too.
    std::vector<CCObject*> targets;
    for (const TimerEntry& e : m_timerEntries) targets.push_back(e.target);
    for (UpdateList* list : {&m_updatesNegative, &m_updatesZero, &m_updatesPositive}) {
        for (const UpdateEntry& e : *list) {
            if (e.priority >= nMinPriority) targets.push_back(e.target);
        }
    }
    // Unscheduling may drop the scheduler's last reference to a target. A target found by both
    // loops is listed, retained and released twice.
    for (CCObject* t : targets) t->retain();
    for (CCObject* t : targets) {
        if (findTimers(t) != m_timerEntries.end()) {
            unscheduleAllForTarget(t);
        } else if (UpdateRef* ref = findUpdate(t); ref && ref->entry->priority >= nMinPriority) {
            unscheduleUpdateForTarget(t);
        }
    }
    for (CCObject* t : targets) t->release();
}

bool CCScheduler::isScheduledForTarget(SEL_SCHEDULE pfnSelector, CCObject* pTarget)
{
    auto entry = findTimers(pTarget);
    if (entry == m_timerEntries.end()) return false;
    for (CCTimer* timer : entry->timers) {
        if (timer->getSelector() == pfnSelector) return true;
    }
    return false;
}

void CCScheduler::pauseTarget(CCObject* pTarget)
{
    auto entry = findTimers(pTarget);
    if (entry != m_timerEntries.end()) entry->paused = true;
    if (UpdateRef* ref = findUpdate(pTarget)) ref->entry->paused = true;
}

void CCScheduler::resumeTarget(CCObject* pTarget)
{
    auto entry = findTimers(pTarget);
    if (entry != m_timerEntries.end()) entry->paused = false;
    if (UpdateRef* ref = findUpdate(pTarget)) ref->entry->paused = false;
}

// With both kinds scheduled, the timer entry's flag answers; a target with nothing scheduled
// counts as not paused.
bool CCScheduler::isTargetPaused(CCObject* pTarget)
{
    auto entry = findTimers(pTarget);
    if (entry != m_timerEntries.end()) return entry->paused;
    if (UpdateRef* ref = findUpdate(pTarget)) return ref->entry->paused;
    return false;
}

CCSet* CCScheduler::pauseAllTargets()
{
    return pauseAllTargetsWithMinPriority(kCCPrioritySystem);
}

// nMinPriority filters update selectors only; every target with timers is paused. Targets paused
// beforehand are in the set as well, so handing it to resumeTargets resumes them too.
CCSet* CCScheduler::pauseAllTargetsWithMinPriority(int nMinPriority)
{
    CCSet* paused = CCSet::create();
    for (TimerEntry& e : m_timerEntries) {
        e.paused = true;
        paused->addObject(e.target);
    }
    for (UpdateList* list : {&m_updatesNegative, &m_updatesZero, &m_updatesPositive}) {
        for (UpdateEntry& e : *list) {
            if (e.priority < nMinPriority) continue;
            e.paused = true;
            paused->addObject(e.target);
        }
    }
    return paused;
}

void CCScheduler::resumeTargets(CCSet* targets)
{
    if (!targets) return;
    for (CCObject* t : *targets) resumeTarget(t);
}

void CCScheduler::walkUpdates(UpdateList& list, float dt)
{
    // The next entry is taken before the call: entries scheduled by the call run in this
    // walk only when they land after it. Unscheduled entries stay listed until the end.
    for (auto it = list.begin(); it != list.end();) {
        // With priorities 1 and 2 listed and the first being called, a new entry of priority 1
        // lands between them and waits for the next frame, while one of priority 2 lands behind
        // and runs now.
        auto next = std::next(it);
        if (!it->paused && !it->markedForDeletion) it->target->update(dt);
        it = next;
    }
}

void CCScheduler::update(float dt)
{
    m_bUpdateHashLocked = true;
    dt *= m_fTimeScale;

    walkUpdates(m_updatesNegative, dt);
    walkUpdates(m_updatesZero, dt);
    walkUpdates(m_updatesPositive, dt);

    // Targets and timers added meanwhile are reached in this walk.
    for (auto it = m_timerEntries.begin(); it != m_timerEntries.end();) {
        TimerEntry& entry = *it;
        m_pCurrentTarget = &entry;
        m_bCurrentTargetSalvaged = false;
        // Tested once per target: a pause made by one of its timers leaves the others stepping
        // until the next frame.
        if (!entry.paused) {
            for (entry.timerIndex = 0; entry.timerIndex < (int)entry.timers.size(); ++entry.timerIndex) {
                CCTimer* timer = entry.timers[(size_t)entry.timerIndex];
                entry.currentTimer = timer;
                entry.currentTimerSalvaged = false;
                timer->update(dt);
                if (timer->isFinished()) unscheduleSelector(timer->getSelector(), entry.target);
                // Gives back the extra retain taken when the timer was unscheduled during its
                // step.
                if (entry.currentTimerSalvaged) timer->release();
                entry.currentTimer = nullptr;
            }
        }
        auto next = std::next(it);
        m_pCurrentTarget = nullptr;
        // The emptiness test matters: a callback may unschedule the last timer and then schedule
        // another on the same entry, which must stay.
        if (m_bCurrentTargetSalvaged && entry.timers.empty()) removeTimerEntry(it);
        it = next;
    }

    m_bUpdateHashLocked = false;
    // Unlist first, release after: a release may free a target whose destructor calls us.
    std::vector<CCObject*> dropped;
    for (UpdateList* list : {&m_updatesNegative, &m_updatesZero, &m_updatesPositive}) {
        for (auto it = list->begin(); it != list->end();) {
            if (!it->markedForDeletion) {
                ++it;
                continue;
            }
            dropped.push_back(it->target);
            m_updateByTarget.erase(it->target);
            it = list->erase(it);
        }
    }
    for (CCObject* t : dropped) t->release();
}

} // namespace cocos2d
