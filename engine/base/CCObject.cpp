#include "base/CCObject.h"

#include <atomic>

#include "base/CCAutoreleasePool.h"
#include "base/CCWeakRef.h"
#include "events/CCNotificationCenter.h"

namespace cocos2d {

CCObject* CCCopying::copyWithZone(CCZone*)
{
    CCAssert(false, "copyWithZone not implemented for this class");
    return nullptr;
}

CCObject::CCObject()
{
    // Objects may be made on worker threads (decoders, HTTP); ids must stay unique.
    static std::atomic<unsigned int> s_nextID{0};
    m_uID = ++s_nextID;
}

CCObject::~CCObject()
{
    // Unretained holders (CCWeakRef) learn that the object is gone.
    CCWeakRef::objectDeleted(this);
    if (m_bNotificationTarget) CCNotificationCenter::targetDeleted(this);
    // An object deleted directly while still in a pool must not be released again at the drain.
    if (m_uAutoReleaseCount > 0) {
        CCPoolManager::sharedPoolManager()->removeObject(this);
    }
}

void CCObject::release()
{
    CCAssert(m_uReference > 0, "reference count should be greater than 0");
    --m_uReference;
    if (m_uReference == 0) {
        delete this;
    }
}

void CCObject::retain()
{
    CCAssert(m_uReference > 0, "reference count should be greater than 0");
    ++m_uReference;
}

CCObject* CCObject::autorelease()
{
    CCPoolManager::sharedPoolManager()->addObject(this);
    return this;
}

CCObject* CCObject::copy()
{
    return copyWithZone(nullptr);
}

} // namespace cocos2d
