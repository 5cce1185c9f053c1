/*
 * Gives the cooking-ware states their common tools: reading events, driving the ware's armature,
 * and building, pausing and removing the clock. A state's constructor takes the ware from the
 * machine's owner, which must therefore be a PKCookingWare. Clock parts are found again by tag, so
 * building, pausing and removal all depend on the same ClockTag values. The armature helpers do
 * nothing for a ware drawn by a picture.
 */
#include "gameplay/PKCookingWareState.h"

#include "cocostudio/armature/animation/CCArmatureAnimation.h"
#include "core/PKGameSound.h"
#include "core/PKStateMachine.h"
#include "gameplay/PKCookingWare.h"
#include "gameplay/PKCookingWareArmature.h"
#include "gameplay/PKCookingWareEvent.h"
#include "misc_nodes/CCProgressTimer.h"
#include "sprites/CCSprite.h"

using namespace cocos2d;

PKCookingWareState::PKCookingWareState(PKStateMachine* machine, int stateCode) :
    m_machine(machine), m_ware(static_cast<PKCookingWare*>(machine->getOwner()))
{
    // The code changes on construction, before enter runs, so a state should only be created when
    // the machine is about to switch to it.
    m_ware->setStateCode(stateCode);
}

int PKCookingWareState::kindOf(CCObject* event)
{
    // A null or foreign event gives 0, which no ware event kind uses, so it ends in a handler's
    // default case.
    auto* wareEvent = dynamic_cast<PKCookingWareEvent*>(event);
    return wareEvent ? wareEvent->getKind() : 0;
}

int64_t PKCookingWareState::valueOf(CCObject* event)
{
    auto* wareEvent = dynamic_cast<PKCookingWareEvent*>(event);
    return wareEvent ? wareEvent->getValue() : 0;
}

PKCookingWareArmature* PKCookingWareState::armature() const { return m_ware->getArmature(); }

void PKCookingWareState::playMovement(int index)
{
    if (PKCookingWareArmature* body = armature()) body->getAnimation()->playWithIndex(index);
}

void PKCookingWareState::pauseArmature(bool pause)
{
    PKCookingWareArmature* body = armature();
    if (!body) return;
    if (pause) {
        body->getAnimation()->pause();
    } else {
        body->getAnimation()->resume();
    }
}

void PKCookingWareState::pauseWithClock(CCObject* event, CCNode* clock)
{
    // Everything but PAUSE counts as a resume, so callers must pass only these two kinds.
    bool pause = kindOf(event) == kWareEventPause;
    pauseArmature(pause);
    pauseClockNodes(clock, pause);
}

CCNode* PKCookingWareState::buildClock(bool burn)
{
    const PKWareSlot* slot = m_ware->getClockSlot();
    CCNode* clock = CCNode::create();
    clock->setPosition(slot ? slot->position : CCPoint(0, 0));
    m_ware->addChild(clock, 2, PKCookingWare::kTagClock);

    // A missing picture is logged and skipped, leaving the clock usable. All parts share z order
    // 0, so the order in which they are added is the order in which they are drawn: face, radial,
    // front, hand, overlay.
    auto add = [clock](const char* file, int tag) -> CCSprite* {
        CCSprite* sprite = CCSprite::create(file);
        if (!sprite) {
            CCLOG("PKCookingWare: cannot load '%s'", file);
            return nullptr;
        }
        clock->addChild(sprite, 0, tag);
        return sprite;
    };
    add(burn ? "CookingWare/clock/ck_burn_clock.png" : "CookingWare/clock/ck_work_clock.png", kClockFace);
    const char* radialFile = burn ? "CookingWare/clock/ck_burn_radial.png" : "CookingWare/clock/ck_work_radial.png";
    if (CCSprite* face = CCSprite::create(radialFile)) {
        CCProgressTimer* radial = CCProgressTimer::create(face);
        radial->setType(kCCProgressTimerTypeRadial);
        radial->setPosition(CCPoint(-1, -9));
        radial->setPercentage(0);
        clock->addChild(radial, 0, kClockRadial);
    } else {
        CCLOG("PKCookingWare: cannot load '%s'", radialFile);
    }
    add("CookingWare/clock/ck_clock_front.png", kClockFront);
    if (CCSprite* hand = add("CookingWare/clock/ck_second_point.png", kClockHand)) {
        hand->setAnchorPoint(CCPoint(0.5f, 0.28f));
        // Moves the hand down by the part of it below its pivot, rounded to whole units. A height
        // of 40 gives 11.2, rounded to 11, so y is -11.
        hand->setPosition(CCPoint(-1, -static_cast<int>(0.28f * hand->getContentSize().height + 0.5f)));
    }
    if (burn) {
        // The overlay starts fully transparent, so it stays unseen until its opacity is raised.
        if (CCSprite* overlay = add("CookingWare/clock/ck_burn_clock_a.png", kClockOverlay)) overlay->setOpacity(0);
    }
    return clock;
}

CCProgressTimer* PKCookingWareState::radialOf(CCNode* clock)
{
    // Also null when the radial's picture could not be loaded, so callers must check even with a
    // valid clock.
    return clock ? dynamic_cast<CCProgressTimer*>(clock->getChildByTag(kClockRadial)) : nullptr;
}

void PKCookingWareState::removeClock(CCNode*& clock)
{
    // The pointer is taken by reference and cleared at the end, so a second call returns here.
    if (!clock) return;
    clock->stopAllActions();
    for (int tag : {kClockRadial, kClockHand, kClockOverlay})
        if (CCNode* part = clock->getChildByTag(tag)) part->stopAllActions();
    clock->removeAllChildren();
    clock->removeFromParent();
    clock = nullptr;
}

void PKCookingWareState::pauseNode(CCNode* node, bool pause)
{
    if (!node) return;
    if (pause) {
        node->pauseSchedulerAndActions();
    } else {
        node->resumeSchedulerAndActions();
    }
}

void PKCookingWareState::pauseClockNodes(CCNode* clock, bool pause)
{
    if (!clock) return;
    pauseNode(clock, pause);
    // Pausing a node does not pause its children's actions, so each moving part is handled by
    // itself.
    for (int tag : {kClockRadial, kClockHand, kClockOverlay}) pauseNode(clock->getChildByTag(tag), pause);
}

void PKCookingWareState::postSound(unsigned event, int object) const
{
    PKGameSound::getInstance()->postEvent(event, object);
}
