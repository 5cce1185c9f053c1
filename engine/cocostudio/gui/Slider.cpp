/*
 * Draws a slider from a bar, a progress part and up to three balls, and turns touches into a
 * percentage. A touch goes through percentAt() and setPercent(), and then the listener is told.
 * layoutParts() works out the place and size of each part afresh from the percentage and the
 * widget's size, so it can be called after any change. Which ball is visible is settled separately
 * by the press state.
 */
#include "cocostudio/gui/Slider.h"

#include <algorithm>
#include <cmath>

#include "cocostudio/gui/UIImageRenderer.h"
#include "events/CCTouch.h"
#include "sprites/CCSprite.h"

namespace cocos2d::extension {

namespace {
// Lower values are drawn first, which puts the ball over the progress and the progress over the
// bar.
constexpr int kBarZ = -3;
constexpr int kProgressZ = -2;
constexpr int kBallZ = -1;
} // namespace

Slider* Slider::create()
{
    auto* widget = new Slider();
    if (widget->init()) {
        widget->autorelease();
        return widget;
    }
    delete widget;
    return nullptr;
}

CCObject* Slider::createInstance() { return create(); }

bool Slider::init()
{
    if (!Widget::init()) return false;
    setTouchEnabled(true);
    return true;
}

// A null or empty name keeps the present bar. The bar alone hands its texture size to the widget;
// progress and balls do not.
void Slider::loadBarTexture(const char* fileName, TextureResType texType)
{
    if (!fileName || !*fileName) return;
    if (m_pBarRenderer) removeProtectedChild(m_pBarRenderer, true);
    m_strBarFile = fileName;
    m_eBarTexType = texType;
    m_pBarRenderer = UIImageRenderer::create(fileName, texType, m_bScale9Enabled, m_capInsetsBar);
    if (m_pBarRenderer) addProtectedChild(m_pBarRenderer, kBarZ, -1);
    updateContentSizeWithTextureSize(UIImageRenderer::textureSize(m_pBarRenderer));
}

void Slider::loadProgressBarTexture(const char* fileName, TextureResType texType)
{
    if (!fileName || !*fileName) return;
    if (m_pProgressBarRenderer) removeProtectedChild(m_pProgressBarRenderer, true);
    m_strProgressFile = fileName;
    m_eProgressTexType = texType;
    m_pProgressBarRenderer = UIImageRenderer::create(fileName, texType, m_bScale9Enabled, m_capInsetsProgress);
    m_progressBarTextureSize = UIImageRenderer::textureSize(m_pProgressBarRenderer);
    if (auto* sprite = dynamic_cast<CCSprite*>(m_pProgressBarRenderer)) {
        // Taken before any cut, so layoutParts() can start from the whole image each time.
        m_progressFullRect = sprite->getTextureRect();
        m_bProgressRotated = sprite->isTextureRectRotated();
    }
    if (m_pProgressBarRenderer) {
        m_pProgressBarRenderer->setAnchorPoint(CCPoint(0.f, 0.5f));
        addProtectedChild(m_pProgressBarRenderer, kProgressZ, -1);
    }
    layoutParts();
}

// Each ball is loaded on its own, so a null or empty name leaves that ball as it was.
void Slider::loadSlidBallTextures(const char* normal, const char* pressed, const char* disabled, TextureResType type)
{
    loadSlidBallTextureNormal(normal, type);
    loadSlidBallTexturePressed(pressed, type);
    loadSlidBallTextureDisabled(disabled, type);
}

void Slider::loadSlidBallTextureNormal(const char* f, TextureResType t) { loadBall(kBallNormal, f, t); }

void Slider::loadSlidBallTexturePressed(const char* f, TextureResType t) { loadBall(kBallPressed, f, t); }

void Slider::loadSlidBallTextureDisabled(const char* f, TextureResType t) { loadBall(kBallDisabled, f, t); }

void Slider::loadBall(BallPart part, const char* file, TextureResType type)
{
    if (!file || !*file) return;
    if (m_pBalls[part]) removeProtectedChild(m_pBalls[part], true);
    m_pBalls[part] = UIImageRenderer::create(file, type, false, CCRectZero);
    if (m_pBalls[part]) addProtectedChild(m_pBalls[part], kBallZ, -1);
    layoutParts();
    // The new renderer's visibility may not fit the current state, so the state is applied again.
    if (!m_bBright)
        onPressStateChangedToDisabled();
    else if (m_eBrightStyle == BRIGHT_HIGHLIGHT)
        onPressStateChangedToPressed();
    else
        onPressStateChangedToNormal();
}

void Slider::setScale9Enabled(bool enabled)
{
    if (m_bScale9Enabled == enabled) return;
    // Set before the reloads below, because they pass it on when creating the renderers.
    m_bScale9Enabled = enabled;
    if (!m_strBarFile.empty()) {
        // Copied because the load assigns to m_strBarFile, and the pointer passed in would
        // otherwise point into that same string.
        std::string f = m_strBarFile;
        loadBarTexture(f.c_str(), m_eBarTexType);
    }
    if (!m_strProgressFile.empty()) {
        std::string f = m_strProgressFile;
        loadProgressBarTexture(f.c_str(), m_eProgressTexType);
    }
    // Scale9 needs the widget's own size, so ignoring it is switched off and the earlier setting
    // remembered: true becomes false here, and disabling brings true back. The base method is
    // called directly because the override would overwrite the remembered value.
    if (enabled) {
        bool before = m_bIgnoreSize;
        Widget::ignoreContentAdaptWithSize(false);
        m_bPrevIgnoreSize = before;
    } else {
        Widget::ignoreContentAdaptWithSize(m_bPrevIgnoreSize);
    }
}

// While Scale9 is on only false is accepted, and it also becomes the value restored when Scale9 is
// turned off.
void Slider::ignoreContentAdaptWithSize(bool ignore)
{
    if (!m_bScale9Enabled || !ignore) {
        Widget::ignoreContentAdaptWithSize(ignore);
        m_bPrevIgnoreSize = ignore;
    }
}

void Slider::setCapInsets(const CCRect& capInsets)
{
    setCapInsetsBarRenderer(capInsets);
    setCapInsetProgressBarRebderer(capInsets);
}

void Slider::setCapInsetsBarRenderer(const CCRect& capInsets)
{
    m_capInsetsBar = capInsets;
    if (m_bScale9Enabled) UIImageRenderer::setCapInsets(m_pBarRenderer, capInsets);
}

void Slider::setCapInsetProgressBarRebderer(const CCRect& capInsets)
{
    m_capInsetsProgress = capInsets;
    if (m_bScale9Enabled) UIImageRenderer::setCapInsets(m_pProgressBarRenderer, capInsets);
}

// Sends no event, so a listener may call it without setting off another notification.
void Slider::setPercent(int percent)
{
    percent = std::clamp(percent, 0, 100);
    m_nPercent = percent;
    layoutParts();
}

void Slider::addEventListenerSlider(CCObject* target, SEL_SlidPercentChangedEvent selector)
{
    m_pSlidPercentListener = target;
    m_pfnSlidPercentSelector = selector;
}

// Gives a rounded percentage: at a width of 300, x = 100 gives 33, and points beyond the ends give
// 0 or 100. Without a width the current value is kept, which avoids a division by zero.
int Slider::percentAt(const CCPoint& worldPoint)
{
    CCPoint local = convertToNodeSpace(worldPoint);
    if (m_size.width <= 0.f) return m_nPercent;
    return (int)std::lround(std::clamp(local.x / m_size.width, 0.f, 1.f) * 100.f);
}

bool Slider::onTouchBegan(CCTouch* touch, CCEvent* event)
{
    bool pass = Widget::onTouchBegan(touch, event);
    if (m_bHitted) {
        setPercent(percentAt(m_touchStartPos));
        percentChangedEvent();
    }
    return pass;
}

// The base move handling is not run and no bounds are tested, so the ball keeps following a finger
// that leaves the slider. The event is sent on each move, even if the percentage stays the same.
void Slider::onTouchMoved(CCTouch* touch, CCEvent* event)
{
    if (!touch) return;
    m_touchMovePos = touch->getLocation();
    setPercent(percentAt(m_touchMovePos));
    percentChangedEvent();
}

void Slider::percentChangedEvent()
{
    if (m_pSlidPercentListener && m_pfnSlidPercentSelector)
        (m_pSlidPercentListener->*m_pfnSlidPercentSelector)(this, SLIDER_PERCENTCHANGED);
}

void Slider::onSizeChanged()
{
    Widget::onSizeChanged();
    layoutParts();
}

void Slider::layoutParts()
{
    const float fraction = m_nPercent / 100.f;
    if (m_pBarRenderer) {
        m_pBarRenderer->setPosition(CCPoint(m_size.width / 2.f, m_size.height / 2.f));
        UIImageRenderer::fitToSize(m_pBarRenderer, m_textureSize, m_size, m_bIgnoreSize);
    }
    if (m_pProgressBarRenderer) {
        m_pProgressBarRenderer->setPosition(CCPoint(0.f, m_size.height / 2.f));
        if (auto* sprite = dynamic_cast<CCSprite*>(m_pProgressBarRenderer)) {
            CCRect rect = m_progressFullRect;
            rect.size.width *= fraction;
            sprite->setTextureRect(rect, m_bProgressRotated, rect.size);
            if (m_progressFullRect.size.width > 0.f && m_progressFullRect.size.height > 0.f) {
                // Scaled by the full width, not the cut one: a 100 wide image at 40% is cut to 40,
                // and a slider 200 wide scales it by 2 to 80, which is 40% of 200.
                sprite->setScaleX(m_size.width / m_progressFullRect.size.width);
                sprite->setScaleY(m_bIgnoreSize ? 1.f : m_size.height / m_progressFullRect.size.height);
            }
        } else {
            UIImageRenderer::fitToSize(m_pProgressBarRenderer, m_progressBarTextureSize,
                                       CCSize(m_size.width * fraction, m_size.height), false);
            m_pProgressBarRenderer->setVisible(m_nPercent > 0);
        }
    }
    // All balls move together, so a change of press state only has to switch visibility.
    for (CCNode* ball : m_pBalls) {
        if (ball) ball->setPosition(CCPoint(m_size.width * fraction, m_size.height / 2.f));
    }
}

void Slider::showBall(BallPart part)
{
    // A missing pressed or disabled ball falls back to the normal one.
    BallPart shown = m_pBalls[part] ? part : kBallNormal;
    // If the normal ball is missing too, no index matches a loaded ball and all are hidden.
    for (int i = 0; i < kBallCount; ++i) {
        if (m_pBalls[i]) m_pBalls[i]->setVisible(i == shown);
    }
}

void Slider::onPressStateChangedToNormal() { showBall(kBallNormal); }

void Slider::onPressStateChangedToPressed() { showBall(kBallPressed); }

void Slider::onPressStateChangedToDisabled() { showBall(kBallDisabled); }

} // namespace cocos2d::extension
