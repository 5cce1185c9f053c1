/*
 * Covers the visible screen with a stretched image that claims touches and passes the end of each
 * to one callback. The mask is a touch delegate only between onEnter and onExit, with the priority
 * that create stored, so create must set it before the node enters a scene.
 */
#include "core/PKMask.h"

#include "director/CCDirector.h"
#include "events/CCTouchDispatcher.h"

using namespace cocos2d;

PKMask* PKMask::create(const char* file, int touchPriority)
{
    auto* mask = new PKMask();
    if (!mask->initWithFile(file)) {
        CCLOG("PKMask: cannot load the mask image '%s'", file ? file : "");
        delete mask;
        return nullptr;
    }
    mask->setPreferredSize(CCDirector::sharedDirector()->getVisibleSize());
    mask->m_nTouchPriority = touchPriority;
    mask->autorelease();
    return mask;
}

void PKMask::setTouchCallback(CCObject* target, SEL_CallFuncO selector)
{
    m_target.reset(target);
    m_pCallback = selector;
}

void PKMask::onEnter()
{
    CCScale9Sprite::onEnter();
    if (!m_bRegistered) {
        // The last argument makes the dispatcher swallow claimed touches, so targeted delegates
        // later in the priority order do not get them.
        CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, m_nTouchPriority, true);
        m_bRegistered = true;
    }
}

void PKMask::onExit()
{
    if (m_bRegistered) {
        CCDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
        m_bRegistered = false;
    }
    CCScale9Sprite::onExit();
}

bool PKMask::ccTouchBegan(CCTouch*, CCEvent*) { return true; }

void PKMask::ccTouchMoved(CCTouch*, CCEvent*) {}

void PKMask::ccTouchEnded(CCTouch* pTouch, CCEvent*)
{
    CCObject* target = m_target.get();
    if (target && m_pCallback) (target->*m_pCallback)(pTouch);
}

void PKMask::ccTouchCancelled(CCTouch*, CCEvent*) {}
