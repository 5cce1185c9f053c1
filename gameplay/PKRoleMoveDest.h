#pragma once

#include <string>

#include "base/CCWeakRef.h"
#include "cocos2d.h"

class PKReachableItem;

// Called when the chef arrives at an item.
typedef void (cocos2d::CCObject::*SEL_RoleArrival)(PKReachableItem*);
#define role_arrival_selector(_SELECTOR) (SEL_RoleArrival)(&_SELECTOR)

// Where the chef walks: a point, the walking point's name and, for a tap, the item there
// with the callback that reports the arrival. Keeps the item alive while queued.
class PKRoleMoveDest : public cocos2d::CCObject {
public:
    // To the item's standing point (its target point and name). Autoreleased.
    static PKRoleMoveDest* create(const cocos2d::CCPoint& point, PKReachableItem* item, cocos2d::CCObject* target,
                                  SEL_RoleArrival callback);
    // To a walking point without an item. Autoreleased.
    static PKRoleMoveDest* createForPoint(const cocos2d::CCPoint& point, const std::string& name,
                                          cocos2d::CCObject* target, SEL_RoleArrival callback);
    ~PKRoleMoveDest() override;

    // Calls the callback with the item, only when there is an item that is still in the
    // scene graph (an item that has gone is not reported).
    void notifyArrival();

    const cocos2d::CCPoint& getPoint() const { return m_point; }
    const std::string& getName() const { return m_name; }
    PKReachableItem* getItem() const { return m_item; }

private:
    PKRoleMoveDest() = default;

    cocos2d::CCPoint m_point;
    std::string m_name;
    PKReachableItem* m_item = nullptr; // retained
    cocos2d::CCWeakRef m_target;
    SEL_RoleArrival m_callback = nullptr;
};
