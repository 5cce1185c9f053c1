/*
 * Defers releases: autoreleased objects collect in the top pool of a stack and lose one reference
 * per entry when that pool is cleared. The manager is created on first use and starts with one
 * pool, which pop() drains but keeps, so there is a current pool to add to.
 */
#include "base/CCAutoreleasePool.h"

#include <algorithm>

namespace cocos2d {

void CCAutoreleasePool::addObject(CCObject* object)
{
    // No retain here: the pool takes over a reference the caller already holds. Adding an object
    // twice therefore costs it two references at the drain.
    m_objects.push_back(object);
    ++object->m_uAutoReleaseCount;
}

void CCAutoreleasePool::removeObject(CCObject* object)
{
    // Drops every entry of the object without releasing it, lowering its count once per entry.
    for (auto it = m_objects.begin(); it != m_objects.end();) {
        if (*it == object) {
            it = m_objects.erase(it);
            --object->m_uAutoReleaseCount;
        } else {
            ++it;
        }
    }
}

bool CCAutoreleasePool::contains(const CCObject* object) const
{
    return std::find(m_objects.begin(), m_objects.end(), object) != m_objects.end();
}

void CCAutoreleasePool::clear()
{
    // Releasing may destroy objects that autorelease others (destructors run cleanup);
    // those land in a fresh list and are drained in the same clear.
    while (!m_objects.empty()) {
        std::vector<CCObject*> batch;
        batch.swap(m_objects);
        for (CCObject* object : batch) {
            // Must come before release(), which may delete the object. With one entry the count
            // goes from 1 to 0, so the destructor skips its search of the pools.
            --object->m_uAutoReleaseCount;
            object->release();
        }
    }
}

static CCPoolManager* s_poolManager = nullptr;

CCPoolManager* CCPoolManager::sharedPoolManager()
{
    if (!s_poolManager) {
        s_poolManager = new CCPoolManager();
    }
    return s_poolManager;
}

void CCPoolManager::purgePoolManager()
{
    delete s_poolManager;
    // Cleared only after the delete, so destructors run by the final drain still reach this
    // manager.
    s_poolManager = nullptr;
}

CCPoolManager::CCPoolManager()
{
    m_pools.push_back(new CCAutoreleasePool());
}

CCPoolManager::~CCPoolManager()
{
    finalize();
    for (CCAutoreleasePool* pool : m_pools) {
        delete pool;
    }
}

void CCPoolManager::finalize()
{
    for (auto it = m_pools.rbegin(); it != m_pools.rend(); ++it) {
        (*it)->clear();
    }
}

void CCPoolManager::push()
{
    m_pools.push_back(new CCAutoreleasePool());
}

void CCPoolManager::pop()
{
    m_pools.back()->clear();
    if (m_pools.size() > 1) {
        delete m_pools.back();
        m_pools.pop_back();
    }
}

void CCPoolManager::addObject(CCObject* object)
{
    m_pools.back()->addObject(object);
}

void CCPoolManager::removeObject(CCObject* object)
{
    // An object may sit in several nested pools, so all of them are searched.
    for (CCAutoreleasePool* pool : m_pools) {
        pool->removeObject(object);
    }
}

CCAutoreleasePool* CCPoolManager::getCurReleasePool()
{
    return m_pools.back();
}

} // namespace cocos2d
