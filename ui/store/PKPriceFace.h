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
    // its number), kCaptionGap apart from the icon, at most `room` wide (0: no limit). The
    // caption gives way first, down to the size of the number beside it, so a long word never
    // makes the price unreadable; only past that does the whole row shrink.
    static cocos2d::CCNode* createWithCaption(cocos2d::CCNode* caption, cocos2d::CCNode* icon, cocos2d::CCNode* label,
                                              float room = 0, float y = 0);
    static constexpr float kCaptionGap = 8.f;
};
