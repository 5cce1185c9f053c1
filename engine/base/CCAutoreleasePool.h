#pragma once

#include <vector>

#include "base/CCObject.h"

namespace cocos2d {

// Objects handed over by autorelease(); each is released once per time it was added
// when the pool is cleared.
class CCAutoreleasePool {
public:
    void addObject(CCObject* object);
    void removeObject(CCObject* object);
    void clear();
    bool contains(const CCObject* object) const;
    size_t count() const { return m_objects.size(); }

private:
    std::vector<CCObject*> m_objects;
};

// The stack of pools. The main loop calls pop() after each frame, which drains the
// current pool; push() opens a nested pool for a scope that makes many temporaries.
class CCPoolManager {
public:
    static CCPoolManager* sharedPoolManager();
    static void purgePoolManager();

    void push();
    void pop();
    void finalize();
    void addObject(CCObject* object);
    void removeObject(CCObject* object);
    CCAutoreleasePool* getCurReleasePool();

private:
    CCPoolManager();
    ~CCPoolManager();
    std::vector<CCAutoreleasePool*> m_pools;
};

} // namespace cocos2d
