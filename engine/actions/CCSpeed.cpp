/*
 * Wraps an interval action and runs it faster or slower by scaling the time passed to each step.
 * Starting, stopping and the test for the end are forwarded to the inner action, which is retained
 * and must be set before any of them is called.
 */
#include "actions/CCAction.h"
#include "actions/CCActionInterval.h"

namespace cocos2d {

CCSpeed::~CCSpeed()
{
    CC_SAFE_RELEASE(m_pInnerAction);
}

CCSpeed* CCSpeed::create(CCActionInterval* pAction, float fSpeed)
{
    auto* speed = new CCSpeed();
    if (speed->initWithAction(pAction, fSpeed)) {
        speed->autorelease();
        return speed;
    }
    delete speed;
    return nullptr;
}

bool CCSpeed::initWithAction(CCActionInterval* pAction, float fSpeed)
{
    if (!pAction) return false;
    setInnerAction(pAction);
    m_fSpeed = fSpeed;
    return true;
}

CCObject* CCSpeed::copyWithZone(CCZone* pZone)
{
    CCSpeed* copy = (pZone && pZone->m_pCopyObject) ? static_cast<CCSpeed*>(pZone->m_pCopyObject) : new CCSpeed();
    CCZone zone(copy);
    CCAction::copyWithZone(&zone);
    auto* inner = static_cast<CCActionInterval*>(m_pInnerAction->copy());
    copy->initWithAction(inner, m_fSpeed);
    // copy() returned a reference of our own and initWithAction() took another, so ours is given
    // up.
    inner->release();
    return copy;
}

void CCSpeed::startWithTarget(CCNode* pTarget)
{
    CCAction::startWithTarget(pTarget);
    m_pInnerAction->startWithTarget(pTarget);
}

void CCSpeed::stop()
{
    m_pInnerAction->stop();
    CCAction::stop();
}

void CCSpeed::step(float dt)
{
    // At speed 2, a dt of 0.1 advances the inner action by 0.2.
    m_pInnerAction->step(dt * m_fSpeed);
}

bool CCSpeed::isDone()
{
    return m_pInnerAction->isDone();
}

CCSpeed* CCSpeed::reverse()
{
    CCActionInterval* reversed = m_pInnerAction->reverse();
    return reversed ? CCSpeed::create(reversed, m_fSpeed) : nullptr;
}

void CCSpeed::setInnerAction(CCActionInterval* pAction)
{
    if (m_pInnerAction == pAction) return;
    // Retained before the old one is released, which might hold the last reference to it.
    CC_SAFE_RETAIN(pAction);
    CC_SAFE_RELEASE(m_pInnerAction);
    m_pInnerAction = pAction;
}

} // namespace cocos2d
