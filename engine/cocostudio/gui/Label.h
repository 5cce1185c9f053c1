#pragma once

#include "cocostudio/gui/Widget.h"

namespace cocos2d {
class CCLabelTTF;
}

namespace cocos2d::extension {

// A TTF text widget. Its size follows the text (or the text area, when one is set); a
// label that does not ignore its size is stretched to it. With touch scaling on, the text
// grows while pressed.
class Label : public Widget {
public:
    static Label* create();
    static CCObject* createInstance();

    void setText(const std::string& text);
    const char* getStringValue();
    int getStringLength();
    void setFontSize(int size);
    int getFontSize() const { return m_nFontSize; }
    void setFontName(const std::string& name);
    const char* getFontName() const { return m_strFontName.c_str(); }
    void setTouchScaleChangeEnabled(bool enabled) { m_bTouchScaleChangeEnabled = enabled; }
    bool isTouchScaleChangeEnabled() const { return m_bTouchScaleChangeEnabled; }
    // Wraps and aligns the text inside this box (zero: follow the text).
    void setTextAreaSize(const CCSize& size);
    void setTextHorizontalAlignment(CCTextAlignment alignment);
    void setTextVerticalAlignment(CCVerticalTextAlignment alignment);
    CCLabelTTF* getLabelRenderer() { return m_pLabelRenderer; }

    void setFlipX(bool flipX) override;
    void setFlipY(bool flipY) override;
    CCNode* getVirtualRenderer() override;
    std::string getDescription() const override { return "Label"; }

protected:
    void initRenderer() override;
    void onSizeChanged() override;
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void textChanged();

    CCLabelTTF* m_pLabelRenderer = nullptr;
    int m_nFontSize = 10;
    std::string m_strFontName;
    bool m_bTouchScaleChangeEnabled = false;
    float m_fPressedScaleOffset = 0.5f;
};

typedef Label UILabel;

} // namespace cocos2d::extension
