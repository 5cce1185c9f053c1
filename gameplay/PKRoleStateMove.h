#pragma once

#include <map>
#include <string>
#include <vector>

#include "core/PKStateBase.h"

class PKRole;
class PKRoleMoveDest;
class PKStateMachine;

// The chef walks: a queue of destinations walked in tap order, each along the route table
// from the walking point he stands at, with the walk animation of the route's direction.
// Each arrival is reported; with the queue empty he becomes idle, or, once the level has
// ended, plays his end animation.
class PKRoleStateMove : public PKStateBase {
public:
    PKRoleStateMove(PKRoleMoveDest* dest, PKStateMachine* machine);
    ~PKRoleStateMove() override;

    void enter() override;
    PKStateBase* handleEvent(cocos2d::CCObject* event) override;

    void startWalk(PKRoleMoveDest* dest);
    void arrive();
    void clearQueue();
    // Keeps only the destination walked to now.
    void dropPendingDestinations();

    const std::vector<PKRoleMoveDest*>& getQueue() const { return m_queue; }
    // The walk animation type of a route direction, 0 for none.
    static int animationForDirection(const std::string& direction);

private:
    PKStateMachine* m_machine;
    PKRole* m_role;
    std::vector<PKRoleMoveDest*> m_queue; // retained
};
