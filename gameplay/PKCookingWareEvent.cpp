/*
 * Hands each event to the autorelease pool, so a handler that keeps one must retain it.
 */
#include "gameplay/PKCookingWareEvent.h"

PKCookingWareEvent* PKCookingWareEvent::create(int kind, int64_t value)
{
    auto* event = new PKCookingWareEvent(kind, value);
    event->autorelease();
    return event;
}
