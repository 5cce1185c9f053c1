/*
 * Turns a patience fraction into a fill length, one of three bar images and a blinking highlight.
 * onEnter builds the pieces, and each update compares the new value with the remembered stage and
 * blink state, so textures and actions change only when a threshold is crossed. showChange is
 * independent of this: its label looks after itself and is removed when its action ends.
 */
#include "ui/PKPatienceBar.h"

#include <cstdio>
#include <cstdlib>

#include "core/PKLabelFactory.h"
#include "core/PKProgressSprite.h"

using namespace cocos2d;

namespace {

const char* const kStageImages[] = {"patienceBar1.png", "patienceBar2.png", "patienceBar3.png"};

} // namespace

PKPatienceBar* PKPatienceBar::create()
{
    auto* bar = new PKPatienceBar();
    if (!bar->init()) {
        bar->release();
        return nullptr;
    }
    // Lets a fade of the whole bar reach its pieces too.
    bar->setCascadeOpacityEnabled(true);
    bar->autorelease();
    return bar;
}

void PKPatienceBar::onEnter()
{
    CCNodeRGBA::onEnter();
    // Children from an earlier entry are kept, so nothing is built twice.
    if (getChildrenCount() > 0) return;
    m_background = CCSprite::createWithSpriteFrameName("patienceBg.png");
    if (m_background) {
        m_background->setPosition(CCPointZero);
        addChild(m_background, 0);
        setContentSize(m_background->getContentSize());
    }
    // The first image matches the initial stage 1; update swaps it only when the stage differs.
    m_fill = PKProgressSprite::create(kStageImages[0]);
    if (m_fill) {
        m_fill->setPosition(ccp(-7.0f, -26.5f));
        addChild(m_fill, 1);
    }
    m_blink = CCSprite::createWithSpriteFrameName("patienceBlink.png");
    if (m_blink) {
        m_blink->setPosition(ccp(0.0f, -20.0f));
        m_blink->setVisible(false);
        addChild(m_blink, 2);
    }
}

void PKPatienceBar::update(float patience)
{
    m_patience = patience;
    if (patience <= 0.0f) {
        if (m_blink) {
            m_blink->setVisible(false);
            m_blink->stopAllActions();
        }
        m_patience = 0.0f;
        return;
    }
    // 0.66 and above is stage 1, 0.33 and above stage 2, the rest stage 3: 0.7 gives 1, 0.5 gives
    // 2 and 0.2 gives 3. Stages count from 1, hence the minus one in the image lookup below.
    int stage = patience >= kMiddleStage ? 1 : (patience >= kLowStage ? 2 : 3);
    if (stage != m_stage) {
        m_stage = stage;
        if (m_fill) {
            m_fill->setBarTexture(CCTextureCache::sharedTextureCache()->addImage(kStageImages[stage - 1]));
        }
    }
    if (m_fill) m_fill->setProgress(patience);
    if (!m_blink) return;
    // The limit itself blinks, although it still counts as stage 2. The flag keeps a call per
    // frame from adding a new endless blink each time.
    if (patience <= kLowStage && !m_blinking) {
        m_blink->setVisible(true);
        m_blink->runAction(CCRepeatForever::create(CCBlink::create(1.0f, 2)));
        m_blinking = true;
    } else if (patience > kLowStage && m_blinking) {
        m_blink->setVisible(false);
        m_blink->stopAllActions();
        m_blinking = false;
    }
}

// The label lives 1.6 s: the wait of 0.6 s and the fade of 1.0 s together last as long as the
// rise.
void PKPatienceBar::showChange(int percent)
{
    if (percent == 0) return;
    char text[32];
    // The format supplies the sign, so the number goes in without its own: -15 becomes "- 15%".
    std::snprintf(text, sizeof text, percent > 0 ? "+ %d%%" : "- %d%%", std::abs(percent));
    CCLabelTTF* label = PKLabelFactory::createHighlightLabel(text, 34);
    if (!label) return;
    label->setHorizontalAlignment(kCCTextAlignmentCenter);
    label->setColor(percent > 0 ? ccc3(0, 255, 0) : ccc3(255, 0, 0));
    label->setAnchorPoint(ccp(0.0f, 0.5f));
    // Cancels the bar's own scale so that the text keeps its size: in a bar scaled to 0.5 the
    // label gets 2.
    if (getScale() != 0.0f) label->setScale(1.0f / getScale());
    float x = 0.0f;
    float bottom = 0.0f;
    float height = 0.0f;
    if (m_background) {
        x = m_background->getPositionX();
        height = m_background->getContentSize().height;
        // The lower edge of the background: with height 40, anchor 0.5 and position 0 it is -20,
        // and the label rises from there to 20.
        bottom = m_background->getPositionY() - height * m_background->getAnchorPoint().y;
    }
    label->setPosition(ccp(x, bottom));
    addChild(label, 10);
    // Rises one bar height and fades out in its last second; then it goes.
    label->runAction(CCSequence::create(
        CCSpawn::create(CCMoveTo::create(1.6f, ccp(x, bottom + height)),
                        CCSequence::create(CCDelayTime::create(0.6f), CCFadeOut::create(1.0f), nullptr), nullptr),
        CCRemoveSelf::create(), nullptr));
}
