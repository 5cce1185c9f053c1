/*
 * Builds a full-screen poster out of colour layers and labels, laid out once from the window size,
 * so a later resize does not move anything. Touches reach it only between attachTouch() and
 * detachTouch(). A press is noted in ccTouchBegan() and the close handler runs from
 * ccTouchEnded(), when both ends of the touch lie in the rectangle that initWithTexts() worked out
 * for the button. Time comes in through tick() and the countdown text through setCountdown();
 * neither starts a timer of its own.
 */
#include "platform/ads/HouseAdOverlay.h"

#include <algorithm>
#include <cmath>

#include "director/CCDirector.h"
#include "events/CCTouch.h"
#include "events/CCTouchDispatcher.h"
#include "label/CCLabelTTF.h"
#include "nodes/CCLayerColor.h"
#include "sprites/CCSprite.h"
#include "sprites/CCSpriteFrame.h"
#include "sprites/CCSpriteFrameCache.h"

using namespace cocos2d;

namespace kitchen {

namespace {

const char* const kAdFont = "Microsoft YaHei";
const ccColor4B kBackdrop = {32, 22, 16, 240};
const ccColor4B kPoster = {255, 244, 214, 255};
const ccColor4B kBadge = {236, 98, 60, 255};
const ccColor4B kClose = {200, 60, 50, 255};
const ccColor3B kInk = {70, 40, 20};
const ccColor3B kWhite = {255, 255, 255};
const ccColor3B kCaptionStroke = {74, 44, 26};
const float kCloseSize = 72.f;
// What the headline keeps clear of the poster's top edge and of the badge under it.
const float kHeadlineMargin = 8.f;

// Gives null for an empty text, so the caller's if leaves that element out. The zero height in the
// label's size lets it wrap at the given width and grow as tall as it needs.
CCLabelTTF* makeAdLabel(const std::string& text, float size, float width, const ccColor3B& color)
{
    if (text.empty()) return nullptr;
    CCLabelTTF* label = CCLabelTTF::create(text.c_str(), kAdFont, size, CCSize(width, 0), kCCTextAlignmentCenter);
    if (label) label->setColor(color);
    return label;
}

} // namespace

HouseAdOverlay* HouseAdOverlay::create(const Texts& texts, std::function<void()> onClose, const std::string& closeFace)
{
    // The new object starts with one reference, which autorelease() gives to the pool. The caller
    // has to add it to a parent or retain it before the pool is drained. A failed init is deleted
    // directly, as the pool does not know it yet.
    auto* overlay = new HouseAdOverlay();
    if (!overlay->initWithTexts(texts, std::move(onClose), closeFace)) {
        delete overlay;
        return nullptr;
    }
    overlay->autorelease();
    return overlay;
}

bool HouseAdOverlay::initWithTexts(const Texts& texts, std::function<void()> onClose, const std::string& closeFace)
{
    if (!CCNode::init()) return false;
    m_onClose = std::move(onClose);
    CCSize win = CCDirector::sharedDirector()->getWinSize();
    setContentSize(win);
    if (CCLayerColor* backdrop = CCLayerColor::create(kBackdrop, win.width, win.height)) addChild(backdrop, 0);

    // A 1000 x 800 window gives a 700 x 560 poster with its lower-left corner at (150, 120).
    float posterW = win.width * 0.7f, posterH = win.height * 0.7f;
    CCPoint posterOrigin((win.width - posterW) / 2, (win.height - posterH) / 2);
    if (CCLayerColor* poster = CCLayerColor::create(kPoster, posterW, posterH)) {
        poster->setPosition(posterOrigin);
        addChild(poster, 1);
    }
    // The badge turns about its centre.
    float badgeSize = posterH * 0.3f;
    m_badge = CCLayerColor::create(kBadge, badgeSize, badgeSize);
    if (m_badge) {
        // A colour layer is placed by its lower-left corner by default; with this off, the
        // position below means the anchor, which is the badge's centre.
        m_badge->ignoreAnchorPointForPosition(false);
        m_badge->setAnchorPoint(ccp(0.5f, 0.5f));
        m_badge->setPosition(ccp(win.width / 2, posterOrigin.y + posterH * 0.62f));
        addChild(m_badge, 2);
    }
    // One line between the turning badge and the poster's top edge, shrunk to that band (wrapped
    // on two lines, it reached past the poster's top).
    if (CCLabelTTF* headline
        = texts.headline.empty() ? nullptr : CCLabelTTF::create(texts.headline.c_str(), kAdFont, 44.f)) {
        headline->setColor(kInk);
        const float top = posterOrigin.y + posterH - kHeadlineMargin;
        const float bottom = posterOrigin.y + posterH * 0.62f + badgeSize / 2 + kHeadlineMargin;
        const CCSize size = headline->getContentSize();
        // The tighter of width and height wins, and 1 as the upper limit keeps a short headline
        // from being enlarged. With a 700 x 560 poster the band is 112.8 high, so a headline of
        // 1320 x 50 gets min(660 / 1320, 112.8 / 50) = 0.5. The test on the size avoids a division
        // by zero.
        if (size.width > 0 && size.height > 0)
            headline->setScale(std::min(1.f, std::min((posterW - 40.f) / size.width, (top - bottom) / size.height)));
        headline->setPosition(ccp(win.width / 2, (top + bottom) / 2));
        addChild(headline, 3);
    }
    if (CCLabelTTF* body = makeAdLabel(texts.body, 28.f, posterW - 60.f, kInk)) {
        body->setPosition(ccp(win.width / 2, posterOrigin.y + posterH * 0.3f));
        addChild(body, 3);
    }
    // Made empty up front, so setCountdown() only has to change the string.
    m_countdownLabel = CCLabelTTF::create("", kAdFont, 30.f);
    if (m_countdownLabel) {
        m_countdownLabel->setColor(kInk);
        m_countdownLabel->setPosition(ccp(win.width / 2, posterOrigin.y + posterH * 0.1f));
        addChild(m_countdownLabel, 3);
    }

    CCSprite* face = nullptr;
    if (!closeFace.empty())
        if (CCSpriteFrame* frame = CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(closeFace.c_str()))
            face = CCSprite::createWithSpriteFrame(frame);
    m_closeFaced = face != nullptr;
    const CCSize closeSize = face ? face->getContentSize() : CCSize(kCloseSize, kCloseSize);
    // In a 1000 x 800 window the plain 72-point plate gets its origin at (912, 712). The plate is
    // drawn from this rectangle and touches are tested against it in world coordinates, so the
    // overlay has to stay unscaled at the origin.
    m_closeRect = CCRect(win.width - closeSize.width - 16.f, win.height - closeSize.height - 16.f, closeSize.width,
                         closeSize.height);
    CCNode* plate = face;
    if (face) {
        // A sprite is anchored at its centre by default; moving that to the corner lets sprite and
        // plain plate share the same position.
        face->setAnchorPoint(CCPointZero);
    } else {
        plate = CCLayerColor::create(kClose, kCloseSize, kCloseSize);
    }
    if (plate) {
        plate->setPosition(m_closeRect.origin);
        addChild(plate, 4);
    }
    if (CCLabelTTF* label = CCLabelTTF::create(texts.close.empty() ? "X" : texts.close.c_str(), kAdFont, 26.f)) {
        label->setColor(kWhite);
        // The dark edge of the game's button faces: the caption keeps its contrast on any face.
        label->enableStroke(kCaptionStroke, 2.f);
        label->setPosition(ccp(m_closeRect.getMidX(), m_closeRect.getMidY()));
        // The caption may fill 85% of the button: on the 72-point plate that is 61.2, so a caption
        // 90 wide is scaled to 0.68. The lower limit of 1 keeps an empty width from dividing by
        // zero.
        float fit = closeSize.width * 0.85f / std::max(1.f, label->getContentSize().width);
        if (fit < 1.f) label->setScale(fit);
        addChild(label, 5);
    }
    return true;
}

void HouseAdOverlay::tick(double dt)
{
    // 75 degrees a second make a full turn in 4.8 seconds. The remainder keeps the angle small
    // however long the ad runs: 350 plus 15 becomes 5.
    if (m_badge) m_badge->setRotation(std::fmod(m_badge->getRotation() + static_cast<float>(dt) * 75.f, 360.f));
}

void HouseAdOverlay::setCountdown(const std::string& text)
{
    // Kept apart from the label, so getCountdown() answers even when the label could not be made.
    m_countdown = text;
    if (m_countdownLabel) m_countdownLabel->setString(text.c_str());
}

void HouseAdOverlay::attachTouch()
{
    if (m_touchAttached) return;
    // The last argument swallows claimed touches, which keeps them from delegates that come later
    // in priority order.
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
    m_touchAttached = true;
}

void HouseAdOverlay::detachTouch()
{
    if (!m_touchAttached) return;
    m_touchAttached = false;
    CCDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
}

bool HouseAdOverlay::ccTouchBegan(CCTouch* touch, CCEvent*)
{
    // A touch outside the button is claimed too, so it cannot reach the game underneath; it only
    // leaves m_pressed false.
    m_pressed = m_closeRect.containsPoint(touch->getLocation());
    return true;
}

void HouseAdOverlay::ccTouchEnded(CCTouch* touch, CCEvent*)
{
    bool fire = m_pressed && m_closeRect.containsPoint(touch->getLocation());
    m_pressed = false;
    if (fire && m_onClose) {
        // The handler removes this overlay; keep it alive until it returns.
        retain();
        auto handler = m_onClose;
        handler();
        // This may drop the last reference, so no member may be used after it.
        release();
    }
}

} // namespace kitchen
