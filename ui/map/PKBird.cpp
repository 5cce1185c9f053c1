/*
 * Keeps one bird armature in an endless loop of two methods that schedule each other: fly moves
 * and shrinks it over a random 4 to 6 seconds, then onFlightEnded waits and calls fly again. The
 * actions run on the armature, so the node itself stays where its owner placed it.
 */
#include "ui/map/PKBird.h"

#include "actions/CCActionInstant.h"
#include "actions/CCActionInterval.h"
#include "cocostudio/armature/CCArmature.h"
#include "core/PKGameUtils.h"
#include "data/PKMapDesignDatabase.h"
#include "ui/map/PKMapArmatures.h"

using namespace cocos2d;
using namespace cocos2d::extension;

PKBird* PKBird::create()
{
    auto* bird = new PKBird();
    if (!bird->init()) {
        delete bird;
        return nullptr;
    }
    bird->autorelease();
    return bird;
}

bool PKBird::init()
{
    if (!CCNode::init()) return false;
    m_flying = false;
    PKMapAnimationInfo* record = PKMapDesignDatabase::getInstance()->getAnimationByName("bird");
    if (!record) {
        CCLOG("PKBird: no map animation named 'bird'");
        // Without a record or an armature the node is still created, only empty: no flight starts
        // and getArmature returns null.
        return true;
    }
    m_armature = PKMapArmatures::createPlaying(record->animPath, "bird");
    if (!m_armature) return true;
    addChild(m_armature);
    fly();
    return true;
}

void PKBird::fly()
{
    m_flying = true;
    // During the wait the armature rests at the far point at kFarScale, so each flight must first
    // put it back at the start at full size.
    m_armature->setPosition(CCPointZero);
    m_armature->setScale(1.0f);
    float t = randomFloat(4.f, 6.f);
    m_armature->runAction(CCSequence::create(
        CCSpawn::create(CCMoveTo::create(t, ccp(kFlightX, kFlightY)), CCScaleTo::create(t, kFarScale), nullptr),
        CCCallFunc::create(this, callfunc_selector(PKBird::onFlightEnded)), nullptr));
}

void PKBird::onFlightEnded()
{
    m_flying = false;
    m_armature->runAction(CCSequence::create(CCDelayTime::create(randomFloat(10.f, 18.f)),
                                             CCCallFunc::create(this, callfunc_selector(PKBird::fly)), nullptr));
}
