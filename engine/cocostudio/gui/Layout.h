#pragma once

#include "cocostudio/gui/Widget.h"

namespace cocos2d {
class CCLayerColor;
}

namespace cocos2d::extension {

class GradientColorLayer;

typedef enum {
    LAYOUT_COLOR_NONE,
    LAYOUT_COLOR_SOLID,
    LAYOUT_COLOR_GRADIENT,
} LayoutBackGroundColorType;

typedef enum {
    LAYOUT_ABSOLUTE,
    LAYOUT_LINEAR_VERTICAL,
    LAYOUT_LINEAR_HORIZONTAL,
    LAYOUT_RELATIVE,
} LayoutType;

typedef enum {
    LAYOUT_CLIPPING_STENCIL,
    LAYOUT_CLIPPING_SCISSOR,
} LayoutClippingType;

// The editor's "Panel": a container widget (anchor (0, 0) by default) with an optional
// background colour (solid or gradient) and background image (stretched by cap insets
// when Scale9 is on), optional clipping of its children to its rectangle, and a layout
// type that places the children: absolute (as given), linear vertical or horizontal
// (stacked with margins and gravity) or relative (aligned to the panel or to named
// siblings). Positions from a linear or relative layout are computed when children are
// added, moved or resized, before the next draw, or at once with doLayout().
//
// Clipping always uses the scissor box (the stencil type is accepted and clips the
// same way), so only unrotated panels clip exactly.
class Layout : public Widget {
public:
    Layout();
    ~Layout() override;

    static Layout* create();
    static CCObject* createInstance();
    bool init() override;

    void setBackGroundImage(const char* fileName, TextureResType texType = UI_TEX_TYPE_LOCAL);
    void setBackGroundImageCapInsets(const CCRect& capInsets);
    const CCRect& getBackGroundImageCapInsets() const { return m_backGroundImageCapInsets; }
    void setBackGroundImageScale9Enabled(bool enabled);
    bool isBackGroundImageScale9Enabled() const { return m_bBackGroundScale9Enabled; }
    void removeBackGroundImage();
    const CCSize& getBackGroundImageTextureSize() const { return m_backGroundImageTextureSize; }

    void setBackGroundColorType(LayoutBackGroundColorType type);
    LayoutBackGroundColorType getBackGroundColorType() const { return m_colorType; }
    void setBackGroundColor(const ccColor3B& color);
    const ccColor3B& getBackGroundColor() const { return m_cColor; }
    void setBackGroundColor(const ccColor3B& startColor, const ccColor3B& endColor);
    const ccColor3B& getBackGroundStartColor() const { return m_gStartColor; }
    const ccColor3B& getBackGroundEndColor() const { return m_gEndColor; }
    void setBackGroundColorOpacity(int opacity);
    int getBackGroundColorOpacity() const { return m_nCOpacity; }
    void setBackGroundColorVector(const CCPoint& vector);
    const CCPoint& getBackGroundColorVector() const { return m_alongVector; }

    virtual void setClippingEnabled(bool enabled) { m_bClippingEnabled = enabled; }
    bool isClippingEnabled() const { return m_bClippingEnabled; }
    void setClippingType(LayoutClippingType type) { m_eClippingType = type; }
    LayoutClippingType getClippingType() const { return m_eClippingType; }
    // The panel's rectangle in world space (axis-aligned box of its corners).
    CCRect getClippingRect();

    virtual void setLayoutType(LayoutType type);
    virtual LayoutType getLayoutType() const { return m_eLayoutType; }
    // Marks the children's placement for recomputation before the next draw.
    void requestDoLayout() { m_bDoLayoutDirty = true; }
    // Places the children now according to the layout type.
    virtual void doLayout();

    void addChild(CCNode* child) override;
    void addChild(CCNode* child, int zOrder) override;
    void addChild(CCNode* child, int zOrder, int tag) override;
    void removeChild(CCNode* child, bool cleanup) override;
    using Widget::removeChild;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    using Widget::removeAllChildren;

    void visit() override;
    CCNode* getVirtualRenderer() override { return m_pBackGroundImage; }
    std::string getDescription() const override { return "Layout"; }

protected:
    void onSizeChanged() override;
    const CCSize& getVirtualRendererSize() const override { return m_backGroundImageTextureSize; }
    void addBackGroundColorRenderer();
    void removeBackGroundColorRenderers();
    void fitBackGroundImage();
    void doLinearLayout(bool vertical);
    void doRelativeLayout();

    CCNode* m_pBackGroundImage = nullptr;
    std::string m_strBackGroundImageFileName;
    TextureResType m_eBGImageTexType = UI_TEX_TYPE_LOCAL;
    CCSize m_backGroundImageTextureSize;
    bool m_bBackGroundScale9Enabled = false;
    CCRect m_backGroundImageCapInsets;

    CCLayerColor* m_pColorRender = nullptr;
    GradientColorLayer* m_pGradientRender = nullptr;
    LayoutBackGroundColorType m_colorType = LAYOUT_COLOR_NONE;
    ccColor3B m_cColor = {255, 255, 255};
    ccColor3B m_gStartColor = {255, 255, 255};
    ccColor3B m_gEndColor = {255, 255, 255};
    CCPoint m_alongVector = CCPoint(0.f, -1.f);
    int m_nCOpacity = 255;

    bool m_bClippingEnabled = false;
    LayoutClippingType m_eClippingType = LAYOUT_CLIPPING_STENCIL;
    LayoutType m_eLayoutType = LAYOUT_ABSOLUTE;
    bool m_bDoLayoutDirty = true;
};

typedef Layout UILayout;
typedef Layout UIPanel;

} // namespace cocos2d::extension
