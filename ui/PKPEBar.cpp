/*
 * Shows the love value as a fill that creeps towards a target. setPercent only stores the target;
 * update, called from outside, moves the fill until it is close enough. setFull skips this creep
 * in both directions, jumping to 100 with a blinking highlight or to 0 without one. The pieces are
 * built on entry from the layout's placeholders, so the methods allow for pieces that are absent.
 */
#include "ui/PKPEBar.h"

#include <cmath>

#include "actions/CCActionInterval.h"
#include "actions/CCActionManager.h"
#include "core/PKMedal.h"
#include "director/CCDirector.h"
#include "misc_nodes/CCProgressTimer.h"
#include "sprites/CCSprite.h"
#include "ui/PKHudNames.h"
#include "ui/PKWidgetLayout.h"

using namespace cocos2d;

PKPEBar* PKPEBar::create()
{
    auto* bar = new PKPEBar();
    if (!bar->init()) {
        delete bar;
        return nullptr;
    }
    bar->autorelease();
    return bar;
}

void PKPEBar::onEnter()
{
    CCNode::onEnter();
    // A second entry keeps the pieces already built; if neither exists, the build is tried again.
    if (!m_progress && !m_medal) build();
}

void PKPEBar::build()
{
    if (!PKWidgetLayout::adoptChildren(this, kLayoutFile)) return;
    if (CCSprite* blink = CCSprite::createWithSpriteFrameName(kFrameSmileBlink)) {
        // Starts invisible; setFull fades it in and out.
        blink->setOpacity(0);
        PKWidgetLayout::replace(this, kTagBlink, blink);
    }
    if (CCSprite* fill = CCSprite::createWithSpriteFrameName(kFrameLoveProgress)) {
        auto* progress = CCProgressTimer::create(fill);
        progress->setType(kCCProgressTimerTypeBar);
        progress->setPercentage(0.f);
        // Midpoint at the left edge and change along x only: at 25 % the left quarter of the fill
        // shows.
        progress->setMidpoint(ccp(0.f, 0.f));
        progress->setBarChangeRate(ccp(1.f, 0.f));
        progress->setReverseProgress(false);
        if (PKWidgetLayout::replace(this, kTagProgress, progress)) m_progress = progress;
    }
    if (PKMedal* medal = PKMedal::create(kSmileArmature, kSmileFile)) {
        if (PKWidgetLayout::replace(this, kTagMedal, medal)) m_medal = medal;
    }
}

float PKPEBar::getPercentage() const { return m_progress ? m_progress->getPercentage() : 0.f; }

void PKPEBar::setPercent(float percent)
{
    // The medal reacts to a higher target, not to the fill catching up, so it must be compared
    // before the new target is stored.
    if (percent > m_targetPercentage && m_medal) m_medal->playReaction();
    m_targetPercentage = percent;
    m_animating = true;
}

void PKPEBar::setFull(bool full)
{
    if (!m_progress) return;
    CCNode* blink = getChildByTag(kTagBlink);
    if (full) {
        if (m_targetPercentage < 100.f && m_medal) m_medal->playReaction();
        m_targetPercentage = 100.f;
        m_animating = true;
        m_progress->setPercentage(100.f);
        if (blink) {
            // Stopping the old blink first keeps a repeated call from stacking two fades on one
            // sprite.
            blink->stopAllActions();
            blink->runAction(
                CCRepeatForever::create(CCSequence::create(CCFadeIn::create(0.3f), CCFadeOut::create(0.3f), nullptr)));
        }
        return;
    }
    if (auto* sprite = dynamic_cast<CCSprite*>(blink)) {
        CCDirector::sharedDirector()->getActionManager()->removeAllActionsFromTarget(sprite);
        // A fade may have been cut off halfway, so the opacity has to be put back by hand.
        sprite->setOpacity(0);
    }
    m_targetPercentage = 0.f;
    m_progress->setPercentage(0.f);
    m_animating = false;
}

void PKPEBar::reset() { setFull(false); }

void PKPEBar::update(float)
{
    if (!m_animating || !m_progress) return;
    float current = m_progress->getPercentage();
    // Steps are 0.2 points per call whatever the frame time, so going from 0 to 10 takes about 50
    // calls. The fill rests once it is within 0.2 of the target, which keeps it from swinging
    // around it.
    if (std::fabs(current - m_targetPercentage) > 0.2f)
        m_progress->setPercentage(current + (current < m_targetPercentage ? 0.2f : -0.2f));
    else
        m_animating = false;
}

CCPoint PKPEBar::getMedalWorldPosition()
{
    // A zero point stands for "not computed yet". Once set, the position no longer follows the
    // bar, so the first call belongs after the bar has reached its place.
    if (m_medalWorld.equals(CCPointZero) && m_medal) m_medalWorld = m_medal->convertToWorldSpace(CCPointZero);
    return m_medalWorld;
}
