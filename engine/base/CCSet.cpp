/*
 * Keeps members by pointer identity, found by linear search, with one retain per member that
 * removal, clearing or destruction gives back.
 */
#include "base/CCSet.h"

#include <algorithm>

namespace cocos2d {

CCSet::~CCSet() { removeAllObjects(); }

CCSet* CCSet::create()
{
    auto* s = new CCSet();
    s->autorelease();
    return s;
}

CCSet* CCSet::copy()
{
    auto* s = new CCSet();
    for (CCObject* o : m_objects) s->addObject(o);
    return s;
}

void CCSet::addObject(CCObject* object)
{
    // Null and duplicates are dropped before the retain, so one release per member balances the
    // count.
    if (!object || containsObject(object)) return;
    object->retain();
    m_objects.push_back(object);
}

void CCSet::removeObject(CCObject* object)
{
    auto it = std::find(m_objects.begin(), m_objects.end(), object);
    if (it == m_objects.end()) return;
    m_objects.erase(it);
    object->release();
}

void CCSet::removeAllObjects()
{
    // Emptying m_objects before the first release means a destructor that reaches back into this
    // set finds it empty.
    std::vector<CCObject*> old;
    old.swap(m_objects);
    for (CCObject* o : old) o->release();
}

bool CCSet::containsObject(CCObject* object) const
{
    return std::find(m_objects.begin(), m_objects.end(), object) != m_objects.end();
}

} // namespace cocos2d
