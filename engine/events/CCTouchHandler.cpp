/*
 * Ties a delegate to the settings the dispatcher orders and filters by, and owns the reference
 * that keeps a CCObject delegate alive. The factories create, initialise and autorelease a
 * handler; a null delegate makes initialisation fail and the factory return null. The targeted
 * kind adds a swallow flag and the set of claimed touches.
 */
#include "events/CCTouchHandler.h"

namespace cocos2d {

CCTouchHandler::~CCTouchHandler() { setDelegate(nullptr); }

CCTouchHandler* CCTouchHandler::handlerWithDelegate(CCTouchDelegate* pDelegate, int nPriority)
{
    auto* handler = new CCTouchHandler();
    if (!handler->initWithDelegate(pDelegate, nPriority)) {
        delete handler;
        return nullptr;
    }
    // From here the pool owns the handler, so a caller that keeps it must retain it.
    handler->autorelease();
    return handler;
}

bool CCTouchHandler::initWithDelegate(CCTouchDelegate* pDelegate, int nPriority)
{
    if (!pDelegate) return false;
    setDelegate(pDelegate);
    m_nPriority = nPriority;
    m_nEnabledSelectors = 0;
    return true;
}

void CCTouchHandler::setDelegate(CCTouchDelegate* pDelegate)
{
    if (pDelegate == m_pDelegate) return;
    CCObject* retained = dynamic_cast<CCObject*>(pDelegate);
    // The new delegate is retained before the old one is released, in case the old one held the
    // last reference to it. For a delegate that is not a CCObject the cast gives null and no
    // reference is taken.
    CC_SAFE_RETAIN(retained);
    CC_SAFE_RELEASE(m_pRetainedDelegate);
    m_pRetainedDelegate = retained;
    m_pDelegate = pDelegate;
}

CCStandardTouchHandler* CCStandardTouchHandler::handlerWithDelegate(CCTouchDelegate* pDelegate, int nPriority)
{
    auto* handler = new CCStandardTouchHandler();
    if (!handler->initWithDelegate(pDelegate, nPriority)) {
        delete handler;
        return nullptr;
    }
    handler->autorelease();
    return handler;
}

// The set exists from construction on, so the destructor can release it even when initialisation
// failed.
CCTargetedTouchHandler::CCTargetedTouchHandler() : m_pClaimedTouches(new CCSet()) {}

CCTargetedTouchHandler::~CCTargetedTouchHandler() { m_pClaimedTouches->release(); }

CCTargetedTouchHandler* CCTargetedTouchHandler::handlerWithDelegate(CCTouchDelegate* pDelegate, int nPriority,
                                                                    bool bSwallow)
{
    auto* handler = new CCTargetedTouchHandler();
    if (!handler->initWithDelegate(pDelegate, nPriority, bSwallow)) {
        delete handler;
        return nullptr;
    }
    handler->autorelease();
    return handler;
}

bool CCTargetedTouchHandler::initWithDelegate(CCTouchDelegate* pDelegate, int nPriority, bool bSwallow)
{
    if (!CCTouchHandler::initWithDelegate(pDelegate, nPriority)) return false;
    m_bSwallowsTouches = bSwallow;
    return true;
}

} // namespace cocos2d
