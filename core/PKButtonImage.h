#pragma once

#include "core/PKBaseButton.h"

// An image button: one sprite (scale feedback), a normal and a hidden selected sprite
// (face swap), or an armature.
class PKButtonImage : public PKBaseButton {
public:
    // One face from the sprite-frame cache; null when the frame is missing.
    static PKButtonImage* create(const char* frameName, cocos2d::CCObject* target, cocos2d::SEL_MenuHandler callback);
    // One face from an image file.
    static PKButtonImage* createFromFile(const char* file, cocos2d::CCObject* target,
                                         cocos2d::SEL_MenuHandler callback);
    // The node, at (0, 0), is the one face: an armature, or any display node.
    static PKButtonImage* createFromArmature(cocos2d::CCNode* armature, cocos2d::CCObject* target,
                                             cocos2d::SEL_MenuHandler callback);

    // One face from the sprite-frame cache for `caption` (a label or a row of parts, at the scale
    // it is shown at; the caller puts it on): the picture stretched as a nine-slice when the
    // caption needs more width to keep its size and the padding beside its letters, up to
    // kMostCaptionStretch times the picture's own width. Null when the frame is missing.
    static PKButtonImage* createForCaption(const char* frameName, cocos2d::CCNode* caption, cocos2d::CCObject* target,
                                           cocos2d::SEL_MenuHandler callback);
    static constexpr float kMostCaptionStretch = 1.2f;

    // Sprite frames; equal names give one face.
    bool initFaces(const char* normalFrame, const char* selectedFrame);
    // Replaces the faces by one sprite of the frame.
    void setImage(const char* frameName);

    bool init() override;
    void setTouchEnabled(bool enabled) override;

protected:
    PKButtonImage(cocos2d::CCObject* target, cocos2d::SEL_MenuHandler callback) : PKBaseButton(target, callback) {}

    bool initWithFile(const char* file);
    bool initWithArmature(cocos2d::CCNode* armature);
};
