#pragma once

namespace cocos2d {
class CCLabelTTF;
class CCNode;
}

// Keeps text on what it stands on: long words of some languages push captions off their
// buttons, plates and ribbons.
class PKLabelFit {
public:
    // Shrinks the label (both axes alike) so that it is at most `width` wide as shown; a label
    // that fits keeps its scale.
    static void fitWidth(cocos2d::CCLabelTTF* label, float width);

    // A text label centred on a button's face (the first child of `content`) takes at most
    // kCaptionShare of the face's width; other nodes and labels placed off the centre (icon and
    // amount pairs) are left as they are.
    static void fitCaption(cocos2d::CCNode* content, cocos2d::CCNode* node);
    static constexpr float kCaptionShare = 0.86f;
};
