#pragma once

#include <climits>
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
    // Returns false once the timer has fired its last time.
    void update(float dt) override;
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
// priority (lower first, then order of scheduling), then the selector timers of every
// target in scheduling order. Targets are not retained; a node unschedules itself in
// cleanup. Changes made from inside a callback are safe.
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
        bool removed;
        unsigned long long order;
    };
    struct TimerEntry {
        CCObject* target;
        std::vector<CCTimer*> timers;
        bool paused;
        bool removed;
    };
    TimerEntry* findTimers(CCObject* target);
    UpdateEntry* findUpdate(const CCObject* target);
    void purgeRemoved();

    float m_fTimeScale = 1.f;
    std::vector<UpdateEntry*> m_updates;
    std::vector<TimerEntry*> m_timers;
    std::unordered_map<const CCObject*, UpdateEntry*> m_updateByTarget;
    std::unordered_map<const CCObject*, TimerEntry*> m_timersByTarget;
    unsigned long long m_nextOrder = 0;
    bool m_bUpdating = false;
};

} // namespace cocos2d
