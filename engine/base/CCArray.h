/*
 * Stores CCObject pointers in a std::vector and exposes them by index, by iterator and through the
 * two loop macros. The inline accessors read the vector directly, so the pointers they return are
 * borrowed and carry no extra reference. The macros call count() and objectAtIndex() again on each
 * step, which is why their bodies may shrink the array; begin(), end() and data() follow the
 * vector's own invalidation rules.
 */
#pragma once

#include <vector>

#include "base/CCObject.h"

namespace cocos2d {

// Ordered array of retained objects.
class CCArray : public CCObject {
public:
    ~CCArray() override;

    static CCArray* create();
    // The sentinel attribute makes GCC and Clang warn when a call does not end its argument list
    // with a null pointer, as in create(a, b, nullptr).
    static CCArray* create(CCObject* object, ...) __attribute__((sentinel));
    static CCArray* createWithObject(CCObject* object);
    static CCArray* createWithArray(CCArray* otherArray);
    static CCArray* createWithCapacity(unsigned int capacity);
    // XML plist loading (implemented in platform/CCFileUtils.cpp). The thread-safe form is
    // not autoreleased: the caller owns the returned reference.
    static CCArray* createWithContentsOfFile(const char* pFileName);
    static CCArray* createWithContentsOfFileThreadSafe(const char* pFileName);

    // Nothing to set up, since the vector starts out empty. Calling it on a filled array does not
    // clear it.
    bool init() { return true; }
    bool initWithCapacity(unsigned int capacity);
    bool initWithArray(CCArray* otherArray);

    unsigned int count() const { return (unsigned int)m_data.size(); }
    unsigned int capacity() const { return (unsigned int)m_data.capacity(); }
    // UINT_MAX when absent.
    unsigned int indexOfObject(CCObject* object) const;
    CCObject* objectAtIndex(unsigned int index) const;
    // The empty check is needed because back() on an empty vector is undefined.
    CCObject* lastObject() const { return m_data.empty() ? nullptr : m_data.back(); }
    CCObject* randomObject() const;
    bool containsObject(CCObject* object) const;
    bool isEqualToArray(CCArray* otherArray);

    void addObject(CCObject* object);
    void addObjectsFromArray(CCArray* otherArray);
    void insertObject(CCObject* object, unsigned int index);
    void removeLastObject(bool bReleaseObj = true);
    void removeObject(CCObject* object, bool bReleaseObj = true);
    void removeObjectAtIndex(unsigned int index, bool bReleaseObj = true);
    void removeObjectsInArray(CCArray* otherArray);
    void removeAllObjects();
    void fastRemoveObject(CCObject* object);
    void fastRemoveObjectAtIndex(unsigned int index);
    void exchangeObject(CCObject* object1, CCObject* object2);
    void exchangeObjectAtIndex(unsigned int index1, unsigned int index2);
    void replaceObjectAtIndex(unsigned int index, CCObject* object, bool bReleaseObject = true);
    void reverseObjects();
    // shrink_to_fit is a non-binding request. If it reallocates, iterators taken earlier become
    // invalid.
    void reduceMemoryFootprint() { m_data.shrink_to_fit(); }

    CCObject* copyWithZone(CCZone* zone) override;
    bool isEqual(const CCObject* object) override;

    // These enable range-based for. Adding or removing elements inside such a loop can invalidate
    // its iterators, so use an index loop there.
    std::vector<CCObject*>::iterator begin() { return m_data.begin(); }
    std::vector<CCObject*>::iterator end() { return m_data.end(); }
    // A view of the live vector, not a copy: later changes to the array show through it.
    const std::vector<CCObject*>& data() const { return m_data; }

private:
    // Raw pointers: the vector itself never touches reference counts.
    std::vector<CCObject*> m_data;
};

// Iterates with an index that is re-checked every step, so removing the current or a
// later element inside the body never reads freed memory.
#define CCARRAY_FOREACH(__array__, __object__)                                                          \
    if (__array__)                                                                                      \
        for (unsigned int __idx_##__object__ = 0;                                                       \
             __idx_##__object__ < (__array__)->count() &&                                               \
             ((__object__ = (__array__)->objectAtIndex(__idx_##__object__)), true);                     \
             ++__idx_##__object__)

// The index is signed so that it can fall to -1 and end the loop; an empty array starts there.
// Removing the current element only shifts ones already visited: with 3 elements, removing index 2
// continues at 1.
#define CCARRAY_FOREACH_REVERSE(__array__, __object__)                                                  \
    if (__array__)                                                                                      \
        for (int __idx_##__object__ = (int)(__array__)->count() - 1;                                    \
             __idx_##__object__ >= 0 && __idx_##__object__ < (int)(__array__)->count() &&               \
             ((__object__ = (__array__)->objectAtIndex((unsigned int)__idx_##__object__)), true);        \
             --__idx_##__object__)

} // namespace cocos2d
