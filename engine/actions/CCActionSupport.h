#pragma once

#include "base/CCObject.h"

namespace cocos2d {

// Shared plumbing of the action kinds (internal to actions/).

// The end of every create(): autoreleased on success, deleted and null on failure.
template <class T>
T* actionFinishCreate(T* action, bool ok)
{
    if (ok) {
        action->autorelease();
        return action;
    }
    delete action;
    return nullptr;
}

// copyWithZone: a subclass's copy arrives in the zone, otherwise a new object of the
// caller's own class is made.
template <class T>
T* actionCopyTarget(CCZone* pZone)
{
    if (pZone && pZone->m_pCopyObject) {
        return static_cast<T*>(pZone->m_pCopyObject);
    }
    return new T();
}

// copyWithZone of a kind that adds no state: the base fills the copy.
template <class T, class Base>
CCObject* actionCopyAs(Base* self, CCZone* pZone)
{
    T* copy = actionCopyTarget<T>(pZone);
    CCZone zone(copy);
    self->Base::copyWithZone(&zone);
    return copy;
}

// A retained deep copy of an action (null stays null).
template <class T>
T* actionCopyOf(T* action)
{
    return action ? static_cast<T*>(action->copy()) : nullptr;
}

} // namespace cocos2d
