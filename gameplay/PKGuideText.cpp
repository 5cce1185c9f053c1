/*
 * Builds the chef picture and the text board once in init, then slides them in and out of the
 * window. Each showText stops any slide in progress, sizes the board round the new text and starts
 * again from outside, so one text can follow another without hideText between them. The side must
 * be set before showText, because the whole layout depends on it. While the node is in a running
 * scene it also listens for touches, whether or not a text is showing.
 */
#include "gameplay/PKGuideText.h"

#include <algorithm>
#include <cmath>

#include "actions/CCActionInterval.h"
#include "core/PKGameUtils.h"
#include "core/PKLabelFactory.h"
#include "core/PKLabelFit.h"
#include "director/CCDirector.h"
#include "events/CCNotificationCenter.h"
#include "events/CCTouchDispatcher.h"
#include "extensions/CCScale9Sprite.h"
#include "label/CCLabelTTF.h"
#include "sprites/CCSprite.h"
#include "sprites/CCSpriteFrameCache.h"

using namespace cocos2d;
using namespace cocos2d::extension;

PKGuideText* PKGuideText::create()
{
    auto* text = new PKGuideText();
    if (!text->init()) {
        delete text;
        return nullptr;
    }
    text->autorelease();
    return text;
}

bool PKGuideText::init()
{
    if (!CCNode::init()) return false;
    m_side = kSideLeft;
    m_uiScale = getScreenScaleFactor();
    CCSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile("ui.plist");
    m_character = CCSprite::createWithSpriteFrameName("guideFriend.png");
    m_board = CCScale9Sprite::createWithSpriteFrameName("guideBoard.png");
    m_innerBoard = CCScale9Sprite::createWithSpriteFrameName("boardIn1.png");
    float fontSize = getGameLanguage() == kGameLanguageEnglish ? 30.f : 34.f;
    m_text = PKLabelFactory::createButtonLabel("", fontSize);
    // The other methods use these four without a null check, so a missing one makes create return
    // null.
    if (!m_character || !m_board || !m_innerBoard || !m_text) return false;

    m_character->setAnchorPoint(CCPointZero);
    m_character->setScale(m_uiScale);
    // Off screen until the first text.
    m_character->setPositionX(-m_character->getContentSize().width * m_uiScale);
    addChild(m_character, 2, kTagCharacter);

    // Starting values only; showText sets the board sizes and positions anew for each text.
    m_board->setPreferredSize(CCSize(210, 70));
    m_board->setScale(m_uiScale);
    m_board->setPositionY(-35.f);
    addChild(m_board, 1, kTagBoard);
    m_innerBoard->setPreferredSize(CCSize(160, 20));
    m_innerBoard->setPosition(ccp(160, 20));
    m_board->addChild(m_innerBoard, 1, kTagInnerBoard);

    // The inner board is a mid tone shared with the level book's boards: the outline keeps the
    // light text readable on it.
    PKLabelFactory::addDarkOutline(m_text);
    m_text->setDimensions(CCSize(kTextWidth, 0));
    m_text->setHorizontalAlignment(kCCTextAlignmentCenter);
    m_board->addChild(m_text, 2, kTagText);
    return true;
}

void PKGuideText::showText(const char* text)
{
    if (!text || !*text) return;
    const CCSize window = CCDirector::sharedDirector()->getWinSize();
    const float characterWidth = m_character->getContentSize().width;

    m_character->stopAllActions();
    float characterTarget;
    if (m_side == kSideLeft) {
        m_character->setScaleX(m_uiScale);
        m_character->setPositionX(-characterWidth * m_uiScale);
        characterTarget = 0.f;
    } else {
        // The negative scale mirrors the picture about its left edge, so it extends left of its
        // position: at scale 1, 200 wide in a 960 window, it starts out covering 960 to 1160 and
        // rests covering 760 to 960.
        m_character->setScaleX(-m_uiScale);
        m_character->setPositionX(window.width + characterWidth * m_uiScale);
        characterTarget = window.width;
    }
    m_character->runAction(CCMoveTo::create(kMoveSeconds, ccp(characterTarget, 0)));

    m_board->stopAllActions();
    m_board->setPositionY(-m_board->getContentSize().height / 2.f);
    m_text->setString(text);
    // A last word alone on its line reads as left over: a little wider or narrower, the
    // lines fall otherwise (the board grows with the text).
    m_text->setDimensions(CCSize(kTextWidth, 0));
    PKLabelFit::avoidLoneLastWord(m_text, kWidestText);
    CCSize label = m_text->getContentSize();
    // A short text still gets a roomy board: 40 high counts as 80, which makes the board 160 high.
    label.height = std::max(label.height, kMinTextHeight);
    // 15 of inner board above and below the text: with 10 the descenders of a full last line
    // (Portuguese tutorial steps) touched its rim.
    const CCSize board(label.width + 210.f, label.height + 80.f);
    m_board->setPreferredSize(board);
    m_innerBoard->setPreferredSize(CCSize(label.width + 160.f, label.height + 30.f));
    // Moves the text away from the chef, who is drawn over the board. A label 400 wide gives a
    // board of 610; with the chef on the left, the text is centred at 355 and spans 155 to 555.
    const float textOffset = m_side == kSideLeft ? 50.f : -50.f;
    m_innerBoard->setPosition(ccp(board.width / 2.f, board.height / 2.f));
    // The board's near edge lies a third of the chef's width in from the window's edge: at scale
    // 1, a chef 210 wide and a board 610 wide put the centre at 70 + 305 = 375.
    float x = m_side == kSideLeft ? m_uiScale * (characterWidth / 3.f + board.width / 2.f)
                                  : window.width - m_uiScale * (board.width / 2.f + characterWidth / 3.f);
    // The text's picture on whole pixels where the board comes to rest: drawn between pixels it
    // is filtered soft, and its pale letters lose their edge against the outline.
    CCPoint textAt(board.width / 2.f + textOffset, board.height / 2.f);
    const CCSize textSize = m_text->getContentSize();
    const CCPoint anchor = m_board->getAnchorPoint();
    const CCPoint textAnchor = m_text->getAnchorPoint();
    const float left = x + (textAt.x - board.width * anchor.x - textSize.width * textAnchor.x) * m_uiScale;
    const float bottom = (board.height * (0.5f - anchor.y) + textAt.y - textSize.height * textAnchor.y) * m_uiScale;
    if (m_uiScale > 0.f) {
        // The correction is divided by the scale because textAt is in the board's unscaled units:
        // a left edge at 224.6 with scale 0.8 needs 0.4 / 0.8 = 0.5.
        textAt.x += (std::round(left) - left) / m_uiScale;
        textAt.y += (std::round(bottom) - bottom) / m_uiScale;
    }
    m_text->setPosition(textAt);
    // Starts just below the window and comes to rest on its bottom edge: a board 200 high at scale
    // 1 goes from y -100 to 100.
    m_board->setPosition(ccp(x, -board.height / 2.f * m_uiScale));
    m_board->runAction(CCMoveTo::create(kMoveSeconds, ccp(x, board.height / 2.f * m_uiScale)));
}

void PKGuideText::hideText()
{
    const CCSize window = CCDirector::sharedDirector()->getWinSize();
    const float characterWidth = m_character->getContentSize().width;
    m_character->stopAllActions();
    m_board->stopAllActions();
    // The side must still be the one the text was shown on, or the chef would leave across the
    // window.
    float away = m_side == kSideLeft ? -characterWidth : window.width + characterWidth;
    m_character->runAction(CCMoveTo::create(kMoveSeconds, ccp(away, 0)));
    m_board->runAction(
        CCMoveTo::create(kMoveSeconds, ccp(m_board->getPositionX(), -m_board->getContentSize().height / 2.f)));
}

void PKGuideText::onEnter()
{
    CCNode::onEnter();
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, 0, false);
}

void PKGuideText::onExit()
{
    CCDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
    CCNode::onExit();
}

// A targeted delegate hears the end of a touch only if it accepted the beginning.
bool PKGuideText::ccTouchBegan(CCTouch*, CCEvent*) { return true; }

void PKGuideText::ccTouchEnded(CCTouch*, CCEvent*)
{
    CCNotificationCenter::sharedNotificationCenter()->postNotification(kNotificationTextPass);
}
