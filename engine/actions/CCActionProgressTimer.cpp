/*
 * Animates the percentage of a CCProgressTimer over a duration, by linear interpolation between a
 * start and an end value. One action reads its start value from the timer each time it starts, the
 * other is given both values at creation. Any other kind of target is logged at the start and then
 * ignored by update().
 */
#include "actions/CCActionProgressTimer.h"

#include "actions/CCActionSupport.h"
#include "base/ccMacros.h"
#include "misc_nodes/CCProgressTimer.h"

namespace cocos2d {

CCProgressTo* CCProgressTo::create(float duration, float fPercent)
{
    auto* action = new CCProgressTo();
    return actionFinishCreate(action, action->initWithDuration(duration, fPercent));
}

bool CCProgressTo::initWithDuration(float duration, float fPercent)
{
    if (!CCActionInterval::initWithDuration(duration)) return false;
    m_fTo = fPercent;
    return true;
}

CCObject* CCProgressTo::copyWithZone(CCZone* pZone)
{
    CCProgressTo* copy = actionCopyTarget<CCProgressTo>(pZone);
    // The zone hands this same object to the base, which fills it instead of making another. The
    // start value is not copied, as startWithTarget() reads it again.
    CCZone zone(copy);
    CCActionInterval::copyWithZone(&zone);
    copy->initWithDuration(m_fDuration, m_fTo);
    return copy;
}

void CCProgressTo::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    auto* timer = dynamic_cast<CCProgressTimer*>(pTarget);
    if (!timer) {
        CCLOG("CCProgressTo: the target is not a CCProgressTimer");
        return;
    }
    m_fFrom = timer->getPercentage();
    // A full timer restarts from empty.
    if (m_fFrom == 100.f) m_fFrom = 0.f;
}

void CCProgressTo::update(float time)
{
    if (auto* timer = dynamic_cast<CCProgressTimer*>(m_pTarget))
        timer->setPercentage(m_fFrom + (m_fTo - m_fFrom) * time);
}

CCProgressFromTo* CCProgressFromTo::create(float duration, float fFromPercentage, float fToPercentage)
{
    auto* action = new CCProgressFromTo();
    return actionFinishCreate(action, action->initWithDuration(duration, fFromPercentage, fToPercentage));
}

bool CCProgressFromTo::initWithDuration(float duration, float fFromPercentage, float fToPercentage)
{
    if (!CCActionInterval::initWithDuration(duration)) return false;
    m_fFrom = fFromPercentage;
    m_fTo = fToPercentage;
    return true;
}

CCObject* CCProgressFromTo::copyWithZone(CCZone* pZone)
{
    CCProgressFromTo* copy = actionCopyTarget<CCProgressFromTo>(pZone);
    CCZone zone(copy);
    CCActionInterval::copyWithZone(&zone);
    copy->initWithDuration(m_fDuration, m_fFrom, m_fTo);
    return copy;
}

// Swaps the ends and keeps the duration: 10 to 70 becomes 70 to 10.
CCActionInterval* CCProgressFromTo::reverse() { return CCProgressFromTo::create(m_fDuration, m_fTo, m_fFrom); }

void CCProgressFromTo::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    if (!dynamic_cast<CCProgressTimer*>(pTarget)) CCLOG("CCProgressFromTo: the target is not a CCProgressTimer");
}

void CCProgressFromTo::update(float time)
{
    if (auto* timer = dynamic_cast<CCProgressTimer*>(m_pTarget))
        timer->setPercentage(m_fFrom + (m_fTo - m_fFrom) * time);
}

} // namespace cocos2d
