#pragma once

#include "cocostudio/gui/Layout.h"

namespace cocos2d::extension {

typedef enum {
    SCROLLVIEW_DIR_NONE,
    SCROLLVIEW_DIR_VERTICAL,
    SCROLLVIEW_DIR_HORIZONTAL,
    SCROLLVIEW_DIR_BOTH,
} SCROLLVIEW_DIR;

typedef enum {
    SCROLLVIEW_EVENT_SCROLL_TO_TOP,
    SCROLLVIEW_EVENT_SCROLL_TO_BOTTOM,
    SCROLLVIEW_EVENT_SCROLL_TO_LEFT,
    SCROLLVIEW_EVENT_SCROLL_TO_RIGHT,
    SCROLLVIEW_EVENT_SCROLLING,
    SCROLLVIEW_EVENT_BOUNCE_TOP,
    SCROLLVIEW_EVENT_BOUNCE_BOTTOM,
    SCROLLVIEW_EVENT_BOUNCE_LEFT,
    SCROLLVIEW_EVENT_BOUNCE_RIGHT,
} ScrollviewEventType;

typedef void (CCObject::*SEL_ScrollViewEvent)(CCObject*, ScrollviewEventType);
#define scrollvieweventselector(_SELECTOR) (::cocos2d::extension::SEL_ScrollViewEvent)(&_SELECTOR)

// The editor's scroll view: a clipping panel showing a window of a larger inner container
// that holds the children (addChild, getChildren, getChildByTag and removeChild all work on
// the inner container). The inner container is at least as large as the view; a new one
// starts with its top edge at the view's top. Dragging (on the view or on any widget in
// it, which then loses its press) moves the container within its limits; with bounce the
// container may be pulled past them and springs back. scrollTo* moves over time, jumpTo*
// at once.
class ScrollView : public Layout {
public:
    ScrollView();
    ~ScrollView() override;

    static ScrollView* create();
    static CCObject* createInstance();
    bool init() override;

    void setDirection(SCROLLVIEW_DIR dir) { m_eDirection = dir; }
    SCROLLVIEW_DIR getDirection() const { return m_eDirection; }
    Layout* getInnerContainer() { return m_pInnerContainer; }
    void setInnerContainerSize(const CCSize& size);
    const CCSize& getInnerContainerSize() const;
    void setBounceEnabled(bool enabled) { m_bBounceEnabled = enabled; }
    bool isBounceEnabled() const { return m_bBounceEnabled; }
    void setInertiaScrollEnabled(bool enabled) { m_bInertiaScrollEnabled = enabled; }
    bool isInertiaScrollEnabled() const { return m_bInertiaScrollEnabled; }
    // Not retained: the target must outlive the view's use.
    void addEventListenerScrollView(CCObject* target, SEL_ScrollViewEvent selector);

    void scrollToBottom(float time, bool attenuated);
    void scrollToTop(float time, bool attenuated);
    void scrollToLeft(float time, bool attenuated);
    void scrollToRight(float time, bool attenuated);
    void scrollToTopLeft(float time, bool attenuated);
    void scrollToTopRight(float time, bool attenuated);
    void scrollToBottomLeft(float time, bool attenuated);
    void scrollToBottomRight(float time, bool attenuated);
    void scrollToPercentVertical(float percent, float time, bool attenuated);
    void scrollToPercentHorizontal(float percent, float time, bool attenuated);
    void scrollToPercentBothDirection(const CCPoint& percent, float time, bool attenuated);
    void jumpToBottom();
    void jumpToTop();
    void jumpToLeft();
    void jumpToRight();
    void jumpToTopLeft();
    void jumpToTopRight();
    void jumpToBottomLeft();
    void jumpToBottomRight();
    void jumpToPercentVertical(float percent);
    void jumpToPercentHorizontal(float percent);
    void jumpToPercentBothDirection(const CCPoint& percent);

    // Children live in the inner container.
    void addChild(CCNode* child) override;
    void addChild(CCNode* child, int zOrder) override;
    void addChild(CCNode* child, int zOrder, int tag) override;
    void removeChild(CCNode* child, bool cleanup) override;
    using Layout::removeChild;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    using Layout::removeAllChildren;
    CCArray* getChildren() override;
    unsigned int getChildrenCount() const;
    CCNode* getChildByTag(int tag) override;
    void removeChildByTag(int tag, bool cleanup) override;
    using Layout::removeChildByTag;

    void setLayoutType(LayoutType type) override;
    LayoutType getLayoutType() const override;
    void doLayout() override;

    bool onTouchBegan(CCTouch* touch, CCEvent* event) override;
    void onTouchMoved(CCTouch* touch, CCEvent* event) override;
    void onTouchEnded(CCTouch* touch, CCEvent* event) override;
    void onTouchCancelled(CCTouch* touch, CCEvent* event) override;
    void checkChildInfo(int handleState, Widget* sender, const CCPoint& touchPoint) override;
    void update(float dt) override;
    void onEnter() override;
    std::string getDescription() const override { return "ScrollView"; }

protected:
    void onSizeChanged() override;
    // Inner container position limits (bottom-left corner in the view's space).
    CCPoint minPosition() const;
    CCPoint maxPosition() const { return CCPointZero; }
    void moveInnerContainer(const CCPoint& delta, bool allowOverscroll);
    void startAutoScroll(const CCPoint& target, float time, bool attenuated);
    void handlePressLogic(const CCPoint& touchPoint);
    void handleMoveLogic(const CCPoint& touchPoint);
    void handleReleaseLogic(const CCPoint& touchPoint);
    void scrollEvent(ScrollviewEventType type);
    bool isOutOfBounds() const;

    Layout* m_pInnerContainer = nullptr;
    SCROLLVIEW_DIR m_eDirection = SCROLLVIEW_DIR_VERTICAL;
    bool m_bBounceEnabled = false;
    bool m_bInertiaScrollEnabled = true;

    // Drag state.
    bool m_bDragging = false;
    bool m_bDragStarted = false;
    CCPoint m_touchBeganPoint;
    CCPoint m_lastTouchPoint;
    CCPoint m_velocity;

    // Timed scrolls and spring-back.
    bool m_bAutoScroll = false;
    CCPoint m_autoScrollStart;
    CCPoint m_autoScrollTarget;
    float m_fAutoScrollDuration = 0.f;
    float m_fAutoScrollElapsed = 0.f;
    bool m_bAutoScrollAttenuated = false;

    CCObject* m_pScrollViewEventListener = nullptr;
    SEL_ScrollViewEvent m_pfnScrollViewEventSelector = nullptr;
};

typedef ScrollView UIScrollView;

} // namespace cocos2d::extension
