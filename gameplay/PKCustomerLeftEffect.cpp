/*
 * Plays the payment and smile animations of a leaving customer as two independent parts of one
 * node. The coin part starts in init with the earned text, goes on to the flying coins and ends in
 * onCoinsDone; the smile part starts in onEnter and ends in onSmileDone. Each part keeps its live
 * nodes in its own array, and an empty array is what marks a part as ended. Position and scale
 * must be set before the node enters the scene, since the smile's flight is worked out from them
 * there.
 */
#include "gameplay/PKCustomerLeftEffect.h"

#include <algorithm>
#include <cstdio>

#include "cocostudio/armature/CCArmature.h"
#include "cocostudio/armature/animation/CCArmatureAnimation.h"
#include "core/PKArmatureEffects.h"
#include "core/PKGameUtils.h"
#include "core/PKLabelFactory.h"
#include "core/PKLocalization.h"
#include "ui/PKAsyncLoadingLayer.h"

using namespace cocos2d;
using namespace cocos2d::extension;

namespace {

// The text's 0.8 s wait and 0.7 s fade add up to these 1.5 s, so it is invisible just as the coins
// start.
const float kEarnedTextSeconds = 1.5f;
const float kCoinFlightSeconds = 0.7f;
const float kCoinsDoneSeconds = 1.2f;

CCFiniteTimeAction* jumpTo(float seconds, const CCPoint& target, float height)
{
    return CCEaseSineIn::create(CCJumpTo::create(seconds, target, height, 1));
}

} // namespace

void PKCustomerLeftEffect::preloadResources(PKAsyncLoadingLayer* loader)
{
    if (!loader) return;
    for (const char* file : {kTurnSmileFile, kCoinFile, kSmileFile, kStarBombFile}) loader->addArmature(file);
}

// The arrays come from new, so the effect holds their one reference and the destructor gives it
// back.
PKCustomerLeftEffect::PKCustomerLeftEffect(const PKCustomerLeftEffectInfo& info, bool coins, bool smile) :
    m_info(info), m_coins(coins), m_smile(smile), m_coinNodes(new CCArray()), m_smileNodes(new CCArray())
{
}

PKCustomerLeftEffect::~PKCustomerLeftEffect()
{
    m_coinNodes->release();
    m_smileNodes->release();
}

PKCustomerLeftEffect* PKCustomerLeftEffect::create(const PKCustomerLeftEffectInfo& info, bool coins, bool smile)
{
    // With neither part there would be no timer to reach removeWhenEnded, and the node would stay
    // in its parent.
    if (!coins && !smile) return nullptr;
    auto* effect = new PKCustomerLeftEffect(info, coins, smile);
    if (!effect->init()) {
        effect->release();
        return nullptr;
    }
    effect->autorelease();
    return effect;
}

bool PKCustomerLeftEffect::init()
{
    if (!CCNode::init()) return false;
    // Actions started on a node that is not yet running stay paused, so the text begins to rise
    // only once the effect is in a running scene.
    if (m_coins) buildEarnedText();
    return true;
}

void PKCustomerLeftEffect::setCoinCallback(CCObject* target, SEL_CallFuncO callback, int value)
{
    // Held weakly: a target destroyed during the flight reads as null in onCoinsDone and the call
    // is skipped.
    m_coinTarget.reset(target);
    m_coinCallback = callback;
    m_coinValue = value;
}

void PKCustomerLeftEffect::setSmileCallback(CCObject* target, SEL_CallFunc callback)
{
    m_smileTarget.reset(target);
    m_smileCallback = callback;
}

void PKCustomerLeftEffect::buildEarnedText()
{
    if (CCArmature* burst = PKArmatureEffects::createPlaying(kCoinFile)) {
        addChild(burst, 0);
        m_coinNodes->addObject(burst);
    }

    CCNodeRGBA* text = CCNodeRGBA::create();
    // Passes the fade of this node on to the labels; the bonus row needs the same switch to hand
    // it further down to its badge and number.
    text->setCascadeOpacityEnabled(true);
    text->setPosition(CCPointZero);
    std::string earned = getLocalizedStringWithNumbers("earn_earned", {m_info.price, m_info.tip});
    if (CCLabelTTF* label = PKLabelFactory::createHighlightLabel(earned.c_str(), 34)) {
        label->setHorizontalAlignment(kCCTextAlignmentCenter);
        label->setScale(0.7f);
        label->setPosition(CCPointZero);
        text->addChild(label, 1);
    }
    if (m_info.organicBonus >= 1) {
        CCNodeRGBA* row = CCNodeRGBA::create();
        row->setCascadeOpacityEnabled(true);
        row->setPosition(ccp(0.0f, 32.0f));
        CCSprite* badge = CCSprite::create(getPremiumBonusImageName());
        char bonus[24];
        std::snprintf(bonus, sizeof bonus, "+%d", m_info.organicBonus);
        CCLabelTTF* label = PKLabelFactory::createHighlightLabel(bonus, 34);
        // Sums the scaled widths of badge and number so the pair is centred on x = 0. With a badge
        // of 40 and a number of 60 the width is 100: the badge spans -50 to -10 and the number,
        // anchored at its right edge, -10 to 50. Both widths must be added before either is
        // placed; if one is missing, the other is centred alone.
        float width = 0.0f;
        if (label) {
            label->setHorizontalAlignment(kCCTextAlignmentCenter);
            label->setAnchorPoint(ccp(1.0f, 0.5f));
            label->setScale(0.8f);
            width += label->getContentSize().width * label->getScaleX();
        }
        if (badge) {
            badge->setAnchorPoint(ccp(0.0f, 0.5f));
            width += badge->getContentSize().width * badge->getScaleX();
            badge->setPositionX(-width / 2);
            row->addChild(badge);
        }
        if (label) {
            label->setPositionX(width / 2);
            row->addChild(label);
        }
        text->addChild(row);
    }
    addChild(text, 1);
    m_coinNodes->addObject(text);
    text->runAction(CCSequence::create(
        CCSpawn::create(CCMoveTo::create(kEarnedTextSeconds, ccp(0.0f, 100.0f)),
                        CCSequence::create(CCDelayTime::create(0.8f), CCFadeOut::create(0.7f), nullptr), nullptr),
        CCCallFunc::create(this, callfunc_selector(PKCustomerLeftEffect::onEarnedTextDone)), nullptr));
}

CCPoint PKCustomerLeftEffect::toEffectSpace(const CCPoint& layerPoint) const
{
    // Undoes the effect's own position and scale, as children are placed in its space. For an
    // effect at (300, 200) with scale 0.5, layer point (400, 300) becomes (200, 200). Rotation is
    // not considered, and the scale must not be 0.
    return ccp((layerPoint.x - getPositionX()) / getScaleX(), (layerPoint.y - getPositionY()) / getScaleY());
}

void PKCustomerLeftEffect::onEarnedTextDone()
{
    // Clears the burst and the faded text, so that from here on the array holds the coins alone.
    removeNodes(m_coinNodes);
    CCPoint target = toEffectSpace(m_info.coinTarget);
    for (int i = 0; i < kFlyingCoins; ++i) {
        CCArmature* coin = PKArmatureEffects::createPlaying(kCoinFile);
        if (!coin) break;
        coin->getAnimation()->setSpeedScale(0.8f);
        coin->setPosition(CCPointZero);
        // Dividing by the effect's scale cancels it: at scale 0.5 the coin gets 1.6 and still
        // shows at 0.8 of its size in the layer.
        coin->setScale(0.8f / getScale());
        // 255, 223, 191, ... 31: the later coins trail fainter.
        coin->setOpacity(static_cast<GLubyte>(((2040 - 255 * i) >> 3) & 255));
        // Coins leave 0.05 s apart. The last one, i = 7, waits 0.35 s and flies 0.7 s, landing at
        // 1.05 s, before the 1.2 s timer below removes them all.
        coin->runAction(
            CCSequence::create(CCDelayTime::create(0.05f * i), jumpTo(kCoinFlightSeconds, target, 100.0f), nullptr));
        addChild(coin, 3);
        m_coinNodes->addObject(coin);
    }
    // The timer runs on the effect and not on a coin, so the callback comes once for all coins,
    // and also when no coin could be created.
    runAction(CCSequence::create(CCDelayTime::create(kCoinsDoneSeconds),
                                 CCCallFunc::create(this, callfunc_selector(PKCustomerLeftEffect::onCoinsDone)),
                                 nullptr));
}

void PKCustomerLeftEffect::onCoinsDone()
{
    // The callback may end the level and remove the layer; the effect finishes first.
    retain();
    // Emptied before the callback, so hasCoinPart is already false when the target is called.
    removeNodes(m_coinNodes);
    if (cocos2d::CCObject* target = m_coinTarget.get(); target && m_coinCallback)
        (target->*m_coinCallback)(CCInteger::create(m_coinValue));
    removeWhenEnded();
    release();
}

void PKCustomerLeftEffect::removeWhenEnded()
{
    // A part that was not asked for has an empty array from the start and does not hold up the
    // other. This may drop the last reference, hence the retain and release around it in both
    // callers.
    if (m_coinNodes->count() == 0 && m_smileNodes->count() == 0) removeFromParentAndCleanup(true);
}

// At x = 340 the flight takes 0.8 s and each 125 points to the right add 0.1 s, so x = 840 gives
// 1.2 s. Left of -660 the formula would turn negative and is held at 0.
float PKCustomerLeftEffect::smileFlightSeconds(float x) { return std::max(0.0f, (x - 340.0f) / 125.0f * 0.1f + 0.8f); }

void PKCustomerLeftEffect::onEnter()
{
    CCNode::onEnter();
    // Started here and not in init, because position and scale still have their defaults during
    // create. The flag keeps a second entry into a scene from sending another smile.
    if (m_smile && !m_smileStarted) startSmile();
}

void PKCustomerLeftEffect::startSmile()
{
    m_smileStarted = true;
    float seconds = smileFlightSeconds(getPositionX());
    CCPoint target = toEffectSpace(m_info.smileTarget);
    // Applies to the smile alone: a converted y of 90 becomes 100, while the coins use the
    // converted point unchanged.
    target.y /= 0.9f;
    if (CCArmature* smile = PKArmatureEffects::createPlaying(kSmileFile)) {
        smile->setScale(1.0f / getScale());
        smile->runAction(jumpTo(seconds, target, 150.0f));
        addChild(smile, 2);
        m_smileNodes->addObject(smile);
    }
    if (CCParticleSystemQuad* tail = CCParticleSystemQuad::create(kSmileTail)) {
        tail->setScale(1.0f / getScale());
        // Same time, target and height as the smile, so the tail follows the same path; a change
        // to one jump must be made to both.
        tail->runAction(jumpTo(seconds, target, 150.0f));
        addChild(tail, 1);
        m_smileNodes->addObject(tail);
    }
    // Timed on the effect with the same duration, so the smile callback does not depend on the
    // armature or the tail having loaded.
    runAction(CCSequence::create(CCDelayTime::create(seconds),
                                 CCCallFunc::create(this, callfunc_selector(PKCustomerLeftEffect::onSmileDone)),
                                 nullptr));
}

void PKCustomerLeftEffect::onSmileDone()
{
    // As for the coins, the callback may remove the effect from its parent, and members are still
    // used after it.
    retain();
    removeNodes(m_smileNodes);
    if (cocos2d::CCObject* target = m_smileTarget.get(); target && m_smileCallback) (target->*m_smileCallback)();
    removeWhenEnded();
    release();
}

void PKCustomerLeftEffect::removeNodes(CCArray* nodes)
{
    // The array keeps its own reference to each node, so the indices stay valid during the loop;
    // the nodes are let go only when it is emptied.
    for (unsigned int i = 0; i < nodes->count(); ++i) {
        static_cast<CCNode*>(nodes->objectAtIndex(i))->removeFromParentAndCleanup(true);
    }
    nodes->removeAllObjects();
}
