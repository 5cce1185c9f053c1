#pragma once

#include "cocostudio/gui/Widget.h"

namespace cocos2d {
class CCLabelTTF;
}

namespace cocos2d::extension {

// A button with normal, pressed and disabled images (each from a file or a sprite frame,
// optionally Scale9) and a text title centred on it. It takes touches by default. While
// pressed the pressed image shows (the normal one when there is none), optionally with a
// small zoom; a disabled button (setBright(false) or setEnabled(false)) shows its disabled
// image, or the normal one when there is none.
class Button : public Widget {
public:
    static Button* create();
    static CCObject* createInstance();
    bool init() override;

    void loadTextures(const char* normal, const char* selected, const char* disabled,
                      TextureResType texType = UI_TEX_TYPE_LOCAL);
    void loadTextureNormal(const char* normal, TextureResType texType = UI_TEX_TYPE_LOCAL);
    void loadTexturePressed(const char* selected, TextureResType texType = UI_TEX_TYPE_LOCAL);
    void loadTextureDisabled(const char* disabled, TextureResType texType = UI_TEX_TYPE_LOCAL);
    void setCapInsets(const CCRect& capInsets);
    void setCapInsetsNormalRenderer(const CCRect& capInsets);
    void setCapInsetsPressedRenderer(const CCRect& capInsets);
    void setCapInsetsDisabledRenderer(const CCRect& capInsets);
    virtual void setScale9Enabled(bool able);
    bool isScale9Enabled() const { return m_bScale9Enabled; }
    void setPressedActionEnabled(bool enabled) { m_bPressedActionEnabled = enabled; }

    void setTitleText(const std::string& text);
    const std::string& getTitleText() const { return m_strTitleText; }
    void setTitleColor(const ccColor3B& color);
    const ccColor3B& getTitleColor() const { return m_titleColor; }
    void setTitleFontSize(float size);
    float getTitleFontSize() const { return m_fTitleFontSize; }
    void setTitleFontName(const char* fontName);
    const char* getTitleFontName() const { return m_strTitleFontName.c_str(); }
    CCLabelTTF* getTitleRenderer() { return m_pTitleRenderer; }

    void ignoreContentAdaptWithSize(bool ignore) override;
    void setFlipX(bool flipX) override;
    void setFlipY(bool flipY) override;
    CCNode* getVirtualRenderer() override;
    std::string getDescription() const override { return "Button"; }

protected:
    enum State { kNormal, kPressed, kDisabled, kStateCount };

    void initRenderer() override;
    void loadState(State state, const char* file, TextureResType type);
    void onSizeChanged() override;
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override;
    void showState(State state);

    CCNode* m_pRenderers[kStateCount] = {nullptr, nullptr, nullptr};
    CCSize m_stateTextureSizes[kStateCount];
    std::string m_strFiles[kStateCount];
    TextureResType m_eTexTypes[kStateCount] = {UI_TEX_TYPE_LOCAL, UI_TEX_TYPE_LOCAL, UI_TEX_TYPE_LOCAL};
    CCRect m_capInsets[kStateCount];
    CCLabelTTF* m_pTitleRenderer = nullptr;
    std::string m_strTitleText;
    ccColor3B m_titleColor = {255, 255, 255};
    float m_fTitleFontSize = 12.f;
    std::string m_strTitleFontName;
    bool m_bScale9Enabled = false;
    bool m_bPrevIgnoreSize = true;
    bool m_bPressedActionEnabled = false;
};

typedef Button UIButton;

} // namespace cocos2d::extension
