/*
 * Draws text from a character map through a CCLabelAtlas that exists only after setProperty has
 * been given usable values. setProperty replaces the renderer, while setStringValue changes the
 * text of the present one. Both report the text's size to the widget, and onSizeChanged centres
 * and fits the renderer.
 */
#include "cocostudio/gui/LabelAtlas.h"

#include "cocostudio/gui/UIImageRenderer.h"
#include "label/CCLabelAtlas.h"

namespace cocos2d::extension {

namespace {
constexpr int kAtlasRendererZ = -1;
}

LabelAtlas* LabelAtlas::create()
{
    auto* widget = new LabelAtlas();
    if (widget->init()) {
        widget->autorelease();
        return widget;
    }
    delete widget;
    return nullptr;
}

CCObject* LabelAtlas::createInstance() { return create(); }

CCNode* LabelAtlas::getVirtualRenderer() { return m_pLabelAtlasRenderer; }

void LabelAtlas::setProperty(const std::string& stringValue, const std::string& charMapFile, int itemWidth,
                             int itemHeight, const std::string& startCharMap)
{
    m_strStringValue = stringValue;
    m_strCharMapFileName = charMapFile;
    m_nItemWidth = itemWidth;
    m_nItemHeight = itemHeight;
    m_strStartCharMap = startCharMap;
    if (m_pLabelAtlasRenderer) removeProtectedChild(m_pLabelAtlasRenderer, true);
    // Cleared here because the rejected branch below creates nothing and must not leave a pointer
    // to the removed node.
    m_pLabelAtlasRenderer = nullptr;
    if (itemWidth <= 0 || itemHeight <= 0 || charMapFile.empty()) {
        CCLOG("LabelAtlas: needs a char map file and a positive item size (got '%s', %d x %d)", charMapFile.c_str(),
              itemWidth, itemHeight);
    } else {
        // The cast to unsigned char keeps bytes above 127 from turning into huge values where char
        // is signed. A map starting with '0' gives 48.
        unsigned int first = startCharMap.empty() ? 0u : (unsigned char)startCharMap[0];
        m_pLabelAtlasRenderer = CCLabelAtlas::create(stringValue.c_str(), charMapFile.c_str(), (unsigned)itemWidth,
                                                     (unsigned)itemHeight, first);
    }
    if (m_pLabelAtlasRenderer) {
        // onSizeChanged puts the node at the widget's middle, so its anchor has to be its centre.
        m_pLabelAtlasRenderer->setAnchorPoint(CCPoint(0.5f, 0.5f));
        addProtectedChild(m_pLabelAtlasRenderer, kAtlasRendererZ, -1);
    }
    updateContentSizeWithTextureSize(m_pLabelAtlasRenderer ? m_pLabelAtlasRenderer->getContentSize() : CCSizeZero);
}

void LabelAtlas::setStringValue(const std::string& value)
{
    // Without a renderer the value is kept for getStringValue only, since setProperty brings its
    // own text.
    m_strStringValue = value;
    if (!m_pLabelAtlasRenderer) return;
    m_pLabelAtlasRenderer->setString(value.c_str());
    updateContentSizeWithTextureSize(m_pLabelAtlasRenderer->getContentSize());
}

void LabelAtlas::onSizeChanged()
{
    Widget::onSizeChanged();
    if (!m_pLabelAtlasRenderer) return;
    m_pLabelAtlasRenderer->setPosition(CCPoint(m_size.width / 2.f, m_size.height / 2.f));
    UIImageRenderer::fitToSize(m_pLabelAtlasRenderer, m_textureSize, m_size, m_bIgnoreSize);
}

} // namespace cocos2d::extension
