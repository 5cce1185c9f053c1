/*
 * Shows one picture as a protected child of the widget, either plain or Scale9. Loading a file or
 * switching Scale9 builds a new renderer from the stored file name, insets and flip flags.
 * onSizeChanged then centres the renderer and fits it to the widget.
 */
#include "cocostudio/gui/ImageView.h"

#include "cocostudio/gui/UIImageRenderer.h"
#include "sprites/CCSprite.h"

namespace cocos2d::extension {

namespace {
constexpr int kImageRendererZ = -1;
}

ImageView* ImageView::create()
{
    auto* widget = new ImageView();
    if (widget->init()) {
        widget->autorelease();
        return widget;
    }
    delete widget;
    return nullptr;
}

CCObject* ImageView::createInstance() { return create(); }

void ImageView::loadTexture(const char* fileName, TextureResType texType)
{
    if (!fileName || !*fileName) return;
    if (m_pImageRenderer) removeProtectedChild(m_pImageRenderer, true);
    m_strTextureFile = fileName;
    m_eImageTexType = texType;
    m_pImageRenderer = UIImageRenderer::create(fileName, texType, m_bScale9Enabled, m_capInsets);
    if (m_pImageRenderer) {
        addProtectedChild(m_pImageRenderer, kImageRendererZ, -1);
        UIImageRenderer::setFlip(m_pImageRenderer, m_bFlipX, m_bFlipY);
    }
    updateContentSizeWithTextureSize(UIImageRenderer::textureSize(m_pImageRenderer));
}

void ImageView::setTextureRect(const CCRect& rect)
{
    // The cast gives null when nothing is loaded or the renderer is no CCSprite, and the call then
    // does nothing.
    if (auto* sprite = dynamic_cast<CCSprite*>(m_pImageRenderer)) {
        sprite->setTextureRect(rect);
        updateContentSizeWithTextureSize(sprite->getContentSize());
    }
}

void ImageView::setScale9Enabled(bool enabled)
{
    if (m_bScale9Enabled == enabled) return;
    m_bScale9Enabled = enabled;
    if (!m_strTextureFile.empty()) {
        // The copy keeps the argument from pointing into the member that loadTexture assigns.
        std::string file = m_strTextureFile;
        loadTexture(file.c_str(), m_eImageTexType);
    }
    // A stretched image takes the widget's size; remember the choice for switching back.
    if (enabled) {
        // The flag is read before the base call can change it. Calling the Widget version directly
        // also skips the override below, which would overwrite m_bPrevIgnoreSize.
        bool before = m_bIgnoreSize;
        Widget::ignoreContentAdaptWithSize(false);
        m_bPrevIgnoreSize = before;
    } else {
        Widget::ignoreContentAdaptWithSize(m_bPrevIgnoreSize);
    }
}

void ImageView::ignoreContentAdaptWithSize(bool ignore)
{
    // With Scale9 on, a request to ignore the size is dropped and not remembered, while a request
    // to respect it goes through.
    if (!m_bScale9Enabled || !ignore) {
        Widget::ignoreContentAdaptWithSize(ignore);
        m_bPrevIgnoreSize = ignore;
    }
}

void ImageView::setCapInsets(const CCRect& capInsets)
{
    m_capInsets = capInsets;
    // Without Scale9 the insets are just stored, and the next loadTexture hands them to the new
    // renderer.
    if (m_bScale9Enabled) UIImageRenderer::setCapInsets(m_pImageRenderer, capInsets);
}

void ImageView::setFlipX(bool flipX)
{
    Widget::setFlipX(flipX);
    UIImageRenderer::setFlip(m_pImageRenderer, m_bFlipX, m_bFlipY);
}

void ImageView::setFlipY(bool flipY)
{
    Widget::setFlipY(flipY);
    UIImageRenderer::setFlip(m_pImageRenderer, m_bFlipX, m_bFlipY);
}

void ImageView::onSizeChanged()
{
    Widget::onSizeChanged();
    if (!m_pImageRenderer) return;
    m_pImageRenderer->setPosition(CCPoint(m_size.width / 2.f, m_size.height / 2.f));
    UIImageRenderer::fitToSize(m_pImageRenderer, m_textureSize, m_size, m_bIgnoreSize);
}

} // namespace cocos2d::extension
