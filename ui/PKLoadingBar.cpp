/*
 * Draws loading progress by wrapping an animated sprite in a progress timer and moving a glow
 * along its edge. init measures the fill once, and setPercent uses that left edge and width to
 * place the glow while the timer cuts the fill to the same percentage. Because the timer holds the
 * fill outside the node tree, this class enters and exits the fill itself.
 */
#include "ui/PKLoadingBar.h"

#include "actions/CCActionInterval.h"
#include "base/CCArray.h"
#include "base/CCString.h"
#include "misc_nodes/CCProgressTimer.h"
#include "sprites/CCAnimate.h"
#include "sprites/CCAnimation.h"
#include "sprites/CCSprite.h"
#include "sprites/CCSpriteFrame.h"
#include "sprites/CCSpriteFrameCache.h"

using namespace cocos2d;

PKLoadingBar* PKLoadingBar::create()
{
    PKLoadingBar* bar = new PKLoadingBar();
    if (bar->init()) {
        bar->autorelease();
        return bar;
    }
    delete bar;
    return nullptr;
}

bool PKLoadingBar::init()
{
    if (!CCNode::init()) return false;

    CCSprite* background = CCSprite::createWithSpriteFrameName("loadingBarBg.png");
    CCSprite* fill = CCSprite::createWithSpriteFrameName("progressBar1.png");
    if (!background || !fill) {
        CCLOG("PKLoadingBar: the loading-bar sprite frames are not loaded");
        return false;
    }
    background->setPositionY(-25.f);
    addChild(background);
    setContentSize(fill->getContentSize());

    CCArray* frames = CCArray::create();
    CCSpriteFrameCache* cache = CCSpriteFrameCache::sharedSpriteFrameCache();
    for (int i = 1; i <= 4; ++i) {
        if (CCSpriteFrame* frame = cache->spriteFrameByName(CCString::createWithFormat("progressBar%d.png", i)->getCString()))
            frames->addObject(frame);
    }
    // With four frames at 1/12 s each, one loop lasts a third of a second; frames missing from the
    // cache are left out and shorten it.
    CCAnimation* animation = CCAnimation::createWithSpriteFrames(frames, 1.f / 12.f);
    animation->setRestoreOriginalFrame(true);
    fill->runAction(CCRepeatForever::create(CCAnimate::create(animation)));

    float fillWidth = fill->getContentSize().width;
    m_leftX = fill->getPositionX() - fillWidth * 0.5f;
    m_rightX = fill->getPositionX() + fillWidth * 0.5f;
    m_width = fillWidth;

    m_timer = CCProgressTimer::create(fill);
    if (!m_timer) return false;
    m_timer->setType(kCCProgressTimerTypeBar);
    // Midpoint x = 0 pins the left edge, and the change rate lets only the width grow.
    m_timer->setMidpoint(ccp(0.f, 1.f));
    m_timer->setBarChangeRate(ccp(1.f, 0.f));
    addChild(m_timer, 2);
    // The fill is not in the scene graph; entering it once lets its frame animation run
    // inside the timer.
    fill->onEnter();

    m_glow = CCSprite::createWithSpriteFrameName("loadingLight.png");
    if (m_glow) {
        m_glow->setScale(1.7f);
        m_glow->setPosition(ccp(m_leftX, 0.f));
        addChild(m_glow, 3);
    }
    return true;
}

void PKLoadingBar::setPercent(int percent)
{
    if (m_glow) {
        // With a left edge of -200 and a width of 400, 25 percent puts the glow at -200 + 100 =
        // -100.
        m_glow->setPositionX(m_leftX + percent / 100.f * m_width);
        if (percent == 100) m_glow->setVisible(false);
    }
    if (m_timer) m_timer->setPercentage((float)percent);
}

void PKLoadingBar::cleanup()
{
    if (m_timer && m_timer->getSprite()) {
        // The action manager retains its target, so the endless animation would keep the fill
        // alive if it were not stopped; onExit then balances the onEnter made in init.
        m_timer->getSprite()->stopAllActions();
        m_timer->getSprite()->onExit();
    }
    CCNode::cleanup();
}
