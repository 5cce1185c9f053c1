#pragma once

#include "core/PKBaseButton.h"

// The settings dialog's on/off switch: an "on" sprite (tag 1) and an "off" sprite (tag 2),
// the visible one being both faces; the state flips at every release.
class PKAudioButton : public PKBaseButton {
public:
    enum { kTagOn = 1, kTagOff = 2 };

    // Sprite frames; null when either is missing.
    static PKAudioButton* create(const char* onFrame, const char* offFrame, bool on, cocos2d::CCObject* target,
                                 cocos2d::SEL_MenuHandler callback);

    bool isOn() const { return m_bOn; }

    void onReleased() override;
    void setTouchEnabled(bool enabled) override;

protected:
    PKAudioButton(cocos2d::CCObject* target, cocos2d::SEL_MenuHandler callback) : PKBaseButton(target, callback) {}
    bool initWithFrames(const char* onFrame, const char* offFrame, bool on);

    bool m_bOn = true;
};
