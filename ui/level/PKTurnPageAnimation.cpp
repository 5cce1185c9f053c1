/*
 * Plays one page turn with two PKPageSprite pictures laid side by side. init retains the real
 * pages, takes their pictures, hides the pages and shows the starting side. update then derives a
 * fold from the elapsed time and shows the picture on that side of the spine. The last update
 * restores the pages' visibility, calls the target and detaches the node, while the destructor
 * gives the pages back if the turn ends early.
 */
#include "ui/level/PKTurnPageAnimation.h"

#include <algorithm>
#include <cmath>

#include "ui/level/PKPageSprite.h"

using namespace cocos2d;

PKTurnPageAnimation* PKTurnPageAnimation::create(CCNode* rightPage, const CCSize& rightSize, CCNode* leftPage,
                                                 const CCSize& leftSize, bool forward, float duration, CCObject* target,
                                                 SEL_CallFuncO selector)
{
    auto* node = new PKTurnPageAnimation();
    if (!node->init(rightPage, rightSize, leftPage, leftSize, forward, duration, target, selector)) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

bool PKTurnPageAnimation::init(CCNode* rightPage, const CCSize& rightSize, CCNode* leftPage, const CCSize& leftSize,
                               bool forward, float duration, CCObject* target, SEL_CallFuncO selector)
{
    if (!CCNodeRGBA::init() || !rightPage || !leftPage) return false;
    m_rightPage = rightPage;
    m_leftPage = leftPage;
    m_rightPage->retain();
    m_leftPage->retain();
    m_rightWasVisible = rightPage->isVisible();
    m_leftWasVisible = leftPage->isVisible();
    // Both pages must be visible while their pictures are taken, because a hidden CCNode draws
    // nothing; the flags saved above hold the state to return to.
    rightPage->setVisible(true);
    leftPage->setVisible(true);
    m_forward = forward;
    m_duration = duration;
    m_target.reset(target);
    m_selector = selector;
    m_rightImage = PKPageSprite::create(rightPage, rightSize);
    m_leftImage = PKPageSprite::create(leftPage, leftSize);
    if (!m_rightImage || !m_leftImage) {
        // Once create deletes the node, the destructor calls restorePages again; that second call
        // does nothing because the page pointers are null by then.
        restorePages();
        return false;
    }
    float height = std::max(rightSize.height, leftSize.height);
    float width = rightSize.width + leftSize.width;
    setContentSize(CCSize(width, height));
    // The anchor lies on the spine, so the node's position is where the pages meet: a left page
    // 200 wide and a right page 300 wide give 200 / 500 = 0.4.
    setAnchorPoint(ccp(leftSize.width / width, 0.5f));
    m_rightImage->setAnchorPoint(ccp(0, 0.5f));
    m_rightImage->setPosition(ccp(leftSize.width, height / 2));
    m_leftImage->setAnchorPoint(ccp(0, 0.5f));
    m_leftImage->setPosition(ccp(0, height / 2));
    addChild(m_rightImage);
    addChild(m_leftImage);
    rightPage->setVisible(false);
    leftPage->setVisible(false);
    // The first frame already shows the turn's start.
    m_rightImage->setVisible(forward);
    m_leftImage->setVisible(!forward);
    (forward ? m_rightImage : m_leftImage)->setFold(forward ? 1.f : -1.f);
    setCascadeOpacityEnabled(true);
    scheduleUpdate();
    return true;
}

PKTurnPageAnimation::~PKTurnPageAnimation() { restorePages(); }

void PKTurnPageAnimation::restorePages()
{
    if (m_rightPage) {
        m_rightPage->setVisible(m_rightWasVisible);
        m_rightPage->release();
        m_rightPage = nullptr;
    }
    if (m_leftPage) {
        m_leftPage->setVisible(m_leftWasVisible);
        m_leftPage->release();
        m_leftPage = nullptr;
    }
}

float PKTurnPageAnimation::foldAt(float elapsed, float duration, bool forward)
{
    // Forward, the fold runs from 1 through 0 at half time to -1; backward it runs from -1 to 1.
    // With a duration of 0.5 and 0.125 elapsed the angle is pi / 4, so the fold is about 0.71
    // forward and -0.71 backward. A duration of zero gives the end of the turn.
    float a = duration > 0 ? elapsed / duration * (float)M_PI : (float)M_PI;
    return forward ? std::cos(a) : std::cos(a + (float)M_PI);
}

void PKTurnPageAnimation::update(float dt)
{
    m_elapsed += dt;
    if (m_elapsed < m_duration) {
        float k = foldAt(m_elapsed, m_duration, m_forward);
        bool right = k >= 0;
        m_rightImage->setVisible(right);
        m_leftImage->setVisible(!right);
        (right ? m_rightImage : m_leftImage)->setFold(k);
        return;
    }
    m_elapsed = m_duration;
    if (m_rightPage) m_rightPage->setVisible(m_rightWasVisible);
    if (m_leftPage) m_leftPage->setVisible(m_leftWasVisible);
    unscheduleUpdate();
    // The parent may hold the last reference, so this one keeps the node alive through the
    // callback and removeFromParent.
    retain();
    if (cocos2d::CCObject* target = m_target.get(); target && m_selector) (target->*m_selector)(this);
    removeFromParent();
    release();
}
