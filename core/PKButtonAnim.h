#pragma once

#include "core/PKBaseButton.h"

// A button whose one face is an armature (its file loaded beforehand) playing movement 0.
class PKButtonAnim : public PKBaseButton {
public:
    // Null when the armature cannot be made.
    static PKButtonAnim* create(const char* armatureName, cocos2d::CCObject* target,
                                cocos2d::SEL_MenuHandler callback);

    void playAnimation(int index);
    void setTouchEnabled(bool enabled) override;

protected:
    PKButtonAnim(cocos2d::CCObject* target, cocos2d::SEL_MenuHandler callback) : PKBaseButton(target, callback) {}
    bool initWithArmatureName(const char* armatureName);
};
