#pragma once

#include <atomic>
#include <memory>

namespace cocos2d {

class CCObject;

// A pointer to a CCObject that does not keep it alive and reads null once the object has
// been deleted. For callback targets that, as in cocos2d-x, are not retained (button
// targets, touch listeners, dialog delegates): the caller checks before calling.
//
// Watching an object is cheap; objects nobody watches pay one atomic load when deleted.
// Objects may die on any thread; get() is meant for the thread that uses the object.
class CCWeakRef {
public:
    CCWeakRef() = default;
    explicit CCWeakRef(CCObject* object) { reset(object); }

    void reset(CCObject* object = nullptr);
    // The object, or null when none was set or it has been deleted.
    CCObject* get() const;
    // Whether an object was set (it may be gone since).
    bool isSet() const { return m_pObject != nullptr; }

    // Called by ~CCObject.
    static void objectDeleted(CCObject* object);

private:
    CCObject* m_pObject = nullptr;
    std::shared_ptr<const std::atomic<bool>> m_alive;
};

} // namespace cocos2d
