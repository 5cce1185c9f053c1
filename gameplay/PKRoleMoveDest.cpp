/*
 * Builds the chef's destinations and reports his arrival at an item, holding a reference to that
 * item from creation to destruction.
 */
#include "gameplay/PKRoleMoveDest.h"

#include "gameplay/PKReachableItem.h"

using namespace cocos2d;

PKRoleMoveDest* PKRoleMoveDest::create(const CCPoint& point, PKReachableItem* item, CCObject* target,
                                       SEL_RoleArrival callback)
{
    auto* dest = new PKRoleMoveDest();
    dest->m_point = point;
    if (item) {
        dest->m_name = item->getTargetName();
        dest->m_item = item;
        item->retain();
    }
    // The target is held weakly, so a queued destination does not keep its listener alive;
    // notifyArrival checks it again.
    dest->m_target.reset(target);
    dest->m_callback = callback;
    dest->autorelease();
    return dest;
}

PKRoleMoveDest* PKRoleMoveDest::createForPoint(const CCPoint& point, const std::string& name, CCObject* target,
                                               SEL_RoleArrival callback)
{
    auto* dest = new PKRoleMoveDest();
    dest->m_point = point;
    dest->m_name = name;
    dest->m_target.reset(target);
    dest->m_callback = callback;
    dest->autorelease();
    return dest;
}

PKRoleMoveDest::~PKRoleMoveDest()
{
    if (m_item) m_item->release();
}

void PKRoleMoveDest::notifyArrival()
{
    cocos2d::CCObject* target = m_target.get();
    // Destinations made by createForPoint have no item, so they stay silent here even when a
    // callback was given.
    if (target && m_callback && m_item && m_item->getParent()) (target->*m_callback)(m_item);
}
