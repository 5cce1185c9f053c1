/*
 * Stores a request's body bytes and its retained callback target; both setResponseCallback
 * overloads go through setTarget and clear the other's selector, so at most one is set.
 */
#include "network/CCHttpRequest.h"

namespace cocos2d::extension {

CCHttpRequest::~CCHttpRequest() { CC_SAFE_RELEASE(m_pTarget); }

void CCHttpRequest::setRequestData(const char* buffer, unsigned int len)
{
    // A null buffer empties the body whatever len says.
    if (!buffer) len = 0;
    m_data.assign(buffer, buffer + len);
}

void CCHttpRequest::setTarget(CCObject* target)
{
    if (target == m_pTarget) return;
    // Retained first, because releasing the old target may destroy the last holder of the new one.
    CC_SAFE_RETAIN(target);
    CC_SAFE_RELEASE(m_pTarget);
    m_pTarget = target;
}

void CCHttpRequest::setResponseCallback(CCObject* pTarget, SEL_HttpResponse pSelector)
{
    setTarget(pTarget);
    m_pSelector = pSelector;
    m_pSelectorND = nullptr;
}

void CCHttpRequest::setResponseCallback(CCObject* pTarget, SEL_CallFuncND pSelector)
{
    setTarget(pTarget);
    m_pSelector = nullptr;
    m_pSelectorND = pSelector;
}

} // namespace cocos2d::extension
