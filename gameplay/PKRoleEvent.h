#pragma once

#include "cocos2d.h"

class PKRoleMoveDest;

// An event for the chef's state machine. Type 1 (move) is the only one raised.
class PKRoleEvent : public cocos2d::CCObject {
public:
    static constexpr int kMove = 1;

    // Autoreleased; does not retain the destination.
    static PKRoleEvent* create(int type, PKRoleMoveDest* dest);

    int getType() const { return m_type; }
    PKRoleMoveDest* getDest() const { return m_dest; }

private:
    PKRoleEvent(int type, PKRoleMoveDest* dest) : m_type(type), m_dest(dest) {}

    int m_type;
    PKRoleMoveDest* m_dest;
};
