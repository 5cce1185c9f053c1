/*
 * Wraps a destination in an autoreleased event for the chef's states.
 */
#include "gameplay/PKRoleEvent.h"

PKRoleEvent* PKRoleEvent::create(int type, PKRoleMoveDest* dest)
{
    auto* event = new PKRoleEvent(type, dest);
    event->autorelease();
    return event;
}
