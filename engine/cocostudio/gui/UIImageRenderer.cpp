/*
 * Creates plain or Scale9 sprites behind a common node pointer and adjusts them later. The helpers
 * keep no state and find the kind by a cast on each call, so callers need not remember it.
 */
#include "cocostudio/gui/UIImageRenderer.h"

#include "extensions/CCScale9Sprite.h"
#include "sprites/CCSprite.h"
#include "sprites/CCSpriteFrameCache.h"

namespace cocos2d::extension {

CCNode* UIImageRenderer::create(const std::string& file, TextureResType type, bool scale9, const CCRect& capInsets)
{
    if (file.empty()) return nullptr;
    CCNode* node = nullptr;
    if (scale9) {
        // For the plist type the name is a sprite frame's, looked up in the frame cache, so its
        // sheet must be loaded beforehand.
        node = type == UI_TEX_TYPE_PLIST ? CCScale9Sprite::createWithSpriteFrameName(file.c_str(), capInsets)
                                         : CCScale9Sprite::create(file.c_str(), CCRectZero, capInsets);
    } else {
        node = type == UI_TEX_TYPE_PLIST ? CCSprite::createWithSpriteFrameName(file.c_str())
                                         : CCSprite::create(file.c_str());
    }
    if (!node) {
        CCLOG("UI: cannot load %s '%s'", type == UI_TEX_TYPE_PLIST ? "sprite frame" : "image", file.c_str());
    }
    return node;
}

bool UIImageRenderer::isScale9(CCNode* renderer) { return dynamic_cast<CCScale9Sprite*>(renderer) != nullptr; }

CCSize UIImageRenderer::textureSize(CCNode* renderer)
{
    if (!renderer) return CCSizeZero;
    // The content size of a Scale9 sprite follows the size it was stretched to, so the original
    // size is asked for instead.
    if (auto* s9 = dynamic_cast<CCScale9Sprite*>(renderer)) return s9->getOriginalSize();
    return renderer->getContentSize();
}

void UIImageRenderer::fitToSize(CCNode* renderer, const CCSize& texSize, const CCSize& size, bool ignoreSize)
{
    if (!renderer) return;
    if (auto* s9 = dynamic_cast<CCScale9Sprite*>(renderer)) {
        s9->setPreferredSize(ignoreSize ? texSize : size);
        return;
    }
    // Scale 1 undoes an earlier fit, and an empty texture must not reach the divisions below.
    if (ignoreSize || texSize.width <= 0.f || texSize.height <= 0.f) {
        renderer->setScale(1.f);
        return;
    }
    // A 50x20 texture shown at 100x10 gets scales 2 and 0.5.
    renderer->setScaleX(size.width / texSize.width);
    renderer->setScaleY(size.height / texSize.height);
}

void UIImageRenderer::setFlip(CCNode* renderer, bool flipX, bool flipY)
{
    // Scale9 sprites have no flip.
    if (auto* sprite = dynamic_cast<CCSprite*>(renderer)) {
        sprite->setFlipX(flipX);
        sprite->setFlipY(flipY);
    }
}

void UIImageRenderer::setCapInsets(CCNode* renderer, const CCRect& capInsets)
{
    // Null and plain sprites fail the cast and are left as they are.
    if (auto* s9 = dynamic_cast<CCScale9Sprite*>(renderer)) s9->setCapInsets(capInsets);
}

} // namespace cocos2d::extension
