#pragma once

#include "core/PKBaseButton.h"

class PKSprite;

// A check box: a background (tag 10, both faces) and a check mark (tag 11) that pops in or
// out at every click. A click gives one click sound (at the press) and one callback (at the
// release, after the state flipped); users set the first state with setChecked.
class PKCheckBox : public PKBaseButton {
public:
    enum { kTagBackground = 10, kTagCheckMark = 11 };

    // Each image is a file or, when there is no such file (background) / when the frame
    // cache has the name (check mark), a sprite frame. Null when either is missing.
    static PKCheckBox* create(const char* background, const char* check);
    static PKCheckBox* create(const char* background, const char* check, cocos2d::CCObject* target,
                              cocos2d::SEL_MenuHandler callback);

    void setChecked(bool checked);
    bool isChecked() const { return m_bChecked; }
    PKSprite* getCheckMark() const { return m_pCheckMark; }

    void onPressed() override;
    void onReleased() override;
    void setTouchEnabled(bool enabled) override;

protected:
    PKCheckBox(cocos2d::CCObject* target, cocos2d::SEL_MenuHandler callback);
    bool initWithImages(const char* background, const char* check);

    bool m_bChecked = false;
    PKSprite* m_pCheckMark = nullptr;
    // The check box calls its target itself, at the release; the base click stays silent.
    cocos2d::CCWeakRef m_checkTarget;
    cocos2d::SEL_MenuHandler m_pCheckCallback = nullptr;
};
