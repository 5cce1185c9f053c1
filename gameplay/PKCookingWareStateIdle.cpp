/*
 * Rests the ware between dishes and chooses what comes next. Entering plays the idle movement and
 * checks for a pending breakdown; afterwards a start event leads to the work state and a breakdown
 * event to the broken state, while other events are ignored.
 */
#include "gameplay/PKCookingWareStateIdle.h"

#include "data/PKFoodRecord.h"
#include "gameplay/PKCookingWare.h"
#include "gameplay/PKCookingWareArmature.h"
#include "gameplay/PKCookingWareEvent.h"
#include "gameplay/PKCookingWareStateBroken.h"
#include "gameplay/PKCookingWareStateWork.h"
#include "gameplay/PKFood.h"

PKCookingWareStateIdle::PKCookingWareStateIdle(PKStateMachine* machine) : PKCookingWareState(machine, kWareIdle) {}

void PKCookingWareStateIdle::enter()
{
    playMovement(PKCookingWareArmature::kIdle);
    m_ware->checkBrokenPending();
}

PKStateBase* PKCookingWareStateIdle::handleEvent(cocos2d::CCObject* event)
{
    switch (kindOf(event)) {
    case kWareEventStartCooking: {
        int foodId = static_cast<int>(valueOf(event));
        PKFood food(foodId);
        const PKFoodRecord* record = food.getRecord();
        // Without a record both times are 0: the dish is ready once the work clock starts, and
        // never gets a burn clock.
        return new PKCookingWareStateWork(foodId, m_machine, record ? static_cast<float>(record->makeTime) : 0.f,
                                          record ? static_cast<float>(record->burnTime) : 0.f);
    }
    case kWareEventBreakDown: return new PKCookingWareStateBroken(m_machine);
    default: return nullptr;
    }
}
