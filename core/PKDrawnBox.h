#pragma once

#include "base/CCGeometry.h"

namespace cocos2d {
class CCNode;
}

// What a node draws, in world coordinates: the boxes of its visible pictures (nine-slice ones
// included), texts and armatures (a layout widget's picture included) and of those of its
// visible children, cut to the view of a clipping scroll view (an order bubble draws around its
// position, not in its content box; an armature's box follows its bones). Empty for a null or
// hidden node, or one that draws nothing.
cocos2d::CCRect getDrawnWorldBox(cocos2d::CCNode* node);
