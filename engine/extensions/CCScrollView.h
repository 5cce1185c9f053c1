#pragma once

#include <vector>

#include "nodes/CCLayer.h"

#ifndef NS_CC_EXT_BEGIN
#define NS_CC_EXT_BEGIN \
    namespace cocos2d { \
    namespace extension {
#define NS_CC_EXT_END \
    }                 \
    }
#define USING_NS_CC_EXT using namespace cocos2d::extension
#endif

namespace cocos2d::extension {

class CCScrollView;

typedef enum {
    kCCScrollViewDirectionNone = -1,
    kCCScrollViewDirectionHorizontal = 0,
    kCCScrollViewDirectionVertical,
    kCCScrollViewDirectionBoth,
} CCScrollViewDirection;

// Told whenever the content moves or zooms (drags, deceleration, bounces, timed scrolls
// — once per frame while those run — and every non-animated setContentOffset).
class CCScrollViewDelegate {
public:
    virtual ~CCScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(CCScrollView* view) = 0;
    virtual void scrollViewDidZoom(CCScrollView* view) = 0;
};

// A window of viewSize onto a larger container node. The content offset is the
// container's position in the view's space: (0, 0) shows the container's bottom-left
// corner at the view's bottom-left, minContainerOffset() its top-right corner at the
// view's top-right.
//
// Touch: a targeted, non-swallowing handler at the layer's touch priority. A drag starts
// once the finger has moved 7 screen pixels along the scrolling direction; on release the
// content keeps moving and slows by a fixed factor every frame (so the same touches give
// the same frames whatever the frame time), may overshoot the limits by a fifth of the
// view when bounceable, and then springs back inside them. The touch handlers are public
// so that layers above can forward touches that began on them; a touch that begins while
// a fling runs stops it.
//
// Clipping (on by default) uses the GL scissor box, computed from the matrices in effect
// while the view is drawn, so it is right on screen, under scaled parents and inside a
// render texture; it is intersected with any scissor already active.
class CCScrollView : public CCLayer {
public:
    CCScrollView();
    ~CCScrollView() override;

    // A 200 x 200 view with its own container.
    static CCScrollView* create();
    // A container of null makes an empty layer as the container.
    static CCScrollView* create(CCSize size, CCNode* container = nullptr);
    bool init() override;
    bool initWithViewSize(CCSize size, CCNode* container = nullptr);

    void registerWithTouchDispatcher() override;
    // Disabling also forgets the touches being tracked.
    void setTouchEnabled(bool e) override;

    // Moves the content. Not animated: at once, clamped to the limits when not bounceable,
    // and the delegate is told. Animated: a short timed scroll (see below).
    void setContentOffset(CCPoint offset, bool animated = false);
    CCPoint getContentOffset();
    // Moves the content in a straight line to offset over dt seconds with a move action,
    // timed as cocos2d-x 2.2 does: the first frame shows the start, the action lands on
    // offset once dt has passed after that frame, and the delegate is told on every frame
    // from the second and on the landing one. A new call replaces a running one; a drag that
    // starts stops it.
    void setContentOffsetInDuration(CCPoint offset, float dt);
    // Stops a timed scroll where it is.
    void stopAnimatedScroll();
    bool isAnimatedScrolling() const { return m_bAnimatingOffset; }

    // Zoom is the container's scale, kept within [min, max] scale (both 1 by default), around
    // the view's centre (or the pinch point).
    void setZoomScale(float s);
    void setZoomScale(float s, bool animated);
    float getZoomScale();
    void setZoomScaleInDuration(float s, float dt);
    void setMinScale(float s) { m_fMinScale = s; }
    void setMaxScale(float s) { m_fMaxScale = s; }
    float getMinScale() const { return m_fMinScale; }
    float getMaxScale() const { return m_fMaxScale; }

    // Offset limits: min = viewSize - content size x zoom, max = (0, 0).
    CCPoint minContainerOffset();
    CCPoint maxContainerOffset();
    // Whether the node (a child of the container) lies at least partly inside the view.
    bool isNodeVisible(CCNode* node);
    // Pause and resume the actions and timers of the container's children.
    void pause(CCObject* sender);
    void resume(CCObject* sender);

    bool isDragging() const { return m_bDragging; }
    bool isTouchMoved() const { return m_bTouchMoved; }
    // Gives up the touches being tracked and stops any deceleration, bounce or timed scroll
    // in progress, leaving the content where it is; later events of those touches are
    // ignored.
    void stopTrackingAndDeceleration();
    bool isDecelerating() const { return m_bDecelerating; }

    bool isBounceable() const { return m_bBounceable; }
    void setBounceable(bool bBounceable) { m_bBounceable = bBounceable; }
    CCSize getViewSize() const { return m_tViewSize; }
    void setViewSize(CCSize size);
    CCNode* getContainer() { return m_pContainer; }
    // Replaces the container; every other child of the view goes with the old one.
    void setContainer(CCNode* pContainer);
    CCScrollViewDirection getDirection() const { return m_eDirection; }
    virtual void setDirection(CCScrollViewDirection eDirection) { m_eDirection = eDirection; }
    CCScrollViewDelegate* getDelegate() { return m_pDelegate; }
    // Not retained.
    void setDelegate(CCScrollViewDelegate* pDelegate) { m_pDelegate = pDelegate; }
    bool isClippingToBounds() const { return m_bClippingToBounds; }
    void setClippingToBounds(bool bClippingToBounds) { m_bClippingToBounds = bClippingToBounds; }

    // The view's rectangle in world space (touches are accepted inside it).
    CCRect getViewRect();

    bool ccTouchBegan(CCTouch* pTouch, CCEvent* pEvent) override;
    void ccTouchMoved(CCTouch* pTouch, CCEvent* pEvent) override;
    void ccTouchEnded(CCTouch* pTouch, CCEvent* pEvent) override;
    void ccTouchCancelled(CCTouch* pTouch, CCEvent* pEvent) override;

    // The content size is the container's.
    void setContentSize(const CCSize& size) override;
    const CCSize& getContentSize() const override;
    // Recomputes the bounce limits (after the container or view size changed).
    void updateInset();

    void onExit() override;
    void visit() override;
    // Drives flings, bounces and timed zooms while they run; a subclass that
    // overrides update must call this one.
    void update(float dt) override;
    // Children go into the container (anchored at their bottom-left corner).
    void addChild(CCNode* child, int zOrder, int tag) override;
    void addChild(CCNode* child, int zOrder) override;
    void addChild(CCNode* child) override;

protected:
    // Moves the content back inside the limits.
    void relocateContainer(bool animated);
    void deaccelerateScrolling(float dt);
    void performedAnimatedScroll(float dt);
    void stoppedAnimatedScroll(CCNode* node);
    void performedAnimatedZoom(float dt);
    void beforeDraw();
    void afterDraw();
    void removeTrackedTouch(CCTouch* touch);
    bool isTracking(CCTouch* touch) const;
    void startDeceleration();
    void stopDeceleration();
    void releaseTouches();
    bool scrollsX() const;
    bool scrollsY() const;
    // Offsets where the content rests on each axis ([lo, hi]); widened by the bounce margin.
    void restRange(CCPoint& lo, CCPoint& hi);
    void bounceRange(CCPoint& lo, CCPoint& hi);

    CCScrollViewDelegate* m_pDelegate = nullptr;
    CCScrollViewDirection m_eDirection = kCCScrollViewDirectionBoth;
    bool m_bDragging = false;
    CCNode* m_pContainer = nullptr; // a child of the view
    bool m_bTouchMoved = false;
    CCPoint m_fMaxInset;
    CCPoint m_fMinInset;
    bool m_bBounceable = true;
    bool m_bClippingToBounds = true;
    CCPoint m_tScrollDistance;
    CCPoint m_tTouchPoint;
    float m_fTouchLength = 0.f;
    std::vector<CCTouch*> m_touches; // retained
    CCSize m_tViewSize;
    float m_fMinScale = 1.f;
    float m_fMaxScale = 1.f;

private:
    bool m_bDecelerating = false;
    bool m_bAnimatingOffset = false;
    bool m_bAnimatingZoom = false;
    float m_zoomFrom = 1.f;
    float m_zoomTo = 1.f;
    float m_zoomDuration = 0.f;
    float m_zoomElapsed = 0.f;
    // Scissor state saved by beforeDraw for afterDraw.
    bool m_bScissorActive = false;
    bool m_bParentScissor = false;
    int m_parentScissorBox[4] = {0, 0, 0, 0};
};

} // namespace cocos2d::extension
