#pragma once

#include "cocostudio/gui/Widget.h"

namespace cocos2d::extension {

// An image from a file or a sprite frame. With Scale9 on, the image stretches to the
// widget's size by its cap insets (and the size no longer follows the texture); without
// it a widget that does not ignore its size scales the image to fit.
class ImageView : public Widget {
public:
    static ImageView* create();
    static CCObject* createInstance();

    void loadTexture(const char* fileName, TextureResType texType = UI_TEX_TYPE_LOCAL);
    // Shows only this part of the texture (sprites only).
    void setTextureRect(const CCRect& rect);
    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return m_bScale9Enabled; }
    void setCapInsets(const CCRect& capInsets);
    const CCRect& getCapInsets() const { return m_capInsets; }
    const char* getTextureFile() const { return m_strTextureFile.c_str(); }

    void ignoreContentAdaptWithSize(bool ignore) override;
    void setFlipX(bool flipX) override;
    void setFlipY(bool flipY) override;
    CCNode* getVirtualRenderer() override { return m_pImageRenderer; }
    std::string getDescription() const override { return "ImageView"; }

protected:
    void onSizeChanged() override;

    CCNode* m_pImageRenderer = nullptr;
    std::string m_strTextureFile;
    TextureResType m_eImageTexType = UI_TEX_TYPE_LOCAL;
    bool m_bScale9Enabled = false;
    bool m_bPrevIgnoreSize = true;
    CCRect m_capInsets;
};

typedef ImageView UIImageView;

} // namespace cocos2d::extension
