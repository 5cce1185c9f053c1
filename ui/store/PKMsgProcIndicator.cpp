/*
 * Stacks a mask, a playing armature and a line of text around the window's middle, then swaps the
 * armature for a result mark when stopped. Both marks are made up front but stay out of the node
 * tree, so the indicator holds its own references to them and to the armature until its
 * destructor. stop() starts a timed action that takes the indicator off its parent.
 */
#include "ui/store/PKMsgProcIndicator.h"

#include "actions/CCActionInstant.h"
#include "actions/CCActionInterval.h"
#include "cocostudio/armature/CCArmature.h"
#include "core/PKArmatureEffects.h"
#include "core/PKMask.h"
#include "director/CCDirector.h"
#include "label/CCLabelTTF.h"
#include "sprites/CCSprite.h"

using namespace cocos2d;

PKMsgProcIndicator* PKMsgProcIndicator::create(const char* text)
{
    auto* indicator = new PKMsgProcIndicator();
    if (!indicator->initWithText(text)) {
        delete indicator;
        return nullptr;
    }
    indicator->autorelease();
    return indicator;
}

PKMsgProcIndicator::~PKMsgProcIndicator()
{
    // Each of the three may be null, when its resource gave no node or init ended early.
    for (CCObject* kept : {static_cast<CCObject*>(m_effect), static_cast<CCObject*>(m_successMark),
                           static_cast<CCObject*>(m_failureMark)}) {
        if (kept) kept->release();
    }
}

bool PKMsgProcIndicator::initWithText(const char* text)
{
    if (!CCNodeRGBA::init()) return false;
    CCSize window = CCDirector::sharedDirector()->getWinSize();
    CCPoint middle(window.width / 2, window.height / 2);
    if (PKMask* mask = PKMask::create("rect.png", 0)) {
        mask->setPosition(middle);
        addChild(mask, 0);
    }
    m_effect = PKArmatureEffects::createPlaying("effects/connecting/connecting.ExportJson");
    if (m_effect) {
        m_effect->retain();
        m_effect->setPosition(middle);
        addChild(m_effect, 1);
    }
    m_successMark = CCSprite::createWithSpriteFrameName("selectSign.png");
    m_failureMark = CCSprite::createWithSpriteFrameName("cross.png");
    if (m_successMark) m_successMark->retain();
    if (m_failureMark) m_failureMark->retain();
    // The text follows the window height: 720 gives a font size of 32 and a line box 48 high. With
    // an effect 100 high, the label's middle sits 32 + 50 = 82 below the window's middle.
    float fontSize = window.height * 32 / 720;
    float effectHeight = m_effect ? m_effect->getContentSize().height : 0;
    m_label = CCLabelTTF::create(text ? text : " ", "Arial", fontSize, CCSize(window.width, 1.5f * fontSize),
                                 kCCTextAlignmentCenter);
    m_label->setPosition(ccp(middle.x, middle.y - (fontSize + effectHeight / 2)));
    addChild(m_label, 2);
    return true;
}

void PKMsgProcIndicator::stop(const char* text, bool success)
{
    CCSprite* mark = success ? m_successMark : m_failureMark;
    // A mark that already has a parent is skipped, because cocos2d does not allow a node to be
    // added twice.
    if (mark && !mark->getParent()) {
        CCDirector* director = CCDirector::sharedDirector();
        CCSize window = director->getWinSize();
        mark->setPosition(m_effect ? m_effect->getPosition() : ccp(window.width / 2, window.height / 2));
        addChild(mark, 1);
    }
    if (m_effect) m_effect->removeFromParent();
    if (text) m_label->setString(text);
    runAction(CCSequence::create(CCDelayTime::create(1.0f), CCRemoveSelf::create(), nullptr));
}
