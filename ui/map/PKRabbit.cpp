/*
 * Runs an endless cycle of hopping and resting: init starts a random delay, walk moves the
 * armature to the other end, and rest waits before calling walk again. The waits run on the rabbit
 * node and the moves on the armature inside it, so the node itself stays where the map put it.
 */
#include "ui/map/PKRabbit.h"

#include "actions/CCActionInstant.h"
#include "actions/CCActionInterval.h"
#include "cocostudio/armature/CCArmature.h"
#include "cocostudio/armature/animation/CCArmatureAnimation.h"
#include "core/PKGameUtils.h"
#include "data/PKMapDesignDatabase.h"
#include "ui/map/PKMapArmatures.h"

using namespace cocos2d;
using namespace cocos2d::extension;

PKRabbit* PKRabbit::create(int animationId, int walkDistance)
{
    auto* rabbit = new PKRabbit();
    if (!rabbit->init(animationId, walkDistance)) {
        delete rabbit;
        return nullptr;
    }
    rabbit->autorelease();
    return rabbit;
}

bool PKRabbit::init(int animationId, int walkDistance)
{
    if (!CCNode::init()) return false;
    m_walkDistance = walkDistance > 0 ? walkDistance : kWalkDistance;
    m_walkTime = 3.0f;
    PKMapAnimationInfo* record = PKMapDesignDatabase::getInstance()->getAnimation(animationId);
    if (!record) {
        CCLOG("PKRabbit: no map animation %d", animationId);
        // Without a record or an armature the rabbit is still a valid, empty node; walk is not
        // scheduled, so it can use m_armature unchecked.
        return true;
    }
    // The rabbit's file stays loaded across map scenes.
    m_armature = PKMapArmatures::createPlaying(record->animPath, record->animName, false);
    if (!m_armature) return true;
    addChild(m_armature);
    runAction(CCSequence::create(CCDelayTime::create(randomFloat(1.f, 3.f)),
                                 CCCallFunc::create(this, callfunc_selector(PKRabbit::walk)), nullptr));
    return true;
}

void PKRabbit::walk()
{
    m_armature->getAnimation()->playWithIndex(1, -1, -1, -1, TWEEN_EASING_MAX);
    CCPoint to;
    // The exact comparison works because the armature starts at 0 and the way back ends there: 500
    // + (-500) is 0.
    if (m_armature->getPositionX() == 0.f) {
        to = ccp((float)m_walkDistance, 0.f);
        m_armature->setScaleX(1.0f);
    } else {
        to = CCPointZero;
        m_armature->setScaleX(-1.0f);
    }
    // The time is fixed, so the distance sets the speed: 500 points take 3 s, about 167 a second,
    // while 150 points make 50 a second.
    m_armature->runAction(CCSequence::create(CCMoveTo::create(m_walkTime, to),
                                             CCCallFunc::create(this, callfunc_selector(PKRabbit::rest)), nullptr));
}

void PKRabbit::rest()
{
    m_armature->getAnimation()->playWithIndex(0, -1, -1, -1, TWEEN_EASING_MAX);
    runAction(CCSequence::create(CCDelayTime::create(randomFloat(3.f, 5.f)),
                                 CCCallFunc::create(this, callfunc_selector(PKRabbit::walk)), nullptr));
}
