#pragma once

#include "cocostudio/gui/Widget.h"

namespace cocos2d {
class CCLabelTTF;
}

namespace cocos2d::extension {

typedef enum {
    TEXTFIELD_EVENT_ATTACH_WITH_IME,
    TEXTFIELD_EVENT_DETACH_WITH_IME,
    TEXTFIELD_EVENT_INSERT_TEXT,
    TEXTFIELD_EVENT_DELETE_BACKWARD,
} TextFiledEventType;

typedef void (CCObject::*SEL_TextFieldEvent)(CCObject*, TextFiledEventType);
#define textfieldeventselector(_SELECTOR) (::cocos2d::extension::SEL_TextFieldEvent)(&_SELECTOR)

// A one-line text entry. The engine has no on-screen keyboard: a touch released on the
// field "attaches" it (reported to the listener) and text arrives through insertText and
// deleteBackward, which a keyboard source or a test calls. The place holder shows while
// the text is empty; with a password style each character shows as the style text; with
// a maximum length longer input is cut (in characters).
class TextField : public Widget {
public:
    static TextField* create();
    static CCObject* createInstance();
    bool init() override;

    void setText(const std::string& text);
    const char* getStringValue() const { return m_strText.c_str(); }
    void setPlaceHolder(const std::string& value);
    const char* getPlaceHolder() const { return m_strPlaceHolder.c_str(); }
    void setFontSize(int size);
    void setFontName(const std::string& name);
    void setTouchSize(const CCSize& size);
    const CCSize& getTouchSize() const { return m_touchSize; }
    bool hitTest(const CCPoint& pt) override;
    void setMaxLengthEnabled(bool enable);
    bool isMaxLengthEnabled() const { return m_bMaxLengthEnabled; }
    void setMaxLength(int length);
    int getMaxLength() const { return m_nMaxLength; }
    void setPasswordEnabled(bool enable);
    bool isPasswordEnabled() const { return m_bPasswordEnabled; }
    void setPasswordStyleText(const char* styleText);
    void setTextAreaSize(const CCSize& size);
    void setTextHorizontalAlignment(CCTextAlignment alignment);
    void setTextVerticalAlignment(CCVerticalTextAlignment alignment);

    void attachWithIME();
    void didNotSelectSelf();
    bool isAttached() const { return m_bAttached; }
    void insertText(const char* text);
    void deleteBackward();
    // Not retained: the target must outlive the field's use.
    void addEventListenerTextField(CCObject* target, SEL_TextFieldEvent selector);

    CCNode* getVirtualRenderer() override;
    std::string getDescription() const override { return "TextField"; }

protected:
    void initRenderer() override;
    void onSizeChanged() override;
    void releaseUpEvent() override;
    void refreshLabel();
    void event(TextFiledEventType type);

    CCLabelTTF* m_pTextFieldRenderer = nullptr;
    std::string m_strText;
    std::string m_strPlaceHolder;
    std::string m_strPasswordStyleText = "*";
    CCSize m_touchSize;
    bool m_bUseTouchArea = false;
    bool m_bMaxLengthEnabled = false;
    int m_nMaxLength = 0;
    bool m_bPasswordEnabled = false;
    bool m_bAttached = false;
    CCObject* m_pTextFieldEventListener = nullptr;
    SEL_TextFieldEvent m_pfnTextFieldEventSelector = nullptr;
};

typedef TextField UITextField;

} // namespace cocos2d::extension
