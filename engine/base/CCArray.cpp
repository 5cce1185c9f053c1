/*
 * An ordered array of reference-counted objects that holds one reference for each slot, so an
 * object added twice is retained twice. Adding retains, and removing releases unless the caller
 * asks otherwise. Null objects are not stored, an index out of range is ignored or yields null,
 * and a failed search yields UINT_MAX. Searches compare pointers, whereas comparing whole arrays
 * uses isEqual() on the elements.
 */
#include "base/CCArray.h"

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstdlib>

namespace cocos2d {

CCArray::~CCArray()
{
    removeAllObjects();
}

CCArray* CCArray::create()
{
    auto* a = new CCArray();
    a->autorelease();
    return a;
}

CCArray* CCArray::create(CCObject* object, ...)
{
    CCArray* a = create();
    va_list args;
    va_start(args, object);
    // The argument list must end with a null CCObject pointer, as that is the only thing that
    // stops the loop.
    for (CCObject* o = object; o; o = va_arg(args, CCObject*)) {
        a->addObject(o);
    }
    va_end(args);
    return a;
}

CCArray* CCArray::createWithObject(CCObject* object)
{
    CCArray* a = create();
    a->addObject(object);
    return a;
}

CCArray* CCArray::createWithArray(CCArray* otherArray)
{
    CCArray* a = create();
    a->initWithArray(otherArray);
    return a;
}

CCArray* CCArray::createWithCapacity(unsigned int capacity)
{
    CCArray* a = create();
    a->initWithCapacity(capacity);
    return a;
}

bool CCArray::initWithCapacity(unsigned int capacity)
{
    removeAllObjects();
    // Only reserves room; the count stays 0.
    m_data.reserve(capacity);
    return true;
}

bool CCArray::initWithArray(CCArray* otherArray)
{
    removeAllObjects();
    addObjectsFromArray(otherArray);
    return true;
}

unsigned int CCArray::indexOfObject(CCObject* object) const
{
    auto it = std::find(m_data.begin(), m_data.end(), object);
    return it == m_data.end() ? UINT_MAX : (unsigned int)(it - m_data.begin());
}

CCObject* CCArray::objectAtIndex(unsigned int index) const
{
    return index < m_data.size() ? m_data[index] : nullptr;
}

CCObject* CCArray::randomObject() const
{
    // Also keeps the modulo below from dividing by zero.
    if (m_data.empty()) return nullptr;
    return m_data[(size_t)std::rand() % m_data.size()];
}

bool CCArray::containsObject(CCObject* object) const
{
    return std::find(m_data.begin(), m_data.end(), object) != m_data.end();
}

bool CCArray::isEqualToArray(CCArray* other)
{
    if (!other || other->count() != count()) return false;
    for (unsigned int i = 0; i < count(); ++i) {
        if (!m_data[i]->isEqual(other->m_data[i])) return false;
    }
    return true;
}

void CCArray::addObject(CCObject* object)
{
    if (!object) return;
    object->retain();
    m_data.push_back(object);
}

void CCArray::addObjectsFromArray(CCArray* otherArray)
{
    if (!otherArray || otherArray == this) {
        if (otherArray == this) {
            // Appending to the vector while walking it could move its storage, so a copy is
            // walked: [a, b] becomes [a, b, a, b].
            auto copy = m_data;
            for (CCObject* o : copy) addObject(o);
        }
        return;
    }
    for (CCObject* o : otherArray->m_data) addObject(o);
}

void CCArray::insertObject(CCObject* object, unsigned int index)
{
    if (!object) return;
    // An index past the end appends: with 3 objects, index 10 becomes 3.
    index = std::min<unsigned int>(index, count());
    object->retain();
    m_data.insert(m_data.begin() + index, object);
}

void CCArray::removeLastObject(bool bReleaseObj)
{
    if (m_data.empty()) return;
    CCObject* o = m_data.back();
    m_data.pop_back();
    // With false the array's reference is not given up, and passes to the caller to release.
    if (bReleaseObj) o->release();
}

void CCArray::removeObject(CCObject* object, bool bReleaseObj)
{
    // Removes the first occurrence only.
    unsigned int index = indexOfObject(object);
    if (index != UINT_MAX) removeObjectAtIndex(index, bReleaseObj);
}

void CCArray::removeObjectAtIndex(unsigned int index, bool bReleaseObj)
{
    if (index >= m_data.size()) return;
    CCObject* o = m_data[index];
    // The slot goes before the release, which may run a destructor that uses this array.
    m_data.erase(m_data.begin() + index);
    if (bReleaseObj) o->release();
}

void CCArray::removeObjectsInArray(CCArray* otherArray)
{
    if (!otherArray) return;
    // Copied because otherArray may be this array, which shrinks during the loop. Each entry
    // removes one occurrence: [a, a, b] without [a] leaves [a, b].
    auto others = otherArray->m_data;
    for (CCObject* o : others) removeObject(o);
}

void CCArray::removeAllObjects()
{
    // Releasing can run destructors that touch this array; detach the contents first.
    std::vector<CCObject*> old;
    old.swap(m_data);
    for (CCObject* o : old) o->release();
}

void CCArray::fastRemoveObject(CCObject* object)
{
    unsigned int index = indexOfObject(object);
    if (index != UINT_MAX) fastRemoveObjectAtIndex(index);
}

void CCArray::fastRemoveObjectAtIndex(unsigned int index)
{
    if (index >= m_data.size()) return;
    CCObject* o = m_data[index];
    // Fills the gap with the last object instead of shifting the rest, which changes the order:
    // removing index 1 from [a, b, c, d] leaves [a, d, c].
    m_data[index] = m_data.back();
    m_data.pop_back();
    o->release();
}

void CCArray::exchangeObject(CCObject* object1, CCObject* object2)
{
    unsigned int i1 = indexOfObject(object1);
    unsigned int i2 = indexOfObject(object2);
    if (i1 != UINT_MAX && i2 != UINT_MAX) exchangeObjectAtIndex(i1, i2);
}

void CCArray::exchangeObjectAtIndex(unsigned int index1, unsigned int index2)
{
    if (index1 < m_data.size() && index2 < m_data.size()) std::swap(m_data[index1], m_data[index2]);
}

void CCArray::replaceObjectAtIndex(unsigned int index, CCObject* object, bool bReleaseObject)
{
    if (index >= m_data.size() || !object) return;
    // Retained before the old object is released, so replacing an object with itself cannot free
    // it.
    object->retain();
    CCObject* old = m_data[index];
    m_data[index] = object;
    if (bReleaseObject) old->release();
}

void CCArray::reverseObjects()
{
    std::reverse(m_data.begin(), m_data.end());
}

CCObject* CCArray::copyWithZone(CCZone*)
{
    auto* a = new CCArray();
    for (CCObject* o : m_data) {
        // The copy is deep: each element is copied too. copy() returns a reference of our own,
        // dropped once the new array has retained the element.
        CCObject* c = o->copy();
        a->addObject(c);
        c->release();
    }
    return a;
}

bool CCArray::isEqual(const CCObject* object)
{
    // Null or an object of another class casts to null and so compares unequal.
    auto* other = dynamic_cast<const CCArray*>(object);
    return other && isEqualToArray(const_cast<CCArray*>(other));
}

} // namespace cocos2d
