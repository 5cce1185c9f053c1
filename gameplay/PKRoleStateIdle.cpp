/*
 * Picks the standing animation from the number of carried items and turns a move event into a
 * walking state.
 */
#include "gameplay/PKRoleStateIdle.h"

#include "core/PKStateMachine.h"
#include "gameplay/PKRole.h"
#include "gameplay/PKRoleEvent.h"
#include "gameplay/PKRoleStateMove.h"

PKRoleStateIdle::PKRoleStateIdle(PKStateMachine* machine) :
    m_machine(machine), m_role(static_cast<PKRole*>(machine->getOwner()))
{
}

void PKRoleStateIdle::enter()
{
    size_t carried = m_role->getCarriedItems().size();
    m_role->playAnimation(carried == 1 ? PKRole::kIdleOneItem : carried >= 2 ? PKRole::kIdleTwoItems : PKRole::kIdle);
}

PKStateBase* PKRoleStateIdle::handleEvent(cocos2d::CCObject* event)
{
    auto* roleEvent = dynamic_cast<PKRoleEvent*>(event);
    if (!roleEvent || roleEvent->getType() != PKRoleEvent::kMove || !roleEvent->getDest()) return nullptr;
    // The new state retains the destination in its constructor, so the autoreleased event may go
    // afterwards.
    return new PKRoleStateMove(roleEvent->getDest(), m_machine);
}
