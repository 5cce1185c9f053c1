/*
 * Declares a small vector-backed set that iterates in insertion order.
 */
#pragma once

#include <vector>

#include "base/CCObject.h"

namespace cocos2d {

// Set of retained objects in insertion order (touch sets and the like).
class CCSet : public CCObject {
public:
    CCSet() = default;
    ~CCSet() override;
    static CCSet* create();

    // The result is not autoreleased, unlike that of create(): the caller owns it and must release
    // it.
    CCSet* copy();
    CCSet* mutableCopy() { return copy(); }
    int count() const { return (int)m_objects.size(); }
    void addObject(CCObject* object);
    void removeObject(CCObject* object);
    void removeAllObjects();
    bool containsObject(CCObject* object) const;
    // The longest-held member, without an extra retain for the caller.
    CCObject* anyObject() const { return m_objects.empty() ? nullptr : m_objects.front(); }

    using const_iterator = std::vector<CCObject*>::const_iterator;
    // Adding or removing members invalidates these iterators, so don't change the set while
    // looping.
    const_iterator begin() const { return m_objects.begin(); }
    const_iterator end() const { return m_objects.end(); }

private:
    std::vector<CCObject*> m_objects;
};

typedef std::vector<CCObject*>::const_iterator CCSetIterator;

} // namespace cocos2d
