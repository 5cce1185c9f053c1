#pragma once

#include "gameplay/PKCookingWareState.h"

// Nothing is cooking: the ware waits for items (its code is IDLE, or HOLDING while items
// lie on it). A ware marked to break turns broken as soon as it becomes idle.
class PKCookingWareStateIdle : public PKCookingWareState {
public:
    explicit PKCookingWareStateIdle(PKStateMachine* machine);

    void enter() override;
    PKStateBase* handleEvent(cocos2d::CCObject* event) override;
};
