#pragma once

#include "core/PKStateBase.h"

class PKRole;
class PKStateMachine;

// The chef stands: the idle animation that fits what he carries. A move event starts a walk.
class PKRoleStateIdle : public PKStateBase {
public:
    explicit PKRoleStateIdle(PKStateMachine* machine);

    void enter() override;
    PKStateBase* handleEvent(cocos2d::CCObject* event) override;

private:
    PKStateMachine* m_machine;
    PKRole* m_role;
};
