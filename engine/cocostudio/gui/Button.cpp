/*
 * Keeps one image renderer per button state plus a title label, and shows one image at a time.
 * Loading a state replaces its renderer, refits the layout and then reapplies the current press
 * state. The file, texture type and cap insets of each state are remembered, so switching Scale9
 * can rebuild the renderers. Size changes recentre and refit the images, while press changes
 * choose the visible one and may run a short zoom.
 */
#include "cocostudio/gui/Button.h"

#include "actions/CCActionInterval.h"
#include "cocostudio/gui/UIImageRenderer.h"
#include "label/CCLabelTTF.h"

namespace cocos2d::extension {

namespace {
// The image has the lower z order, so the title draws over it.
constexpr int kImageZ = -2;
constexpr int kTitleZ = -1;
constexpr int kZoomActionTag = 0x55494252; // tag of the press zoom, so only it is stopped
constexpr float kZoomTime = 0.05f;
} // namespace

// The result is autoreleased: a caller that neither retains it nor adds it to a parent loses it
// when the pool drains. A failed init deletes the widget and returns null.
Button* Button::create()
{
    auto* widget = new Button();
    if (widget->init()) {
        widget->autorelease();
        return widget;
    }
    delete widget;
    return nullptr;
}

CCObject* Button::createInstance() { return create(); }

bool Button::init()
{
    if (!Widget::init()) return false;
    setTouchEnabled(true);
    return true;
}

void Button::initRenderer()
{
    m_pTitleRenderer = CCLabelTTF::create();
    if (m_pTitleRenderer) {
        // Takes over the label's own defaults so the font getters agree with what is drawn before
        // any setter is called.
        m_fTitleFontSize = m_pTitleRenderer->getFontSize();
        m_strTitleFontName = m_pTitleRenderer->getFontName();
        addProtectedChild(m_pTitleRenderer, kTitleZ, -1);
    }
}

void Button::loadTextures(const char* normal, const char* selected, const char* disabled, TextureResType texType)
{
    loadTextureNormal(normal, texType);
    loadTexturePressed(selected, texType);
    loadTextureDisabled(disabled, texType);
}

void Button::loadTextureNormal(const char* f, TextureResType t) { loadState(kNormal, f, t); }

void Button::loadTexturePressed(const char* f, TextureResType t) { loadState(kPressed, f, t); }

void Button::loadTextureDisabled(const char* f, TextureResType t) { loadState(kDisabled, f, t); }

void Button::loadState(State state, const char* file, TextureResType type)
{
    // A null or empty name keeps the image already loaded, so loadTextures can be given only some
    // of the states.
    if (!file || !*file) return;
    if (m_pRenderers[state]) removeProtectedChild(m_pRenderers[state], true);
    m_strFiles[state] = file;
    m_eTexTypes[state] = type;
    // Cap insets set earlier are passed in here, so they may be set before the image is loaded or
    // Scale9 is turned on.
    m_pRenderers[state] = UIImageRenderer::create(file, type, m_bScale9Enabled, m_capInsets[state]);
    m_stateTextureSizes[state] = UIImageRenderer::textureSize(m_pRenderers[state]);
    if (m_pRenderers[state]) {
        addProtectedChild(m_pRenderers[state], kImageZ, -1);
        UIImageRenderer::setFlip(m_pRenderers[state], m_bFlipX, m_bFlipY);
    }
    // Only the normal image can set the widget's size; the other states are just fitted to the
    // current one.
    if (state == kNormal)
        updateContentSizeWithTextureSize(m_stateTextureSizes[kNormal]);
    else
        onSizeChanged();
    // Visibility has to be set again because the renderer was replaced, and a state that lacked an
    // image may now have one.
    if (!m_bBright)
        onPressStateChangedToDisabled();
    else if (m_eBrightStyle == BRIGHT_HIGHLIGHT)
        onPressStateChangedToPressed();
    else
        onPressStateChangedToNormal();
}

void Button::setScale9Enabled(bool able)
{
    // Repeating the same value must stop here: a second enable would save the already forced false
    // as the setting to restore.
    if (m_bScale9Enabled == able) return;
    m_bScale9Enabled = able;
    for (int s = 0; s < kStateCount; ++s) {
        if (m_strFiles[s].empty()) continue;
        // loadState assigns to m_strFiles[s], so it gets a pointer into a copy rather than into
        // that same string.
        std::string file = m_strFiles[s];
        loadState((State)s, file.c_str(), m_eTexTypes[s]);
    }
    if (able) {
        // Scale9 needs a free size, so ignoring is forced off and the earlier setting kept for
        // later: a button that ignored its size gets true back when Scale9 is disabled.
        bool before = m_bIgnoreSize;
        Widget::ignoreContentAdaptWithSize(false);
        m_bPrevIgnoreSize = before;
    } else {
        Widget::ignoreContentAdaptWithSize(m_bPrevIgnoreSize);
    }
}

void Button::ignoreContentAdaptWithSize(bool ignore)
{
    // With Scale9 on, a request for true is dropped. A request for false goes through and also
    // becomes the value restored later.
    if (!m_bScale9Enabled || !ignore) {
        Widget::ignoreContentAdaptWithSize(ignore);
        m_bPrevIgnoreSize = ignore;
    }
}

void Button::setCapInsets(const CCRect& capInsets)
{
    setCapInsetsNormalRenderer(capInsets);
    setCapInsetsPressedRenderer(capInsets);
    setCapInsetsDisabledRenderer(capInsets);
}

void Button::setCapInsetsNormalRenderer(const CCRect& c)
{
    // Stored even without Scale9, because loadState reads it when the renderer is next built.
    m_capInsets[kNormal] = c;
    if (m_bScale9Enabled) UIImageRenderer::setCapInsets(m_pRenderers[kNormal], c);
}

void Button::setCapInsetsPressedRenderer(const CCRect& c)
{
    m_capInsets[kPressed] = c;
    if (m_bScale9Enabled) UIImageRenderer::setCapInsets(m_pRenderers[kPressed], c);
}

void Button::setCapInsetsDisabledRenderer(const CCRect& c)
{
    m_capInsets[kDisabled] = c;
    if (m_bScale9Enabled) UIImageRenderer::setCapInsets(m_pRenderers[kDisabled], c);
}

void Button::setTitleText(const std::string& text)
{
    m_strTitleText = text;
    if (m_pTitleRenderer) m_pTitleRenderer->setString(text.c_str());
}

void Button::setTitleColor(const ccColor3B& color)
{
    m_titleColor = color;
    if (m_pTitleRenderer) m_pTitleRenderer->setColor(color);
}

void Button::setTitleFontSize(float size)
{
    m_fTitleFontSize = size;
    if (m_pTitleRenderer) m_pTitleRenderer->setFontSize(size);
}

void Button::setTitleFontName(const char* fontName)
{
    m_strTitleFontName = fontName ? fontName : "";
    // An empty name is recorded but not passed on, so the label keeps its current font.
    if (m_pTitleRenderer && fontName && *fontName) m_pTitleRenderer->setFontName(fontName);
}

CCNode* Button::getVirtualRenderer()
{
    if (!m_bBright && m_pRenderers[kDisabled]) return m_pRenderers[kDisabled];
    if (m_eBrightStyle == BRIGHT_HIGHLIGHT && m_pRenderers[kPressed]) return m_pRenderers[kPressed];
    // Null until a normal image has been loaded.
    return m_pRenderers[kNormal];
}

void Button::setFlipX(bool flipX)
{
    Widget::setFlipX(flipX);
    for (CCNode* r : m_pRenderers) UIImageRenderer::setFlip(r, m_bFlipX, m_bFlipY);
}

void Button::setFlipY(bool flipY)
{
    Widget::setFlipY(flipY);
    for (CCNode* r : m_pRenderers) UIImageRenderer::setFlip(r, m_bFlipX, m_bFlipY);
}

void Button::onSizeChanged()
{
    Widget::onSizeChanged();
    const CCPoint centre(m_size.width / 2.f, m_size.height / 2.f);
    for (int s = 0; s < kStateCount; ++s) {
        if (!m_pRenderers[s]) continue;
        // A zoom still running would keep writing its own scale over the fitted one, so it is
        // stopped before fitting.
        m_pRenderers[s]->stopActionByTag(kZoomActionTag);
        m_pRenderers[s]->setPosition(centre);
        UIImageRenderer::fitToSize(m_pRenderers[s], m_stateTextureSizes[s], m_size, m_bIgnoreSize);
    }
    if (m_pTitleRenderer) m_pTitleRenderer->setPosition(centre);
}

void Button::showState(State state)
{
    // A missing pressed or disabled image falls back to the normal one.
    State shown = m_pRenderers[state] ? state : kNormal;
    for (int s = 0; s < kStateCount; ++s) {
        if (m_pRenderers[s]) m_pRenderers[s]->setVisible(s == shown);
    }
}

void Button::onPressStateChangedToNormal()
{
    showState(kNormal);
    if (!m_bPressedActionEnabled || !m_pRenderers[kNormal]) return;
    CCNode* r = m_pRenderers[kNormal];
    // Back to the fitted scale after a press zoom.
    const CCSize& tex = m_stateTextureSizes[kNormal];
    // These cases rest at scale 1; the test for an empty texture also avoids dividing by zero.
    // Otherwise a 100x50 texture on a 200x50 button rests at 2 by 1.
    bool natural = m_bIgnoreSize || UIImageRenderer::isScale9(r) || tex.width <= 0.f || tex.height <= 0.f;
    float tx = natural ? 1.f : m_size.width / tex.width;
    float ty = natural ? 1.f : m_size.height / tex.height;
    // The target is computed from the sizes, not from the current scale, so the normal image
    // returns correctly even when its press zoom was cut short.
    r->stopActionByTag(kZoomActionTag);
    CCAction* zoom = CCScaleTo::create(kZoomTime, tx, ty);
    zoom->setTag(kZoomActionTag);
    r->runAction(zoom);
}

void Button::onPressStateChangedToPressed()
{
    showState(kPressed);
    // Same fallback as in showState, so the zoom runs on the image that is visible.
    State shown = m_pRenderers[kPressed] ? kPressed : kNormal;
    if (!m_bPressedActionEnabled || !m_pRenderers[shown]) return;
    CCNode* r = m_pRenderers[shown];
    r->stopActionByTag(kZoomActionTag);
    CCAction* zoom = CCScaleTo::create(kZoomTime, r->getScaleX() * 1.1f, r->getScaleY() * 1.1f);
    zoom->setTag(kZoomActionTag);
    r->runAction(zoom);
}

void Button::onPressStateChangedToDisabled() { showState(kDisabled); }

} // namespace cocos2d::extension
