#pragma once

#include "cocos2d.h"

// What a booster object asks of its manager about the two HUD booster slots.
class PKBaseItemDelegate {
public:
    virtual ~PKBaseItemDelegate() = default;

    // The screen point of slot 1 or 2.
    virtual cocos2d::CCPoint getSlotPosition(int slot) = 0;
    // The booster id holding the slot; 5000 when free.
    virtual int getSelectedItem(int slot) = 0;
    virtual void setSelectedItem(int slot, int itemId) = 0;
};
