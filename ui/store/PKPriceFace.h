#pragma once

namespace cocos2d {
class CCNode;
}

// A button face's pair of an icon and a label, centred together on the holder's origin at
// height y: the icon (anchor (0, 0.5)) at -w/2 and the label (anchor (1, 0.5)) at w/2,
// w being their scaled widths added. The icon may be null.
class PKPriceFace {
public:
    static cocos2d::CCNode* create(cocos2d::CCNode* icon, cocos2d::CCNode* label, float y = 0);
};
