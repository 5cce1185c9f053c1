/*
 * Moves a head past a barrier in timed steps, each ending in a callback that starts the next:
 * transport, onHeadTaken, onCarried, onHeadLanded, onLeft. With the header's times these callbacks
 * come 1.2, 3.2, 4.4 and 5.9 s after transport. Without an armature the node itself waits out the
 * same times, so the notices keep their pace. The same set of points places the armature inside
 * this node and the head inside its own parent, so both need one coordinate space.
 */
#include "ui/map/PKHeadCarrier.h"

#include "actions/CCActionInstant.h"
#include "actions/CCActionInterval.h"
#include "cocostudio/armature/CCArmature.h"
#include "core/PKArmatureFileRegistry.h"
#include "events/CCNotificationCenter.h"
#include "ui/map/PKMapArmatures.h"

using namespace cocos2d;
using namespace cocos2d::extension;

namespace {

void postCarrierNotice(const char* name) { CCNotificationCenter::sharedNotificationCenter()->postNotification(name); }

} // namespace

PKHeadCarrier* PKHeadCarrier::create(std::unique_ptr<PKTransitionInfo> info)
{
    auto* carrier = new PKHeadCarrier();
    if (!carrier->initWithInfo(std::move(info))) {
        delete carrier;
        return nullptr;
    }
    carrier->autorelease();
    return carrier;
}

bool PKHeadCarrier::initWithInfo(std::unique_ptr<PKTransitionInfo> info)
{
    if (!CCNode::init() || !info) return false;
    m_info = std::move(info);
    // The carrier's file is not unloaded with the scene's armatures.
    PKMapArmatures::loadFile(m_info->armatureFile, false);
    PKArmatureFileRegistry::removeFile(m_info->armatureFile);
    m_armature = PKMapArmatures::createPlaying(m_info->armatureName);
    if (m_armature) {
        m_armature->setPosition(m_info->startPoint);
        addChild(m_armature);
    }
    return true;
}

// The cast holds because transport, the one place that fills m_head, takes a CCNode. Callers must
// expect null.
CCNode* PKHeadCarrier::head() const { return static_cast<CCNode*>(m_head.get()); }

void PKHeadCarrier::transport(CCNode* headNode)
{
    if (!headNode || m_transporting || m_finished) return;
    m_head.reset(headNode);
    // Read before the shrink begins. The guard above keeps a second call in mid-shrink from
    // recording a reduced scale as the head's own.
    m_headScale = headNode->getScale();
    m_transporting = true;
    CCPoint pickUp = ccpAdd(m_info->startPoint, ccp(0.f, kHeadLift));
    // A spawn lasts as long as its longest part: the jump is over after 0.8 s, but the callback
    // waits for the 1.2 s shrink.
    headNode->runAction(
        CCSequence::create(CCSpawn::create(CCScaleTo::create(kPickUpTime, 0.f),
                                           CCJumpTo::create(kJumpTime, pickUp, kJumpHeight, 1), nullptr),
                           CCCallFunc::create(this, callfunc_selector(PKHeadCarrier::onHeadTaken)), nullptr));
}

void PKHeadCarrier::onHeadTaken()
{
    postCarrierNotice("TransportEvent_Start");
    CCAction* carry
        = CCSequence::create(CCMoveTo::create(kCarryTime, m_info->carryPoint),
                             CCCallFunc::create(this, callfunc_selector(PKHeadCarrier::onCarried)), nullptr);
    if (m_armature) {
        m_armature->runAction(carry);
    } else {
        runAction(CCSequence::create(CCDelayTime::create(kCarryTime),
                                     CCCallFunc::create(this, callfunc_selector(PKHeadCarrier::onCarried)), nullptr));
    }
}

void PKHeadCarrier::onCarried()
{
    CCNode* h = head();
    // With the head gone there is nothing to set down, but the landing step still runs so that its
    // notice is posted and the carrier leaves.
    if (!h) {
        onHeadLanded();
        return;
    }
    h->setPosition(ccpAdd(m_info->carryPoint, ccp(0.f, kHeadLift)));
    h->runAction(CCSequence::create(CCSpawn::create(CCJumpTo::create(kJumpTime, m_info->landingPoint, kJumpHeight, 1),
                                                    CCScaleTo::create(kSetDownTime, m_headScale), nullptr),
                                    CCCallFunc::create(this, callfunc_selector(PKHeadCarrier::onHeadLanded)), nullptr));
}

void PKHeadCarrier::onHeadLanded()
{
    // From here on the head has landed, and onExit must no longer move it.
    m_transporting = false;
    postCarrierNotice("TransportEvent_Reach");
    CCFiniteTimeAction* leave = CCMoveTo::create(kLeaveTime, m_info->exitPoint);
    CCFiniteTimeAction* done = CCCallFunc::create(this, callfunc_selector(PKHeadCarrier::onLeft));
    if (m_armature) {
        m_armature->runAction(CCSequence::create(leave, done, nullptr));
    } else {
        runAction(CCSequence::create(CCDelayTime::create(kLeaveTime), done, nullptr));
    }
}

void PKHeadCarrier::onLeft()
{
    finish();
    removeFromParent();
}

void PKHeadCarrier::finish()
{
    if (m_finished) return;
    // Set before posting, so an observer that makes the carrier exit cannot cause a second notice.
    m_finished = true;
    postCarrierNotice("TransportEvent_Remove");
}

void PKHeadCarrier::onExit()
{
    CCNode::onExit();
    if (!m_transporting) return;
    // Cut off mid-way: the head stops where the transport would have left it.
    m_transporting = false;
    if (CCNode* h = head()) {
        // These actions belong to the head and would run on after the carrier's exit, overwriting
        // the scale and position set below and calling back into the carrier.
        h->stopAllActions();
        h->setScale(m_headScale);
        h->setPosition(m_info->landingPoint);
    }
    finish();
}
