/*
 * Keeps a finished dish on the ware until it is taken, and turns it burnt if it waits too long.
 * The constructor fixes the burn time; enter() announces the dish, then starts the clock if there
 * is a burn time and no guide is running. From there, actions on the clock's nodes drive the
 * state: one calls onBurnWarning() at half time, another onBurnt() at the end. Burning does not
 * change the state, so a burnt dish leaves through the same events in handleEvent() as a fresh
 * one.
 */
#include "gameplay/PKCookingWareStateGetFood.h"

#include <algorithm>

#include "actions/CCActionInstant.h"
#include "actions/CCActionInterval.h"
#include "actions/CCActionProgressTimer.h"
#include "data/PKCookingWareRecord.h"
#include "gameplay/PKCookingWare.h"
#include "gameplay/PKCookingWareArmature.h"
#include "gameplay/PKCookingWareDelegate.h"
#include "gameplay/PKCookingWareEvent.h"
#include "gameplay/PKCookingWareStateIdle.h"
#include "misc_nodes/CCProgressTimer.h"

using namespace cocos2d;

PKCookingWareStateGetFood::PKCookingWareStateGetFood(PKStateMachine* machine, float foodBurnTime) :
    PKCookingWareState(machine, kWareFoodReady), m_burnTime(0)
{
    const PKCookingWareRecord* record = m_ware->getRecord();
    // A negative override means none is set, so 0 is a real override and gives a burn time of 0,
    // hence no clock. The speed is a percentage of the food's own time: 150 with a 10 s food gives
    // 15 s.
    int speed = m_ware->getBurnTimeOverride() >= 0 ? m_ware->getBurnTimeOverride() : (record ? record->burnSpeed : 100);
    // Wares that keep servings never burn: a burnt serving must not be handed out as fresh.
    m_burnTime = m_ware->canBurn() ? speed / 100.0f * foodBurnTime : 0.f;
}

void PKCookingWareStateGetFood::enter()
{
    playMovement(PKCookingWareArmature::kReady);
    int id = m_ware->getItemId();
    if ((id >= 4121 && id <= 4138) || (id >= 4201 && id <= 4218)) m_ware->onEnterGetFood();
    m_ware->onFoodReady();
    PKCookingWareDelegate* delegate = m_ware->getDelegate();
    // The ware already knows about the dish here, so a running guide leaves out only the clock.
    if (delegate && delegate->isMakeFoodGuideRunning()) return;
    if (m_burnTime != 0) buildBurnClock();
}

void PKCookingWareStateGetFood::buildBurnClock()
{
    m_clock = buildClock(true);
    if (CCNode* hand = m_clock->getChildByTag(kClockHand)) hand->runAction(CCRotateBy::create(m_burnTime, 360));
    CCAction* burn = CCSequence::createWithTwoActions(
        CCProgressTo::create(m_burnTime, 100),
        CCCallFunc::create(this, callfunc_selector(PKCookingWareStateGetFood::onBurnt)));
    if (CCProgressTimer* radial = radialOf(m_clock)) {
        radial->runAction(burn);
    } else if (CCNode* face = m_clock->getChildByTag(kClockFace)) {
        // Without its radial picture the dish still burns on time.
        face->runAction(CCSequence::createWithTwoActions(
            CCDelayTime::create(m_burnTime),
            CCCallFunc::create(this, callfunc_selector(PKCookingWareStateGetFood::onBurnt))));
    }
    m_clock->runAction(CCSequence::createWithTwoActions(
        CCDelayTime::create(std::max(0.f, m_burnTime * 0.5f)),
        CCCallFunc::create(this, callfunc_selector(PKCookingWareStateGetFood::onBurnWarning))));
}

void PKCookingWareStateGetFood::onBurnWarning()
{
    CCNode* overlay = m_clock ? m_clock->getChildByTag(kClockOverlay) : nullptr;
    if (!overlay) return;
    CCFadeIn* fade = CCFadeIn::create(0.5f);
    // Half a second in and half a second out: one full blink takes a second.
    overlay->runAction(CCRepeatForever::create(CCSequence::createWithTwoActions(fade, fade->reverse())));
}

void PKCookingWareStateGetFood::onBurnt()
{
    removeClock();
    playMovement(PKCookingWareArmature::kBurnt);
    m_ware->burnFood();
    // Lets stopBurningSound() post the stop event later; a dish taken before it burns posts none.
    m_soundPlaying = 1;
    postSound(PKCookingWare::kEventDishBurnt, PKCookingWare::kSharedSoundObject);
}

void PKCookingWareStateGetFood::removeClock() { PKCookingWareState::removeClock(m_clock); }

void PKCookingWareStateGetFood::stopBurningSound()
{
    // 1 means the sound was started, -1 that it was not or has been stopped, so a second call
    // posts nothing.
    if (m_soundPlaying != 1) return;
    postSound(PKCookingWare::kEventBurningStop, PKCookingWare::kSharedSoundObject);
    m_soundPlaying = -1;
}

PKStateBase* PKCookingWareStateGetFood::handleEvent(CCObject* event)
{
    switch (kindOf(event)) {
    case kWareEventReset:
    case kWareEventFoodTaken:
        removeClock();
        stopBurningSound();
        return new PKCookingWareStateIdle(m_machine);
    case kWareEventBurnTimeChanged: removeClock(); return nullptr;
    case kWareEventPause:
    case kWareEventResume: pauseWithClock(event, m_clock); return nullptr;
    case kWareEventExit:
        removeClock();
        stopBurningSound();
        return nullptr;
    default: return nullptr;
    }
}
