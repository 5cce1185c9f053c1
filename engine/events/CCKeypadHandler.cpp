/*
 * Ties a delegate to a handler and holds a reference to it when it is also a CCObject.
 */
#include "events/CCKeypadHandler.h"

namespace cocos2d {

CCKeypadHandler::~CCKeypadHandler() { setDelegate(nullptr); }

CCKeypadHandler* CCKeypadHandler::handlerWithDelegate(CCKeypadDelegate* pDelegate)
{
    auto* handler = new CCKeypadHandler();
    if (!handler->initWithDelegate(pDelegate)) {
        delete handler;
        return nullptr;
    }
    handler->autorelease();
    return handler;
}

bool CCKeypadHandler::initWithDelegate(CCKeypadDelegate* pDelegate)
{
    if (!pDelegate) return false;
    setDelegate(pDelegate);
    return true;
}

void CCKeypadHandler::setDelegate(CCKeypadDelegate* pDelegate)
{
    if (pDelegate == m_pDelegate) return;
    // Null for a delegate that is not a CCObject; its owner must then keep it alive while it is
    // registered.
    CCObject* retained = dynamic_cast<CCObject*>(pDelegate);
    // The new delegate is retained before the old one is released, in case the old one held the
    // last reference to it.
    CC_SAFE_RETAIN(retained);
    CC_SAFE_RELEASE(m_pRetainedDelegate);
    m_pRetainedDelegate = retained;
    m_pDelegate = pDelegate;
}

} // namespace cocos2d
