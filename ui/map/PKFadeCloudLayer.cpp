/*
 * Runs the cloud cover from the armature's movement events. The end of movement "a" calls the
 * owner's selector, fadeOut plays the movement at index 1, and the end of movement "b" takes the
 * layer out of its parent. Without an armature, a scheduled call replaces the first event and a
 * direct removal in fadeOut replaces the last, so the owner makes the same calls either way.
 */
#include "ui/map/PKFadeCloudLayer.h"

#include <string>

#include "cocostudio/armature/CCArmature.h"
#include "core/PKGameUtils.h"
#include "director/CCDirector.h"
#include "events/CCTouchDispatcher.h"
#include "ui/map/PKMapArmatures.h"

using namespace cocos2d;
using namespace cocos2d::extension;

PKFadeCloudLayer* PKFadeCloudLayer::create(CCObject* target, SEL_CallFuncO selector, CCObject* userObject)
{
    auto* layer = new PKFadeCloudLayer();
    if (!layer->initWith(target, selector, userObject)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

PKFadeCloudLayer::~PKFadeCloudLayer() { CC_SAFE_RELEASE(m_userObject); }

bool PKFadeCloudLayer::initWith(CCObject* target, SEL_CallFuncO selector, CCObject* userObject)
{
    m_target.reset(target);
    m_selector = selector;
    m_userObject = userObject;
    // Retained before CCLayer::init can fail, because the destructor also runs on that path and
    // releases it.
    CC_SAFE_RETAIN(m_userObject);
    if (!CCLayer::init()) return false;
    setTouchEnabled(true);
    m_armature = PKMapArmatures::createPlaying(kArmatureFile, getFileBaseName(kArmatureFile));
    if (!m_armature) {
        // Deferred to a later frame: called from here, the selector would reach the owner while
        // create is still running, before it has the layer.
        scheduleOnce(schedule_selector(PKFadeCloudLayer::reportCovered), 0.f);
        return true;
    }
    m_armature->getAnimation()->setMovementEventCallFunc(this,
                                                         movementEvent_selector(PKFadeCloudLayer::onMovementEvent));
    CCSize window = CCDirector::sharedDirector()->getWinSize();
    m_armature->setPosition(ccp(window.width * 0.5f, window.height * 0.5f));
    m_armature->setScale(1.0f);
    addChild(m_armature);
    return true;
}

void PKFadeCloudLayer::registerWithTouchDispatcher()
{
    // Priority -1 is asked before delegates at 0; swallowing, together with the true from
    // ccTouchBegan, ends the touch here.
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, -1, true);
}

bool PKFadeCloudLayer::ccTouchBegan(CCTouch*, CCEvent*) { return true; }

void PKFadeCloudLayer::reportCovered(float) { onCovered(); }

void PKFadeCloudLayer::onCovered()
{
    if (cocos2d::CCObject* target = m_target.get(); target && m_selector) (target->*m_selector)(m_userObject);
}

void PKFadeCloudLayer::fadeOut()
{
    if (!m_armature) {
        removeFromParent();
        return;
    }
    m_armature->getAnimation()->playWithIndex(1, 0);
}

void PKFadeCloudLayer::onMovementEvent(CCArmature* armature, MovementEventType type, const char* movementId)
{
    // The null check must precede the std::string, which cannot be built from null.
    if (type != COMPLETE || !movementId) return;
    std::string movement = movementId;
    if (movement == "a") {
        onCovered();
    } else if (movement == "b") {
        // The removal may destroy this layer, so the armature's callback into it is cut first.
        armature->getAnimation()->setMovementEventCallFunc(nullptr, nullptr);
        removeFromParent();
    }
}
