/*
 * Runs a ware's breakdown and repair. Entering shows the damage and sets the full repair time, but
 * nothing counts down until START_REPAIR arrives. That event starts a progress bar whose action
 * sequence ends in onRepairDone, which clears the visuals and switches the machine to idle. RESET
 * takes the same way out without waiting, while EXIT clears the visuals and stays in this state.
 */
#include "gameplay/PKCookingWareStateBroken.h"

#include "actions/CCActionInstant.h"
#include "actions/CCActionProgressTimer.h"
#include "cocostudio/armature/animation/CCArmatureAnimation.h"
#include "cocostudio/armature/datas/CCDatas.h"
#include "core/PKArmatureEffects.h"
#include "core/PKStateMachine.h"
#include "gameplay/PKCookingWare.h"
#include "gameplay/PKCookingWareArmature.h"
#include "gameplay/PKCookingWareEvent.h"
#include "gameplay/PKCookingWareStateIdle.h"
#include "misc_nodes/CCProgressTimer.h"
#include "sprites/CCSprite.h"

using namespace cocos2d;
using namespace cocos2d::extension;

namespace {

// Places a node like a bone of the ware's armature (position and x scale).
void placeAtBone(CCNode* node, CCBaseData* bone)
{
    // Without a bone the node keeps its own position and scale. The bone's x scale is used for
    // both axes.
    if (!node || !bone) return;
    node->setPosition(CCPoint(bone->x, bone->y));
    node->setScale(bone->scaleX);
}

} // namespace

PKCookingWareStateBroken::PKCookingWareStateBroken(PKStateMachine* machine) : PKCookingWareState(machine, kWareBroken)
{
}

void PKCookingWareStateBroken::enter()
{
    playMovement(PKCookingWareArmature::kBroken);
    m_brokenAnimation = PKArmatureEffects::createPlaying("CookingWare/broken/broken.ExportJson");
    if (m_brokenAnimation) {
        PKCookingWareArmature* body = armature();
        placeAtBone(m_brokenAnimation, body ? body->getBrokenInfo() : nullptr);
        m_ware->addChild(m_brokenAnimation, 0, PKCookingWare::kTagFoodBg);
    }
    m_repairTime = m_remainingRepairTime = kRepairSeconds;
}

void PKCookingWareStateBroken::startRepair()
{
    // The bar's existence marks a running repair: a repeated START_REPAIR neither restarts nor
    // shortens it and only shows the repair animation again.
    if (!m_repairBar) {
        PKCookingWareArmature* body = armature();
        CCBaseData* roll = body ? body->getBrokenRollInfo() : nullptr;
        if (CCSprite* background = CCSprite::createWithSpriteFrameName("doRollBar.png")) {
            placeAtBone(background, roll);
            m_ware->addChild(background, 2, PKCookingWare::kTagClock);
        } else {
            CCLOG("PKCookingWare: no sprite frame 'doRollBar.png'");
        }
        CCSprite* fill = CCSprite::createWithSpriteFrameName("doRoll.png");
        if (!fill) {
            CCLOG("PKCookingWare: no sprite frame 'doRoll.png'");
            // The timer is needed even without its picture, because its action sequence is what
            // ends the repair.
            fill = CCSprite::create();
        }
        m_repairBar = CCProgressTimer::create(fill);
        m_repairBar->setType(kCCProgressTimerTypeBar);
        // Midpoint y 0 with a change rate of (0, 1) makes the bar grow from the bottom upwards at
        // full width; at 50 % the lower half shows.
        m_repairBar->setMidpoint(CCPoint(0, 0));
        m_repairBar->setBarChangeRate(CCPoint(0, 1));
        m_repairBar->setPercentage(0);
        placeAtBone(m_repairBar, roll);
        m_ware->addChild(m_repairBar, 2, PKCookingWare::kTagRepairBar);
        // The callback follows the fill in one sequence, so stopping the bar's actions in
        // removeRepairVisuals also cancels the switch to idle.
        m_repairBar->runAction(CCSequence::createWithTwoActions(
            CCProgressTo::create(m_remainingRepairTime, 100),
            CCCallFunc::create(this, callfunc_selector(PKCookingWareStateBroken::onRepairDone))));
    }
    showRepairAnimation(true);
}

void PKCookingWareStateBroken::showRepairAnimation(bool show)
{
    // A child that already holds the repair tag is reused; the animation is built only when there
    // is none.
    CCNode* repair = m_ware->getChildByTag(PKCookingWare::kTagRepair);
    if (!repair) {
        CCArmature* banzi = PKArmatureEffects::createPlaying("CookingWare/broken/banzi.ExportJson");
        if (!banzi) return;
        PKCookingWareArmature* body = armature();
        placeAtBone(banzi, body ? body->getBanziInfo() : nullptr);
        m_ware->addChild(banzi, 0, PKCookingWare::kTagRepair);
        repair = banzi;
    }
    repair->setVisible(show);
    // The tagged child may be a plain picture such as the repair icon, which has no animation to
    // resume or pause.
    if (auto* animated = dynamic_cast<CCArmature*>(repair)) {
        if (show) {
            animated->getAnimation()->resume();
        } else {
            animated->getAnimation()->pause();
        }
    }
}

void PKCookingWareStateBroken::removeRepairVisuals()
{
    // In this state the clock tag belongs to the repair bar's background, which has no field of
    // its own and is found by tag.
    m_ware->removeChildByTag(PKCookingWare::kTagClock);
    if (m_repairBar) {
        m_repairBar->stopAllActions();
        m_repairBar->removeFromParent();
        m_repairBar = nullptr;
    }
    m_ware->removeChildByTag(PKCookingWare::kTagRepair);
    if (m_brokenAnimation) {
        m_brokenAnimation->removeFromParent();
        m_brokenAnimation = nullptr;
    }
}

void PKCookingWareStateBroken::onRepairDone()
{
    // The small tolerance allows for float rounding: 99.95 passes, 99.5 does not. A null bar means
    // that the visuals are already gone.
    if (!m_repairBar || m_repairBar->getPercentage() < 99.9f) return;
    // The old visuals go first because the clean effect shares the repair tag; clearing afterwards
    // could remove the effect instead.
    removeRepairVisuals();
    m_ware->playCleanEffect();
    // This runs from an action callback, not from handleEvent, so the switch is made on the
    // machine directly. It stays last so that nothing of this state is used after it.
    m_machine->changeState(new PKCookingWareStateIdle(m_machine));
}

PKStateBase* PKCookingWareStateBroken::handleEvent(CCObject* event)
{
    // A returned state is the one to switch to; null means that the ware stays broken.
    switch (kindOf(event)) {
    case kWareEventReset:
        removeRepairVisuals();
        m_ware->playCleanEffect();
        return new PKCookingWareStateIdle(m_machine);
    case kWareEventStartRepair: startRepair(); return nullptr;
    case kWareEventPause:
    case kWareEventResume: {
        // The repair bar and the repair animation keep running: a repair completes in a pause.
        bool pause = kindOf(event) == kWareEventPause;
        pauseArmature(pause);
        if (m_brokenAnimation) {
            if (pause) {
                m_brokenAnimation->getAnimation()->pause();
            } else {
                m_brokenAnimation->getAnimation()->resume();
            }
        }
        return nullptr;
    }
    case kWareEventExit: removeRepairVisuals(); return nullptr;
    default: return nullptr;
    }
}
