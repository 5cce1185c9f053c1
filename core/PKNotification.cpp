/*
 * Pairs a name with an object and holds a reference to both until it is destroyed.
 */
#include "core/PKNotification.h"

using namespace cocos2d;

PKNotification* PKNotification::create(const char* name, CCObject* object)
{
    if (!name) return nullptr;
    PKNotification* n = new PKNotification(name, object);
    n->autorelease();
    return n;
}

PKNotification::PKNotification(const char* name, CCObject* object) : m_name(new CCString(name)), m_object(object)
{
    // The new string already counts one reference; the object passed in needs its own.
    CC_SAFE_RETAIN(m_object);
}

PKNotification::~PKNotification()
{
    CC_SAFE_RELEASE(m_name);
    CC_SAFE_RELEASE(m_object);
}
