#pragma once

#include "cocostudio/gui/Widget.h"

namespace cocos2d::extension {

typedef enum {
    LoadingBarTypeLeft,  // fills from the left edge
    LoadingBarTypeRight, // fills from the right edge
} LoadingBarType;

// A bar image shown up to a percentage (0-100) of its width. A plain sprite shows that
// part of its texture; a Scale9 bar stretches to that part of the widget's width.
class LoadingBar : public Widget {
public:
    static LoadingBar* create();
    static CCObject* createInstance();

    void setDirection(LoadingBarType direction);
    LoadingBarType getDirection() const { return m_eBarType; }
    void loadTexture(const char* texture, TextureResType texType = UI_TEX_TYPE_LOCAL);
    void setPercent(int percent);
    int getPercent() const { return m_nPercent; }
    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return m_bScale9Enabled; }
    void setCapInsets(const CCRect& capInsets);
    const CCRect& getCapInsets() const { return m_capInsets; }

    void ignoreContentAdaptWithSize(bool ignore) override;
    CCNode* getVirtualRenderer() override { return m_pBarRenderer; }
    std::string getDescription() const override { return "LoadingBar"; }

protected:
    void onSizeChanged() override;
    void refreshBar();

    LoadingBarType m_eBarType = LoadingBarTypeLeft;
    int m_nPercent = 100;
    CCNode* m_pBarRenderer = nullptr;
    std::string m_strTextureFile;
    TextureResType m_eRenderBarTexType = UI_TEX_TYPE_LOCAL;
    // The full texture rect of a sprite bar, cut by the percentage.
    CCRect m_fullTextureRect;
    bool m_bRectRotated = false;
    bool m_bScale9Enabled = false;
    bool m_bPrevIgnoreSize = true;
    CCRect m_capInsets;
};

typedef LoadingBar UILoadingBar;

} // namespace cocos2d::extension
