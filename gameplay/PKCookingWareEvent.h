#pragma once

#include <cstdint>

#include "base/CCObject.h"

enum PKCookingWareEventKind {
    kWareEventReset = 1,
    kWareEventStartCooking = 2, // value: the food id
    kWareEventFoodTaken = 3,
    kWareEventBreakDown = 4,
    kWareEventStartRepair = 5,
    kWareEventCookTimeChanged = 7, // value: the new cook-time override
    kWareEventBurnTimeChanged = 8,
    kWareEventPause = 9,
    kWareEventResume = 10,
    kWareEventExit = 11,
};

// One event fed to a cooking ware's state machine.
class PKCookingWareEvent : public cocos2d::CCObject {
public:
    // Autoreleased.
    static PKCookingWareEvent* create(int kind, int64_t value = 0);

    int getKind() const { return m_kind; }
    int64_t getValue() const { return m_value; }

private:
    PKCookingWareEvent(int kind, int64_t value) : m_kind(kind), m_value(value) {}

    int m_kind;
    int64_t m_value;
};
