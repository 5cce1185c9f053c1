#pragma once

namespace cocos2d {
class CCNode;
}

// A display-only picture of a cooking ware (drink machines and holding plates with their
// own classes), built at once and scaled to fit a box (never above maxScale). Null for an
// unknown ware.
class PKWareDisplay {
public:
    static cocos2d::CCNode* create(int wareId, float boxWidth, float boxHeight, float maxScale);
};
