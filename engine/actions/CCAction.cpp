/*
 * Supplies the defaults an action starts from: it is done at once, step and update do nothing, and
 * both target pointers are stored without being retained.
 */
#include "actions/CCAction.h"

#include "nodes/CCNode.h"

namespace cocos2d {

CCAction* CCAction::create()
{
    auto* action = new CCAction();
    action->autorelease();
    return action;
}

CCObject* CCAction::copyWithZone(CCZone* pZone)
{
    // A zone that carries an object means a subclass has already allocated the copy.
    CCAction* copy = (pZone && pZone->m_pCopyObject) ? static_cast<CCAction*>(pZone->m_pCopyObject) : new CCAction();
    copy->m_nTag = m_nTag;
    return copy;
}

bool CCAction::isDone() { return true; }

void CCAction::startWithTarget(CCNode* pTarget)
{
    m_pOriginalTarget = m_pTarget = pTarget;
}

void CCAction::stop() { m_pTarget = nullptr; }

void CCAction::step(float dt) {}

void CCAction::update(float time) {}

CCFiniteTimeAction* CCFiniteTimeAction::reverse()
{
    CCLOG("cocos2d: FiniteTimeAction#reverse: Implement me");
    return nullptr;
}

} // namespace cocos2d
