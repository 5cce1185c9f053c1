/*
 * Keeps an ordered list of named registrations and calls the matching ones synchronously when a
 * name is posted. Registrations enter through addObserver and leave through detach, which both
 * erases and flags them, so a post walking its own snapshot can tell which have gone. Targets are
 * held as plain pointers; a static list of live centres lets targetDeleted clear one target out of
 * each of them.
 */
#include "events/CCNotificationCenter.h"

#include <algorithm>
#include <cstring>

namespace cocos2d {

namespace {
CCNotificationCenter* s_sharedCenter = nullptr;
// Every centre alive (the shared one and any made on their own), for targetDeleted.
std::vector<CCNotificationCenter*>& liveCenters()
{
    // Built on the first call, so a centre created during static initialisation elsewhere finds
    // the list ready.
    static std::vector<CCNotificationCenter*> centers;
    return centers;
}
} // namespace

CCNotificationCenter::CCNotificationCenter() { liveCenters().push_back(this); }

CCNotificationCenter::~CCNotificationCenter()
{
    std::vector<CCNotificationCenter*>& centers = liveCenters();
    centers.erase(std::find(centers.begin(), centers.end(), this));
    while (!m_observers.empty()) detach(m_observers.size() - 1);
}

CCNotificationCenter* CCNotificationCenter::sharedNotificationCenter()
{
    if (!s_sharedCenter) s_sharedCenter = new CCNotificationCenter();
    return s_sharedCenter;
}

void CCNotificationCenter::purgeNotificationCenter() { CC_SAFE_RELEASE_NULL(s_sharedCenter); }

void CCNotificationCenter::targetDeleted(CCObject* target)
{
    for (CCNotificationCenter* center : liveCenters()) center->removeAllObservers(target);
}

// The object is not compared: a target registered for a name with one object also counts as
// registered for that name with another, and keeps its first selector and object.
bool CCNotificationCenter::observerExisted(CCObject* target, const char* name) const
{
    for (const CCNotificationObserver* o : m_observers) {
        if (o->m_target == target && o->m_name == name) return true;
    }
    return false;
}

void CCNotificationCenter::detach(size_t index)
{
    CCNotificationObserver* o = m_observers[index];
    m_observers.erase(m_observers.begin() + (long)index);
    // Must be set before the release, which frees the observer unless a running post holds a
    // reference to it.
    o->m_bDetached = true;
    o->release();
}

void CCNotificationCenter::addObserver(CCObject* target, SEL_CallFuncO selector, const char* name, CCObject* obj)
{
    if (!name) {
        CCLOG("CCNotificationCenter: addObserver without a name ignored");
        return;
    }
    if (observerExisted(target, name)) return;
    if (target) target->m_bNotificationTarget = true;
    m_observers.push_back(new CCNotificationObserver(target, selector, name, obj));
}

void CCNotificationCenter::removeObserver(CCObject* target, const char* name)
{
    if (!name) return;
    for (size_t i = 0; i < m_observers.size(); ++i) {
        if (m_observers[i]->m_target == target && m_observers[i]->m_name == name) {
            detach(i);
            return;
        }
    }
}

int CCNotificationCenter::removeAllObservers(CCObject* target)
{
    int removed = 0;
    // Walks backwards because detach closes the gap: with matches at 1 and 2, removing 2 first
    // leaves index 1 valid.
    for (size_t i = m_observers.size(); i-- > 0;) {
        if (m_observers[i]->m_target == target) {
            detach(i);
            ++removed;
        }
    }
    return removed;
}

void CCNotificationCenter::postNotification(const char* name) { postNotification(name, nullptr); }

void CCNotificationCenter::postNotification(const char* name, CCObject* object)
{
    if (!name) return;
    // Snapshot with our own references: callbacks may remove (and free) observers, and
    // observers added by a callback wait for the next post.
    std::vector<CCNotificationObserver*> snapshot;
    for (CCNotificationObserver* o : m_observers) {
        if (o->m_name != name) continue;
        // A mismatch needs two non-null objects: a post about A skips an observer registered for B
        // but reaches one registered with null.
        if (object && o->m_object && o->m_object != object) continue;
        o->retain();
        snapshot.push_back(o);
    }
    for (CCNotificationObserver* o : snapshot) {
        if (!o->m_bDetached) o->performSelector(object);
    }
    for (CCNotificationObserver* o : snapshot) o->release();
}

} // namespace cocos2d
