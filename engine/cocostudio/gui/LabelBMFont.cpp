/*
 * Draws text in a bitmap font through a CCLabelBMFont that setFntFile creates. The font and the
 * text may be set in either order, because the text is stored and used whenever a renderer is
 * made. Both setters report the new text size to the widget, and onSizeChanged centres and fits
 * the label.
 */
#include "cocostudio/gui/LabelBMFont.h"

#include "cocostudio/gui/UIImageRenderer.h"
#include "label/CCLabelBMFont.h"

namespace cocos2d::extension {

namespace {
constexpr int kBMFontRendererZ = -1;
}

LabelBMFont* LabelBMFont::create()
{
    auto* widget = new LabelBMFont();
    if (widget->init()) {
        widget->autorelease();
        return widget;
    }
    delete widget;
    return nullptr;
}

CCObject* LabelBMFont::createInstance() { return create(); }

CCNode* LabelBMFont::getVirtualRenderer() { return m_pLabelBMFontRenderer; }

void LabelBMFont::setFntFile(const char* fileName)
{
    // A null or empty name keeps the present font and label.
    if (!fileName || !*fileName) return;
    m_strFntFile = fileName;
    if (m_pLabelBMFontRenderer) removeProtectedChild(m_pLabelBMFontRenderer, true);
    // The label is made with its font, so the text set earlier shows in it.
    m_pLabelBMFontRenderer = CCLabelBMFont::create(m_strStringValue.c_str(), fileName);
    if (m_pLabelBMFontRenderer) {
        m_pLabelBMFontRenderer->setAnchorPoint(CCPoint(0.5f, 0.5f));
        addProtectedChild(m_pLabelBMFontRenderer, kBMFontRendererZ, -1);
    }
    // If the font can't be made, the reported size is zero.
    updateContentSizeWithTextureSize(m_pLabelBMFontRenderer ? m_pLabelBMFontRenderer->getContentSize() : CCSizeZero);
}

void LabelBMFont::setText(const char* value)
{
    // Null counts as empty text, because a std::string must not be assigned a null pointer.
    m_strStringValue = value ? value : "";
    if (!m_pLabelBMFontRenderer) return;
    m_pLabelBMFontRenderer->setString(m_strStringValue.c_str());
    updateContentSizeWithTextureSize(m_pLabelBMFontRenderer->getContentSize());
}

void LabelBMFont::onSizeChanged()
{
    Widget::onSizeChanged();
    if (!m_pLabelBMFontRenderer) return;
    m_pLabelBMFontRenderer->setPosition(CCPoint(m_size.width / 2.f, m_size.height / 2.f));
    UIImageRenderer::fitToSize(m_pLabelBMFontRenderer, m_textureSize, m_size, m_bIgnoreSize);
}

} // namespace cocos2d::extension
