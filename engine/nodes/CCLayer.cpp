/*
 * Keeps a layer's touch and keypad registrations in step with whether it is running. The setters
 * record the wanted state and touch the dispatchers only while the layer runs; onEnter registers
 * what is enabled by then, and onExit removes it while leaving the enabled flags set, so a layer
 * that enters again is registered again. The two registered flags guard against adding the layer
 * twice. Changing the touch mode or priority of a live layer goes through removal and a new
 * registration, except for a priority change during a dispatch.
 */
#include "nodes/CCLayer.h"

#include "director/CCDirector.h"
#include "events/CCKeypadDispatcher.h"
#include "events/CCTouchDispatcher.h"

namespace cocos2d {

CCLayer::CCLayer()
{
    m_bIgnoreAnchorPointForPosition = true;
    setAnchorPoint(ccp(0.5f, 0.5f));
}

CCLayer::~CCLayer() = default;

CCLayer* CCLayer::create()
{
    auto* layer = new CCLayer();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool CCLayer::init()
{
    setContentSize(CCDirector::sharedDirector()->getWinSize());
    // Running init() switches touch off again, so enable touch after it, not before.
    m_bTouchEnabled = false;
    return true;
}

void CCLayer::registerWithTouchDispatcher()
{
    CCTouchDispatcher* dispatcher = CCDirector::sharedDirector()->getTouchDispatcher();
    if (!dispatcher) return;
    // The stored priority counts only in one-by-one mode; all-at-once mode registers with 0.
    if (m_eTouchMode == kCCTouchesAllAtOnce) {
        dispatcher->addStandardDelegate(this, 0);
    } else {
        dispatcher->addTargetedDelegate(this, m_nTouchPriority, true);
    }
}

// Subclasses may override registerWithTouchDispatcher with their own priority or mode;
// removal must work for whatever they registered, so it does not depend on the flag.
void CCLayer::unregisterTouch()
{
    m_bTouchRegistered = false;
    if (CCTouchDispatcher* dispatcher = CCDirector::sharedDirector()->getTouchDispatcher()) {
        dispatcher->removeDelegate(this);
    }
}

void CCLayer::unregisterKeypad()
{
    // Unlike touch, keypad registration has no overridable hook, so the flag alone tells whether
    // there is something to remove.
    if (!m_bKeypadRegistered) return;
    m_bKeypadRegistered = false;
    if (CCKeypadDispatcher* dispatcher = CCDirector::sharedDirector()->getKeypadDispatcher()) {
        dispatcher->removeDelegate(this);
    }
}

void CCLayer::setTouchEnabled(bool enabled)
{
    if (m_bTouchEnabled == enabled) return;
    m_bTouchEnabled = enabled;
    // Before the layer runs, only the wish is stored, and onEnter acts on it later.
    if (!m_bRunning) return;
    if (enabled) {
        if (!m_bTouchRegistered) {
            registerWithTouchDispatcher();
            m_bTouchRegistered = true;
        }
    } else {
        unregisterTouch();
    }
}

void CCLayer::setTouchMode(ccTouchesMode mode)
{
    if (m_eTouchMode == mode) return;
    m_eTouchMode = mode;
    // The mode is read only at registration, so a live layer must be removed and added again:
    // going from all-at-once to one-by-one turns a standard delegate into a targeted one with
    // m_nTouchPriority.
    if (m_bTouchEnabled && m_bRunning) {
        unregisterTouch();
        registerWithTouchDispatcher();
        m_bTouchRegistered = true;
    }
}

void CCLayer::setTouchPriority(int priority)
{
    if (m_nTouchPriority == priority) return;
    m_nTouchPriority = priority;
    // A layer that is off or not running needs no more than the stored value, which its next
    // registration picks up.
    if (!m_bTouchEnabled || !m_bRunning) return;
    CCTouchDispatcher* dispatcher = CCDirector::sharedDirector()->getTouchDispatcher();
    if (dispatcher && dispatcher->isDispatching()) {
        // A re-registration would cancel itself out in a dispatch; the change applies after it.
        dispatcher->setPriority(priority, this);
        return;
    }
    unregisterTouch();
    registerWithTouchDispatcher();
    m_bTouchRegistered = true;
}

void CCLayer::setKeypadEnabled(bool enabled)
{
    if (m_bKeypadEnabled == enabled) return;
    m_bKeypadEnabled = enabled;
    if (!m_bRunning) return;
    if (enabled) {
        if (!m_bKeypadRegistered) {
            CCDirector::sharedDirector()->getKeypadDispatcher()->addDelegate(this);
            m_bKeypadRegistered = true;
        }
    } else {
        unregisterKeypad();
    }
}

void CCLayer::onEnter()
{
    // A second onEnter must not register twice.
    if (m_bTouchEnabled && !m_bTouchRegistered) {
        // Runs before CCNode::onEnter, so this layer joins the touch dispatcher ahead of anything
        // registered during that call; the keypad follows after it.
        registerWithTouchDispatcher();
        m_bTouchRegistered = true;
    }
    CCNode::onEnter();
    if (m_bKeypadEnabled && !m_bKeypadRegistered) {
        CCDirector::sharedDirector()->getKeypadDispatcher()->addDelegate(this);
        m_bKeypadRegistered = true;
    }
}

void CCLayer::onExit()
{
    // Called without checking m_bTouchRegistered, so that a registration made by a subclass on its
    // own is removed too.
    unregisterTouch();
    unregisterKeypad();
    CCNode::onExit();
}

void CCLayer::onEnterTransitionDidFinish()
{
    CCNode::onEnterTransitionDidFinish();
}

bool CCLayer::ccTouchBegan(CCTouch*, CCEvent*)
{
    CCLOG("CCLayer: ccTouchBegan must be overridden by layers in one-by-one touch mode");
    // Claims the touch; as the default registration swallows, a one-by-one layer without its own
    // override keeps such touches from delegates after it.
    return true;
}

} // namespace cocos2d
