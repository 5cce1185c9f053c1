/*
 * A two-state switch built on PKBaseButton: both sprites live under the content node and one is
 * hidden. The state picks the visible sprite by tag, and both face pointers follow it, so the base
 * class treats the switch as a one-face button.
 */
#include "core/PKAudioButton.h"

#include "sprites/CCSprite.h"

using namespace cocos2d;

PKAudioButton* PKAudioButton::create(const char* onFrame, const char* offFrame, bool on, CCObject* target,
                                     SEL_MenuHandler callback)
{
    auto* button = new PKAudioButton(target, callback);
    if (!button->initWithFrames(onFrame, offFrame, on)) {
        delete button;
        return nullptr;
    }
    button->autorelease();
    return button;
}

bool PKAudioButton::initWithFrames(const char* onFrame, const char* offFrame, bool on)
{
    if (!init()) return false;
    CCSprite* onSprite = CCSprite::createWithSpriteFrameName(onFrame);
    CCSprite* offSprite = CCSprite::createWithSpriteFrameName(offFrame);
    if (!onSprite || !offSprite) return false;
    m_pContentNode->addChild(onSprite, 0, kTagOn);
    m_pContentNode->addChild(offSprite, 0, kTagOff);
    m_bOn = on;
    CCSprite* current = on ? onSprite : offSprite;
    (on ? offSprite : onSprite)->setVisible(false);
    // Equal pointers make the base class scale the content for feedback instead of swapping faces.
    m_pNormalFace = m_pPressedFace = current;
    return true;
}

void PKAudioButton::setTouchEnabled(bool enabled) { m_bTouchEnabled = enabled; }

void PKAudioButton::onReleased()
{
    // Feedback runs first, on the content node, so it carries over to whichever sprite is shown
    // next. From on, the state turns false and the sprite with tag 2 appears.
    PKBaseButton::onReleased();
    m_bOn = !m_bOn;
    if (m_pNormalFace) m_pNormalFace->setVisible(false);
    CCNode* face = m_pContentNode->getChildByTag(m_bOn ? kTagOn : kTagOff);
    m_pNormalFace = m_pPressedFace = face;
    if (face) face->setVisible(true);
}
