/*
 * Shows a percentage by drawing only part of a bar texture. loadTexture() creates the renderer,
 * and refreshBar() derives its anchor, position and visible part from the percentage, the
 * direction and the widget size; changing one of these leads back to it. A plain sprite has its
 * texture rect cut, while a scale9 renderer is resized to the filled width.
 */
#include "cocostudio/gui/LoadingBar.h"

#include <algorithm>

#include "cocostudio/gui/UIImageRenderer.h"
#include "sprites/CCSprite.h"

namespace cocos2d::extension {

namespace {
constexpr int kBarRendererZ = -1;
}

LoadingBar* LoadingBar::create()
{
    auto* widget = new LoadingBar();
    if (widget->init()) {
        widget->autorelease();
        return widget;
    }
    delete widget;
    return nullptr;
}

CCObject* LoadingBar::createInstance() { return create(); }

void LoadingBar::setDirection(LoadingBarType direction)
{
    if (m_eBarType == direction) return;
    m_eBarType = direction;
    onSizeChanged();
}

void LoadingBar::loadTexture(const char* texture, TextureResType texType)
{
    if (!texture || !*texture) return;
    if (m_pBarRenderer) removeProtectedChild(m_pBarRenderer, true);
    m_strTextureFile = texture;
    m_eRenderBarTexType = texType;
    m_pBarRenderer = UIImageRenderer::create(texture, texType, m_bScale9Enabled, m_capInsets);
    if (auto* sprite = dynamic_cast<CCSprite*>(m_pBarRenderer)) {
        // Kept uncut, because refreshBar() narrows the sprite's own rect and each new cut must
        // start from the whole frame.
        m_fullTextureRect = sprite->getTextureRect();
        m_bRectRotated = sprite->isTextureRectRotated();
    }
    if (m_pBarRenderer) addProtectedChild(m_pBarRenderer, kBarRendererZ, -1);
    updateContentSizeWithTextureSize(UIImageRenderer::textureSize(m_pBarRenderer));
}

void LoadingBar::setScale9Enabled(bool enabled)
{
    if (m_bScale9Enabled == enabled) return;
    m_bScale9Enabled = enabled;
    // loadTexture() picks the renderer kind from m_bScale9Enabled, so the flag has to be set
    // before this reload.
    if (!m_strTextureFile.empty()) {
        std::string file = m_strTextureFile;
        loadTexture(file.c_str(), m_eRenderBarTexType);
    }
    if (enabled) {
        // The setting in force before scale9 is remembered for the switch back: if it was true,
        // disabling scale9 makes it true again.
        bool before = m_bIgnoreSize;
        Widget::ignoreContentAdaptWithSize(false);
        m_bPrevIgnoreSize = before;
    } else {
        Widget::ignoreContentAdaptWithSize(m_bPrevIgnoreSize);
    }
}

void LoadingBar::ignoreContentAdaptWithSize(bool ignore)
{
    // While scale9 is on, a request for true is dropped; false passes and also becomes the value
    // restored when scale9 goes off.
    if (!m_bScale9Enabled || !ignore) {
        Widget::ignoreContentAdaptWithSize(ignore);
        m_bPrevIgnoreSize = ignore;
    }
}

void LoadingBar::setCapInsets(const CCRect& capInsets)
{
    m_capInsets = capInsets;
    if (m_bScale9Enabled) UIImageRenderer::setCapInsets(m_pBarRenderer, capInsets);
}

void LoadingBar::setPercent(int percent)
{
    percent = std::clamp(percent, 0, 100);
    if (percent == m_nPercent) return;
    m_nPercent = percent;
    refreshBar();
}

void LoadingBar::onSizeChanged()
{
    Widget::onSizeChanged();
    refreshBar();
}

void LoadingBar::refreshBar()
{
    if (!m_pBarRenderer) return;
    const float fraction = m_nPercent / 100.f;
    const bool left = m_eBarType == LoadingBarTypeLeft;
    m_pBarRenderer->setAnchorPoint(CCPoint(left ? 0.f : 1.f, 0.5f));
    m_pBarRenderer->setPosition(CCPoint(left ? 0.f : m_size.width, m_size.height / 2.f));
    if (UIImageRenderer::isScale9(m_pBarRenderer)) {
        CCSize full = m_bIgnoreSize ? m_textureSize : m_size;
        UIImageRenderer::fitToSize(m_pBarRenderer, m_textureSize, CCSize(full.width * fraction, full.height), false);
        m_pBarRenderer->setVisible(m_nPercent > 0);
        return;
    }
    auto* sprite = dynamic_cast<CCSprite*>(m_pBarRenderer);
    if (!sprite) return;
    // Keep the part of the texture on the filled side. The rect is in unrotated image
    // space, so cutting its width works for frames stored rotated as well.
    CCRect rect = m_fullTextureRect;
    // A frame 200 wide at 25 percent keeps 50; a bar filling from the right also moves its origin
    // by 150.
    float keep = rect.size.width * fraction;
    if (!left) {
        // The origin is in texture coordinates, where the width of a rotated frame runs along y.
        if (m_bRectRotated)
            rect.origin.y += rect.size.width - keep;
        else
            rect.origin.x += rect.size.width - keep;
    }
    rect.size.width = keep;
    sprite->setTextureRect(rect, m_bRectRotated, rect.size);
    // Takes the full frame size rather than the cut one, so the scale does not change with the
    // percentage.
    UIImageRenderer::fitToSize(sprite, m_fullTextureRect.size, m_size, m_bIgnoreSize);
}

} // namespace cocos2d::extension
