/*
 * Makes a duck swim back and forth in a loop: swim moves the armature to the other end, turn plays
 * the turning movement there, and onMovementEvent starts the next swim once that movement
 * completes. Movement 0 of the armature is used for swimming and movement 1 for turning.
 */
#include "ui/map/PKDuck.h"

#include "actions/CCActionInstant.h"
#include "actions/CCActionInterval.h"
#include "cocostudio/armature/CCArmature.h"
#include "cocostudio/armature/animation/CCArmatureAnimation.h"
#include "data/PKMapDesignDatabase.h"
#include "ui/map/PKMapArmatures.h"

using namespace cocos2d;
using namespace cocos2d::extension;

PKDuck* PKDuck::create()
{
    auto* duck = new PKDuck();
    if (!duck->init()) {
        delete duck;
        return nullptr;
    }
    duck->autorelease();
    return duck;
}

bool PKDuck::init()
{
    if (!CCNode::init()) return false;
    PKMapAnimationInfo* record = PKMapDesignDatabase::getInstance()->getAnimation(kAnimationId);
    if (!record) {
        CCLOG("PKDuck: no map animation %d", kAnimationId);
        return true;
    }
    // The map scene's loader has loaded the file; loading it here too covers a map made
    // without the loader (a file already loaded is not read again).
    PKMapArmatures::loadFile(record->animPath, false);
    m_armature = PKMapArmatures::createPlaying(record->animName);
    if (!m_armature) return true;
    addChild(m_armature);
    swim();
    return true;
}

void PKDuck::swim()
{
    m_turning = false;
    m_armature->getAnimation()->playWithIndex(0, -1, -1, -1, TWEEN_EASING_MAX);
    CCPoint to;
    // The armature's x is the only record of which end the duck is at. At kSwimX it goes back to 0
    // mirrored; from any other x, as on the first run, it heads for kSwimX unmirrored.
    if (m_armature->getPositionX() == kSwimX) {
        to = CCPointZero;
        m_armature->setScaleX(-1.0f);
    } else {
        to = ccp(kSwimX, 0.f);
        m_armature->setScale(1.0f);
    }
    m_armature->runAction(CCSequence::create(CCMoveTo::create(kSwimTime, to),
                                             CCCallFunc::create(this, callfunc_selector(PKDuck::turn)), nullptr));
}

void PKDuck::turn()
{
    m_turning = true;
    m_armature->getAnimation()->playWithIndex(1, -1, -1, -1, TWEEN_EASING_MAX);
    m_armature->getAnimation()->setMovementEventCallFunc(this, movementEvent_selector(PKDuck::onMovementEvent));
}

void PKDuck::onMovementEvent(CCArmature* armature, MovementEventType type, const char*)
{
    // Other movement events are ignored, so the duck does not set off before the turn has
    // finished.
    if (type != COMPLETE) return;
    // The handler is removed before swim plays the next movement, so that movement's events cannot
    // come back here and start a second swim.
    armature->getAnimation()->setMovementEventCallFunc(nullptr, nullptr);
    armature->getAnimation()->stop();
    swim();
}
