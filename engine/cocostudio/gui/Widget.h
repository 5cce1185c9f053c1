#pragma once

#include <string>

#include "base/CCArray.h"
#include "cocostudio/gui/LayoutParameter.h"
#include "nodes/CCNodeRGBA.h"

namespace cocos2d {
class CCTouch;
class CCEvent;
} // namespace cocos2d

namespace cocos2d::extension {

typedef enum {
    BRIGHT_NONE = -1,
    BRIGHT_NORMAL,
    BRIGHT_HIGHLIGHT,
} BrightStyle;

typedef enum {
    WidgetTypeWidget,    // plain widgets: default anchor (0.5, 0.5)
    WidgetTypeContainer, // layouts and their kinds: default anchor (0, 0)
} WidgetType;

typedef enum {
    UI_TEX_TYPE_LOCAL, // an image file
    UI_TEX_TYPE_PLIST, // a sprite-frame name
} TextureResType;

typedef enum {
    TOUCH_EVENT_BEGAN,
    TOUCH_EVENT_MOVED,
    TOUCH_EVENT_ENDED,
    TOUCH_EVENT_CANCELED,
} TouchEventType;

typedef enum {
    SIZE_ABSOLUTE,
    SIZE_PERCENT,
} SizeType;

typedef enum {
    POSITION_ABSOLUTE,
    POSITION_PERCENT,
} PositionType;

typedef void (CCObject::*SEL_TouchEvent)(CCObject*, TouchEventType);
#define toucheventselector(_SELECTOR) (::cocos2d::extension::SEL_TouchEvent)(&_SELECTOR)

class Layout;

// Base of every UI-editor widget. A widget is an ordinary scene-graph node with colour and
// opacity (both cascade to its children), so it can be taken out of its tree and added
// under any node and keeps drawing.
//
// Size: the widget's size is also its node content size, so anchor, bounding box and hit
// test all follow it. With "ignore size" (the default for plain widgets) the size follows
// the widget's texture or text; otherwise it is the size set by setSize, and textures are
// stretched to it. Sizes and positions can be given in percent of the parent widget's size;
// they follow the parent while the widget sits under a widget.
//
// The images and labels that draw a widget are internal "protected" children: they are
// drawn first, below the widget's own children, and never show up in getChildren,
// getChildByTag or removeAllChildren, which only see what was added with addChild.
//
// Touch: a TouchGroup hands touches to widgets by hit test; a widget that is touch-enabled,
// enabled and hit receives began/moved/ended (or cancelled when released outside) and
// reports them to its touch event listener.
class Widget : public CCNodeRGBA {
public:
    Widget();
    ~Widget() override;

    static Widget* create();
    static CCObject* createInstance();
    bool init() override;

    // Enabled widgets take touches; setEnabled also switches the bright (normal/disabled) look.
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return m_bEnabled; }
    void setBright(bool bright);
    bool isBright() const { return m_bBright; }
    void setBrightStyle(BrightStyle style);
    BrightStyle getBrightStyle() const { return m_eBrightStyle; }
    virtual void setTouchEnabled(bool enabled) { m_bTouchEnabled = enabled; }
    bool isTouchEnabled() const { return m_bTouchEnabled; }
    bool isFocused() const { return m_bFocus; }
    void setFocused(bool focused);
    // A widget that passes touches lets the widgets below it see the touch as well.
    void setTouchPassedEnabled(bool passed) { m_bTouchPassedEnabled = passed; }
    bool isTouchPassedEnabled() const { return m_bTouchPassedEnabled; }

    // Edges in the parent's space (unscaled size around the anchor).
    float getLeftInParent();
    float getBottomInParent();
    float getRightInParent();
    float getTopInParent();

    // Children.
    void addChild(CCNode* child) override;
    void addChild(CCNode* child, int zOrder) override;
    void addChild(CCNode* child, int zOrder, int tag) override;
    void removeChild(CCNode* child, bool cleanup) override;
    using CCNode::removeChild;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    using CCNode::removeAllChildren;
    // Overrides CCNode::getChildByTag so containers that keep their children elsewhere
    // (scroll and list views) are searched where the children are.
    virtual CCNode* getChildByTag(int tag);
    // A direct widget child with that name, or null.
    Widget* getChildByName(const char* name);
    // The parent when it is a widget.
    Widget* getWidgetParent();

    // Non-widget nodes, as the editor runtime names them; they are ordinary children.
    void addNode(CCNode* node) { addChild(node); }
    void addNode(CCNode* node, int zOrder) { addChild(node, zOrder); }
    void addNode(CCNode* node, int zOrder, int tag) { addChild(node, zOrder, tag); }
    CCNode* getNodeByTag(int tag);
    // Autoreleased array of the children that are not widgets.
    CCArray* getNodes();
    void removeNode(CCNode* node) { removeChild(node, true); }
    void removeNodeByTag(int tag);
    void removeAllNodes();

    // Internal drawing nodes (images, labels): drawn below the children, in their z order.
    void addProtectedChild(CCNode* child, int zOrder = 0, int tag = -1);
    void removeProtectedChild(CCNode* child, bool cleanup = true);
    void removeAllProtectedChildren();
    CCArray* getProtectedChildren() { return m_pProtectedChildren; }

    // Node overrides.
    void setPosition(const CCPoint& pos) override;
    using CCNode::setPosition;
    void onEnter() override;
    void onExit() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void cleanup() override;
    void visit() override;
    void updateDisplayedColor(const ccColor3B& parentColor) override;
    void updateDisplayedOpacity(GLubyte parentOpacity) override;
    void setAnchorPoint(const CCPoint& anchor) override;

    // Position and size, absolute or in percent of the parent widget.
    void setPositionPercent(const CCPoint& percent);
    const CCPoint& getPositionPercent() const { return m_positionPercent; }
    void setPositionType(PositionType type) { m_ePositionType = type; }
    PositionType getPositionType() const { return m_ePositionType; }
    virtual void setSize(const CCSize& size);
    const CCSize& getSize() const { return m_size; }
    const CCSize& getCustomSize() const { return m_customSize; }
    virtual void setSizePercent(const CCPoint& percent);
    const CCPoint& getSizePercent() const { return m_sizePercent; }
    void setSizeType(SizeType type) { m_eSizeType = type; }
    SizeType getSizeType() const { return m_eSizeType; }
    // true: the size follows the texture or text; false: the size set by setSize.
    virtual void ignoreContentAdaptWithSize(bool ignore);
    bool isIgnoreContentAdaptWithSize() const { return m_bIgnoreSize; }
    // Applies percent size and position against the parent widget's size.
    void updateSizeAndPosition();
    void updateSizeAndPosition(const CCSize& parentSize);

    virtual void setFlipX(bool flipX);
    bool isFlipX() const { return m_bFlipX; }
    virtual void setFlipY(bool flipY);
    bool isFlipY() const { return m_bFlipY; }

    void setName(const char* name) { m_strName = name ? name : ""; }
    const char* getName() const { return m_strName.c_str(); }
    WidgetType getWidgetType() const { return m_eWidgetType; }
    virtual std::string getDescription() const { return "Widget"; }
    void setActionTag(int tag) { m_nActionTag = tag; }
    int getActionTag() const { return m_nActionTag; }

    void setLayoutParameter(LayoutParameter* parameter);
    LayoutParameter* getLayoutParameter(LayoutParameterType type);

    // World point (GL space) inside the widget's rectangle.
    virtual bool hitTest(const CCPoint& pt);
    // False when a clipping ancestor layout cuts the point away.
    bool clippingParentAreaContainPoint(const CCPoint& pt);
    CCPoint getWorldPosition();
    // The main image or label node, or null.
    virtual CCNode* getVirtualRenderer() { return nullptr; }

    // Touch events, as sent by a TouchGroup (or forwarded by hand).
    virtual bool onTouchBegan(CCTouch* touch, CCEvent* event);
    virtual void onTouchMoved(CCTouch* touch, CCEvent* event);
    virtual void onTouchEnded(CCTouch* touch, CCEvent* event);
    virtual void onTouchCancelled(CCTouch* touch, CCEvent* event);
    bool isHitted() const { return m_bHitted; }
    const CCPoint& getTouchStartPos() const { return m_touchStartPos; }
    const CCPoint& getTouchMovePos() const { return m_touchMovePos; }
    const CCPoint& getTouchEndPos() const { return m_touchEndPos; }
    // Not retained, as in the editor runtime: the target must outlive the widget's use.
    void addTouchEventListener(CCObject* target, SEL_TouchEvent selector);
    // Told when a child handles a touch (0 began, 1 moved, 2 ended, 3 cancelled).
    virtual void checkChildInfo(int handleState, Widget* sender, const CCPoint& touchPoint);

protected:
    // Hooks for the kinds of widget.
    virtual void initRenderer() {}
    virtual void onSizeChanged();
    virtual const CCSize& getVirtualRendererSize() const { return m_textureSize; }
    virtual void onPressStateChangedToNormal() {}
    virtual void onPressStateChangedToPressed() {}
    virtual void onPressStateChangedToDisabled() {}
    virtual void pushDownEvent();
    virtual void moveEvent();
    virtual void releaseUpEvent();
    virtual void cancelUpEvent();
    // Called by the kinds of widget after a texture or text changed size.
    void updateContentSizeWithTextureSize(const CCSize& size);
    void sortProtectedChildren();
    // The protected children are drawn first (visit).
    bool drawsChildFirst(const CCNode* child) const override;

    bool m_bEnabled = true;
    bool m_bBright = true;
    bool m_bTouchEnabled = false;
    bool m_bTouchPassedEnabled = false;
    bool m_bFocus = false;
    bool m_bHitted = false;
    bool m_bIgnoreSize = false;
    bool m_bFlipX = false;
    bool m_bFlipY = false;
    bool m_bProtectedReorderDirty = false;
    BrightStyle m_eBrightStyle = BRIGHT_NONE;
    WidgetType m_eWidgetType = WidgetTypeWidget;
    SizeType m_eSizeType = SIZE_ABSOLUTE;
    PositionType m_ePositionType = POSITION_ABSOLUTE;
    CCSize m_size;
    CCSize m_customSize;
    // Size of the texture or text that "ignore size" follows.
    CCSize m_textureSize;
    CCPoint m_sizePercent;
    CCPoint m_positionPercent;
    CCPoint m_touchStartPos;
    CCPoint m_touchMovePos;
    CCPoint m_touchEndPos;
    std::string m_strName;
    int m_nActionTag = 0;
    CCObject* m_pTouchEventListener = nullptr;
    SEL_TouchEvent m_pfnTouchEventSelector = nullptr;
    CCArray* m_pProtectedChildren = nullptr;
    LayoutParameter* m_pLayoutParameters[3] = {nullptr, nullptr, nullptr};
};

typedef Widget UIWidget;

} // namespace cocos2d::extension

namespace cocos2d {
// The widgets' namespace under its later name, so cocos2d::ui::Button and
// cocos2d::extension::Button are the same class.
namespace ui = extension;
} // namespace cocos2d
