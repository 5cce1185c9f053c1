#pragma once

#include <string>

#include "base/CCGeometry.h"
#include "cocostudio/gui/Widget.h"

namespace cocos2d {
class CCNode;
} // namespace cocos2d

namespace cocos2d::extension {

// Builds and adjusts the image nodes widgets draw with: a sprite, or a Scale9 sprite when
// the image stretches by its cap insets. Both kinds are handled through these helpers so
// each widget needs no knowledge of which one it holds.
class UIImageRenderer {
public:
    // An autoreleased image node, or null (with a log line) when the file or sprite frame
    // cannot be loaded. An empty name gives null without a log line.
    static CCNode* create(const std::string& file, TextureResType type, bool scale9, const CCRect& capInsets);
    // The image's own size (a Scale9 sprite's original size).
    static CCSize textureSize(CCNode* renderer);
    // Shows the image at size: a Scale9 sprite stretches, a sprite scales. With
    // ignoreSize the image keeps its own size.
    static void fitToSize(CCNode* renderer, const CCSize& textureSize, const CCSize& size, bool ignoreSize);
    static void setFlip(CCNode* renderer, bool flipX, bool flipY);
    static void setCapInsets(CCNode* renderer, const CCRect& capInsets);
    static bool isScale9(CCNode* renderer);
};

} // namespace cocos2d::extension
