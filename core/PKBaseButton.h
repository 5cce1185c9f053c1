#pragma once

#include <string>

#include "base/CCWeakRef.h"
#include "core/PKDisplayNode.h"

namespace cocos2d {
class CCLabelBMFont;
} // namespace cocos2d

// A button: a display node with a normal and a pressed face (the same node when it has
// one), an optional bitmap-font label and text label node, press feedback and a click
// callback. A PKButtonLayer under it finds it under a touch and drives press, release and
// click.
//
// The click target is not retained; once it is deleted clicks no longer reach it.
class PKBaseButton : public PKDisplayNode {
public:
    virtual void setLabelScale(float scale);
    virtual void setLabelFntFile(const char* fntFile);
    // Creates the bitmap-font label on first use (wrapping without spaces, z-order 1).
    virtual void setLabel(const char* text, const char* fntFile, float scale);
    // Any label node (CCLabelProtocol for the string calls); replaces the previous one.
    virtual void setLabelNode(cocos2d::CCNode* node, float scale);
    virtual cocos2d::CCNode* getLabelNode();
    virtual void setLabelString(const char* text);
    // Feedback while enabled: a one-face button scales its content (0.9 pressed), a
    // two-face button swaps faces.
    virtual void onPressed();
    virtual void onReleased();
    // With a target: the click sound, then the callback with the button.
    virtual void onClicked();
    // Whether a button layer may pick the button.
    virtual void setTouchEnabled(bool enabled) = 0;
    virtual bool isTouchEnabled();
    // Whether press and release show feedback (clicks happen either way).
    virtual void setEnabled(bool enabled);
    virtual bool isEnabled();

    bool init() override;

    // Moves the bitmap-font label when there is one.
    void setLabelPosition(const cocos2d::CCPoint& position);

    cocos2d::CCNode* getNormalFace() const { return m_pNormalFace; }
    cocos2d::CCNode* getPressedFace() const { return m_pPressedFace; }
    cocos2d::CCLabelBMFont* getLabel() const { return m_pLabel; }
    const std::string& getLabelText() const { return m_sLabelText; }
    const std::string& getLabelFntFile() const { return m_sLabelFntFile; }
    float getLabelScale() const { return m_fLabelScale; }
    cocos2d::CCObject* getTarget() const { return m_target.get(); }
    void setTarget(cocos2d::CCObject* target, cocos2d::SEL_MenuHandler callback);
    // A number the owner keeps with the button (a barrier button holds its barrier level).
    int getUserValue() const { return m_userValue; }
    void setUserValue(int value) { m_userValue = value; }

    // Press feedback of a one-face button.
    static constexpr float kPressedScale = 0.9f;
    static constexpr float kPressDuration = 0.8f;

protected:
    PKBaseButton(cocos2d::CCObject* target, cocos2d::SEL_MenuHandler callback);

    // Faces are children of the content node.
    cocos2d::CCNode* m_pNormalFace = nullptr;
    cocos2d::CCNode* m_pPressedFace = nullptr;
    cocos2d::CCLabelBMFont* m_pLabel = nullptr;
    std::string m_sLabelText;
    std::string m_sLabelFntFile;
    float m_fLabelScale = 1.0f;
    cocos2d::CCNode* m_pLabelNode = nullptr;
    cocos2d::CCWeakRef m_target;
    cocos2d::SEL_MenuHandler m_pCallback = nullptr;
    bool m_bTouchEnabled = true;
    bool m_bEnabled = true;
    int m_userValue = 0;
};
