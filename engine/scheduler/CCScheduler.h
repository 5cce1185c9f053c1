#pragma once

#include <climits>
#include <list>
#include <unordered_map>
#include <vector>

#include "base/CCObject.h"
#include "base/CCSet.h"

namespace cocos2d {

enum {
    kCCPrioritySystem = INT_MIN,
    kCCPriorityNonSystemMin = kCCPrioritySystem + 1,
};

// One selector timer: fires every interval after an initial delay, repeat+1 times
// (kCCRepeatForever for no end).
class CCTimer : public CCObject {
public:
    static CCTimer* timerWithTarget(CCObject* pTarget, SEL_SCHEDULE pfnSelector, float fSeconds,
                                    unsigned int nRepeat, float fDelay);
    float getInterval() const { return m_fInterval; }
    void setInterval(float fInterval) { m_fInterval = fInterval; }
    SEL_SCHEDULE getSelector() const { return m_pfnSelector; }
    void update(float dt) override;
    // True once the timer has fired its last time.
    bool isFinished() const { return m_bFinished; }

private:
    CCObject* m_pTarget = nullptr;
    float m_fElapsed = -1.f;
    bool m_bRunForever = false;
    bool m_bUseDelay = false;
    bool m_bFinished = false;
    unsigned int m_uTimesExecuted = 0;
    unsigned int m_uRepeat = 0;
    float m_fDelay = 0.f;
    float m_fInterval = 0.f;
    SEL_SCHEDULE m_pfnSelector = nullptr;
};

// Calls timers and per-frame update selectors. Update selectors run first, ordered by
// priority (negative, zero, positive; lower first, then order of scheduling), then the
// selector timers of every target in the order the targets were first scheduled.
//
// Every scheduled target is retained until it is unscheduled (a node unschedules itself
// in cleanup). Changes made from inside a callback act at once, as the game expects:
// a timer scheduled during the timer walk (on its own target or on a target after it,
// including a new one) takes its first step in the same walk; an update selector
// scheduled during the update walk runs in it only when it lands after the entry being
// called and that entry is not the last of its priority group.
class CCScheduler : public CCObject {
public:
    CCScheduler();
    ~CCScheduler() override;

    float getTimeScale() { return m_fTimeScale; }
    void setTimeScale(float fTimeScale) { m_fTimeScale = fTimeScale; }
    void update(float dt) override;

    // Rescheduling an existing selector only changes its interval.
    void scheduleSelector(SEL_SCHEDULE pfnSelector, CCObject* pTarget, float fInterval, unsigned int repeat,
                          float delay, bool bPaused);
    void scheduleSelector(SEL_SCHEDULE pfnSelector, CCObject* pTarget, float fInterval, bool bPaused);
    // Scheduling a target that already has an update selector changes neither its
    // priority nor its paused state.
    void scheduleUpdateForTarget(CCObject* pTarget, int nPriority, bool bPaused);
    void unscheduleSelector(SEL_SCHEDULE pfnSelector, CCObject* pTarget);
    void unscheduleUpdateForTarget(const CCObject* pTarget);
    void unscheduleAllForTarget(CCObject* pTarget);
    void unscheduleAll();
    void unscheduleAllWithMinPriority(int nMinPriority);
    bool isScheduledForTarget(SEL_SCHEDULE pfnSelector, CCObject* pTarget);
    void pauseTarget(CCObject* pTarget);
    void resumeTarget(CCObject* pTarget);
    bool isTargetPaused(CCObject* pTarget);
    CCSet* pauseAllTargets();
    CCSet* pauseAllTargetsWithMinPriority(int nMinPriority);
    void resumeTargets(CCSet* targetsToResume);

private:
    struct UpdateEntry {
        CCObject* target;
        int priority;
        bool paused;
        // Unscheduled during the update walk; dropped when the walk ends.
        bool markedForDeletion;
    };
    using UpdateList = std::list<UpdateEntry>;
    struct UpdateRef {
        UpdateList* list;
        UpdateList::iterator entry;
    };
    struct TimerEntry {
        CCObject* target;
        std::vector<CCTimer*> timers; // retained
        bool paused;
        // The walk's position in timers; kept right when timers are removed meanwhile.
        int timerIndex = 0;
        CCTimer* currentTimer = nullptr;
        bool currentTimerSalvaged = false;
    };
    using TimerList = std::list<TimerEntry>;

    TimerList::iterator findTimers(const CCObject* target);
    UpdateRef* findUpdate(const CCObject* target);
    void insertUpdate(UpdateList& list, CCObject* target, int priority, bool paused);
    void removeTimerEntry(TimerList::iterator entry);
    void removeUpdateEntry(const CCObject* target);
    void walkUpdates(UpdateList& list, float dt);

    float m_fTimeScale = 1.f;
    UpdateList m_updatesNegative;
    UpdateList m_updatesZero;
    UpdateList m_updatesPositive;
    std::unordered_map<const CCObject*, UpdateRef> m_updateByTarget;
    TimerList m_timerEntries;
    std::unordered_map<const CCObject*, TimerList::iterator> m_timersByTarget;
    TimerEntry* m_pCurrentTarget = nullptr;
    bool m_bCurrentTargetSalvaged = false;
    bool m_bUpdateHashLocked = false;
};

} // namespace cocos2d
