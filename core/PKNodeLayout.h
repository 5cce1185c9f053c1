#pragma once

#include "base/CCGeometry.h"

namespace cocos2d {
class CCNode;
}

// A snapshot of one layout node, used to place game objects where the layout put its
// placeholder. A placeholder without a size of its own takes it from its first child when
// that is a sprite.
struct PKNodeLayout {
    PKNodeLayout() = default;
    // The node's snapshot; an empty bounding box with a sprite as first child becomes the
    // sprite's size scaled by the node, boxed around the node's position by the sprite's
    // anchor. A null node gives the defaults.
    explicit PKNodeLayout(cocos2d::CCNode* node);

    // Overwrites the record from the node (nothing for null). An empty bounding box with a
    // sprite as first child takes the sprite's unscaled size and keeps the empty box.
    void readFromNode(cocos2d::CCNode* node);

    cocos2d::CCPoint position;
    int zOrder = 1;
    int tag = 0;
    float scaleX = 1.f;
    float scaleY = 1.f;
    float scale = 1.f; // equals scaleX
    cocos2d::CCNode* node = nullptr; // not owned
    float rotation = 0.f;
    cocos2d::CCSize size;
    cocos2d::CCRect boundingBox;
};
