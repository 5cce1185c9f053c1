/*
 * Stores one registration and makes its call through a member-function pointer; with a null target
 * or selector the call does nothing.
 */
#include "events/CCNotificationObserver.h"

namespace cocos2d {

CCNotificationObserver::CCNotificationObserver(CCObject* target, SEL_CallFuncO selector, const char* name,
                                               CCObject* obj)
    : m_target(target), m_selector(selector), m_name(name ? name : ""), m_object(obj)
{
}

void CCNotificationObserver::performSelector(CCObject* obj)
{
    if (!m_target || !m_selector) return;
    (m_target->*m_selector)(obj ? obj : m_object);
}

} // namespace cocos2d
