#pragma once

namespace cocos2d {
class CCNode;
}

// A button face's pair of an icon and a label side by side (both anchored at their left
// middle), centred together on the holder's origin at height y. The icon may be null.
class PKPriceFace {
public:
    static cocos2d::CCNode* create(cocos2d::CCNode* icon, cocos2d::CCNode* label, float y = 0);
    // The same row led by a caption that says what the price buys ("Refill" before the gem and
    // its number), kCaptionGap apart from the icon.
    static cocos2d::CCNode* createWithCaption(cocos2d::CCNode* caption, cocos2d::CCNode* icon, cocos2d::CCNode* label,
                                              float y = 0);
    static constexpr float kCaptionGap = 8.f;
    // A face made by either, shrunk as a whole to at most `room` wide (a long word's caption).
    static void fitInto(cocos2d::CCNode* face, float room);
};
