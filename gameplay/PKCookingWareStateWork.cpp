/*
 * Runs one cooking pass, from showing the clock to handing over to the food-ready state. enter()
 * only builds the clock, whose delayed action calls startClock(); that starts the animation, the
 * sound and the timed action ending in finishCooking(). The cook time can change on the way, which
 * re-times the running clock or, for a value of 0, finishes at once. m_started and m_finished keep
 * the steps from running twice, whichever of the actions and events comes first.
 */
#include "gameplay/PKCookingWareStateWork.h"
#include "base/CCLogPriority.h"

#include "actions/CCActionInstant.h"
#include "actions/CCActionInterval.h"
#include "actions/CCActionProgressTimer.h"
#include "cocostudio/armature/animation/CCArmatureAnimation.h"
#include "core/PKStateMachine.h"
#include "data/PKCookingWareRecord.h"
#include "gameplay/PKCookingWare.h"
#include "gameplay/PKCookingWareArmature.h"
#include "gameplay/PKCookingWareEvent.h"
#include "gameplay/PKCookingWareStateGetFood.h"
#include "gameplay/PKCookingWareStateIdle.h"
#include "misc_nodes/CCProgressTimer.h"

using namespace cocos2d;

// The make time is cut to whole seconds, so 2.9 counts as 2, while the burn time is passed on
// unchanged to the next state.
PKCookingWareStateWork::PKCookingWareStateWork(int foodId, PKStateMachine* machine, float makeTime, float burnTime) :
    PKCookingWareState(machine, kWareWorking), m_makeTime(static_cast<int>(makeTime)), m_cookTime(0),
    m_burnTime(burnTime)
{
    // computeCookTime() reads m_makeTime, so that must be set first. The ware gets its own copy of
    // the result here and again after every change.
    m_cookTime = computeCookTime();
    m_ware->setCookTime(m_cookTime);
}

PKCookingWareStateWork::~PKCookingWareStateWork() = default;

float PKCookingWareStateWork::computeCookTime() const
{
    const PKCookingWareRecord* record = m_ware->getRecord();
    int speed = m_ware->getCookTimeOverride() >= 0 ? m_ware->getCookTimeOverride() : (record ? record->workSpeed : 100);
    // The product is a whole number and only the division is in floating point, so fractions
    // survive: speed 50 with a make time of 5 gives 250 / 100 = 2.5 s.
    return (speed * m_makeTime) / 100.0f;
}

void PKCookingWareStateWork::enter() { buildClock(); }

void PKCookingWareStateWork::buildClock()
{
    // The qualified name is needed because this class's buildClock() hides the base one.
    m_clock = PKCookingWareState::buildClock(false);
    m_clock->runAction(CCSequence::createWithTwoActions(
        CCDelayTime::create(0.4f), CCCallFunc::create(this, callfunc_selector(PKCookingWareStateWork::startClock))));
}

void PKCookingWareStateWork::startClock()
{
    // Finishing early also counts as started, so a delayed call arriving afterwards must not start
    // the cook again.
    if (m_started || m_finished) return;
    m_started = true;
    m_ware->onCookingStarted();
    // With no time to fill, the dish is finished directly, without the working animation or its
    // sound.
    if (m_cookTime == 0) {
        finishCooking();
        return;
    }
    if (PKCookingWareArmature* body = armature()) {
        body->getAnimation()->playWithIndex(PKCookingWareArmature::kWorking);
        body->getAnimation()->setSpeedScale(m_ware->animationSpeedFactor());
    }
    if (CCProgressTimer* radial = radialOf(m_clock)) {
        radial->runAction(CCSequence::createWithTwoActions(
            CCProgressTo::create(m_cookTime, 100),
            CCCallFunc::create(this, callfunc_selector(PKCookingWareStateWork::finishCooking))));
    } else {
        // Without its clock picture the cook still ends.
        m_clock->runAction(CCSequence::createWithTwoActions(
            CCDelayTime::create(m_cookTime),
            CCCallFunc::create(this, callfunc_selector(PKCookingWareStateWork::finishCooking))));
    }
    if (CCNode* hand = m_clock->getChildByTag(kClockHand)) hand->runAction(CCRotateBy::create(m_cookTime, 360));
    const PKCookingWareRecord* record = m_ware->getRecord();
    if (record && !record->soundBank.empty()) {
        m_soundPlaying = 1;
        postSound(record->workStartEvent, record->familyBase);
    }
}

void PKCookingWareStateWork::stopCookingSound()
{
    if (m_soundPlaying != 1) return;
    const PKCookingWareRecord* record = m_ware->getRecord();
    if (record) postSound(record->workStopEvent, record->familyBase);
    m_soundPlaying = -1;
}

void PKCookingWareStateWork::finishCooking()
{
    if (m_finished) return;
    // Set before anything else, so that a further call during the steps below returns at once.
    m_finished = true;
    // Finished before its clock started (insta-cook switched on in the first 0.4 s): the
    // items still lying on the ware go now, as they would have.
    if (!m_started) {
        m_started = true;
        m_ware->onCookingStarted();
    }
    removeClock(m_clock);
    m_ware->hideCookingDish();
    stopCookingSound();
    postSound(PKCookingWare::kEventDishReady, PKCookingWare::kSharedSoundObject);
    cocos2d::CCLogDebug("play: ware %d has a dish ready", m_ware->getItemId());
    // This state stays alive as the machine's previous state (and through the action that
    // called it) until the call returns.
    m_machine->changeState(new PKCookingWareStateGetFood(m_machine, m_burnTime));
}

// Brings a running cook in line with a changed speed while keeping the share already done.
void PKCookingWareStateWork::applyCookTimeChange()
{
    float factor = m_ware->animationSpeedFactor();
    PKCookingWareArmature* body = armature();
    float current = body ? body->getAnimation()->getSpeedScale() : 1.f;
    // The animation's speed serves as the record of the last factor applied; an equal one means
    // there is nothing to re-time.
    if (current == factor) return;
    if (body) body->getAnimation()->setSpeedScale(factor);
    m_cookTime = computeCookTime();
    m_ware->setCookTime(m_cookTime);
    // Before the clock starts there is nothing to re-time: it starts with the new time.
    if (!m_started) return;
    CCProgressTimer* radial = radialOf(m_clock);
    CCNode* hand = m_clock ? m_clock->getChildByTag(kClockHand) : nullptr;
    if (!radial) return;
    // This also drops the old call to finishCooking(), which would otherwise end the cook at the
    // old time.
    radial->stopAllActions();
    if (hand) hand->stopAllActions();
    float done = radial->getPercentage();
    // The share done is kept and the rest is measured in the new time: at 25 % with a new cook
    // time of 8 s, 8 - 25 * 8 / 100 = 6 s remain.
    float remaining = m_cookTime - done * m_cookTime / 100;
    radial->runAction(CCSequence::createWithTwoActions(
        CCProgressTo::create(remaining, 100),
        CCCallFunc::create(this, callfunc_selector(PKCookingWareStateWork::finishCooking))));
    // One percent of the clock is 3.6 degrees, so at 25 % the hand has 75 * 3.6 = 270 degrees left
    // and arrives together with the radial.
    if (hand) hand->runAction(CCRotateBy::create(remaining, (100 - done) * 3.6f));
}

PKStateBase* PKCookingWareStateWork::handleEvent(CCObject* event)
{
    switch (kindOf(event)) {
    case kWareEventReset:
        removeClock(m_clock);
        m_ware->hideCookingDish();
        stopCookingSound();
        // Turns any later startClock() or finishCooking() call into a no-op, so an abandoned cook
        // cannot produce a dish.
        m_finished = true;
        return new PKCookingWareStateIdle(m_machine);
    case kWareEventCookTimeChanged:
        // A value of 0 ends the cook now, even within the first 0.4 s; other values only signal
        // that the time must be worked out again.
        if (valueOf(event) == 0) {
            finishCooking();
        } else {
            applyCookTimeChange();
        }
        return nullptr;
    case kWareEventPause:
    case kWareEventResume: pauseWithClock(event, m_clock); return nullptr;
    case kWareEventExit:
        removeClock(m_clock);
        m_ware->hideCookingDish();
        stopCookingSound();
        m_finished = true;
        return nullptr;
    default: return nullptr;
    }
}
