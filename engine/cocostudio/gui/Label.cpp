/*
 * Wraps a CCLabelTTF as a widget. Each text, font or alignment setter changes the renderer and
 * then calls textChanged, which reports the new text size to the widget. onSizeChanged centres the
 * text and fits it, and the press handlers scale it on top of that fit.
 */
#include "cocostudio/gui/Label.h"

#include "cocostudio/gui/UIImageRenderer.h"
#include "label/CCLabelTTF.h"

namespace cocos2d::extension {

namespace {
constexpr int kLabelRendererZ = -1;
}

Label* Label::create()
{
    auto* widget = new Label();
    if (widget->init()) {
        widget->autorelease();
        return widget;
    }
    delete widget;
    return nullptr;
}

CCObject* Label::createInstance() { return create(); }

// The size and font name start out as the renderer's own defaults, so the getters agree with what
// is drawn. If creation fails the pointer stays null and the text setters leave the display alone.
void Label::initRenderer()
{
    m_pLabelRenderer = CCLabelTTF::create();
    if (!m_pLabelRenderer) return;
    m_nFontSize = (int)m_pLabelRenderer->getFontSize();
    m_strFontName = m_pLabelRenderer->getFontName();
    addProtectedChild(m_pLabelRenderer, kLabelRendererZ, -1);
}

CCNode* Label::getVirtualRenderer() { return m_pLabelRenderer; }

void Label::setText(const std::string& text)
{
    if (!m_pLabelRenderer) return;
    m_pLabelRenderer->setString(text.c_str());
    textChanged();
}

const char* Label::getStringValue() { return m_pLabelRenderer ? m_pLabelRenderer->getString() : ""; }

int Label::getStringLength()
{
    // Characters, not bytes: count UTF-8 lead bytes.
    int n = 0;
    // Continuation bytes have the form 10xxxxxx and are skipped: the bytes 61 C3 A9 count as 2
    // characters.
    for (const char* p = getStringValue(); *p; ++p)
        if ((static_cast<unsigned char>(*p) & 0xC0) != 0x80) ++n;
    return n;
}

void Label::setFontSize(int size)
{
    m_nFontSize = size;
    if (!m_pLabelRenderer) return;
    m_pLabelRenderer->setFontSize((float)size);
    textChanged();
}

void Label::setFontName(const std::string& name)
{
    if (name.empty() || !m_pLabelRenderer) return;
    m_strFontName = name;
    m_pLabelRenderer->setFontName(name.c_str());
    textChanged();
}

void Label::setTextAreaSize(const CCSize& size)
{
    if (!m_pLabelRenderer) return;
    m_pLabelRenderer->setDimensions(size);
    textChanged();
}

void Label::setTextHorizontalAlignment(CCTextAlignment alignment)
{
    if (!m_pLabelRenderer) return;
    m_pLabelRenderer->setHorizontalAlignment(alignment);
    textChanged();
}

void Label::setTextVerticalAlignment(CCVerticalTextAlignment alignment)
{
    if (!m_pLabelRenderer) return;
    m_pLabelRenderer->setVerticalAlignment(alignment);
    textChanged();
}

// Needs a renderer; the setters check for one before they call this.
void Label::textChanged() { updateContentSizeWithTextureSize(m_pLabelRenderer->getContentSize()); }

void Label::setFlipX(bool flipX)
{
    Widget::setFlipX(flipX);
    UIImageRenderer::setFlip(m_pLabelRenderer, m_bFlipX, m_bFlipY);
}

void Label::setFlipY(bool flipY)
{
    Widget::setFlipY(flipY);
    UIImageRenderer::setFlip(m_pLabelRenderer, m_bFlipX, m_bFlipY);
}

void Label::onSizeChanged()
{
    Widget::onSizeChanged();
    if (!m_pLabelRenderer) return;
    m_pLabelRenderer->setPosition(CCPoint(m_size.width / 2.f, m_size.height / 2.f));
    UIImageRenderer::fitToSize(m_pLabelRenderer, m_textureSize, m_size, m_bIgnoreSize);
}

void Label::onPressStateChangedToNormal()
{
    // The pressed scale is undone by a fresh fit to the widget's size, not by dividing it back.
    if (m_bTouchScaleChangeEnabled && m_pLabelRenderer) onSizeChanged();
}

void Label::onPressStateChangedToPressed()
{
    if (!m_bTouchScaleChangeEnabled || !m_pLabelRenderer) return;
    // Multiplying keeps any stretch from the fit: with the offset of 0.5, a scale of 2 becomes 3.
    // A second press without a return to normal would multiply again.
    m_pLabelRenderer->setScaleX(m_pLabelRenderer->getScaleX() * (1.f + m_fPressedScaleOffset));
    m_pLabelRenderer->setScaleY(m_pLabelRenderer->getScaleY() * (1.f + m_fPressedScaleOffset));
}

} // namespace cocos2d::extension
