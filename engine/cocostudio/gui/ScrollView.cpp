/*
 * Shows part of a larger inner container by moving the container's bottom-left corner between
 * minPosition() and (0, 0). Child and layout calls are forwarded to the container, so init() must
 * have run before they are used. Touches on the view and those passed on by child widgets share
 * the press, move and release handlers and their drag state. The scroll and jump calls, and
 * releases that spring back or coast, go through startAutoScroll(), which places the container at
 * once or leaves update() to move it frame by frame.
 */
#include "cocostudio/gui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "events/CCTouch.h"

namespace cocos2d::extension {

namespace {
// A drag starts once the finger moved this far (points), so taps on buttons inside stay taps.
constexpr float kDragThreshold = 7.f;
constexpr float kBounceBackTime = 0.3f;
constexpr int kInnerContainerZ = 1;
} // namespace

ScrollView::ScrollView() = default;

ScrollView::~ScrollView() = default;

ScrollView* ScrollView::create()
{
    auto* widget = new ScrollView();
    if (widget->init()) {
        widget->autorelease();
        return widget;
    }
    delete widget;
    return nullptr;
}

CCObject* ScrollView::createInstance() { return create(); }

bool ScrollView::init()
{
    // Made before Layout::init(), so an override reached from there already has a container to
    // work on. The extra retain holds it until addProtectedChild() has taken it.
    m_pInnerContainer = Layout::create();
    if (!m_pInnerContainer) return false;
    m_pInnerContainer->retain();
    if (!Layout::init()) {
        CC_SAFE_RELEASE_NULL(m_pInnerContainer);
        return false;
    }
    // The view's own addChild() forwards to the container and would try to add the container to
    // itself.
    addProtectedChild(m_pInnerContainer, kInnerContainerZ, -1);
    m_pInnerContainer->release();
    setClippingEnabled(true);
    setTouchEnabled(true);
    return true;
}

void ScrollView::onEnter()
{
    Layout::onEnter();
    // cocos2d drops a node's scheduled update on cleanup, so it is requested on each entry. Timed
    // scrolls and spring-backs advance only through update().
    scheduleUpdate();
}

// ---- inner container ----

const CCSize& ScrollView::getInnerContainerSize() const { return m_pInnerContainer->getSize(); }

// The size is raised to at least the view's. As the origin is the bottom-left corner, y must
// change to hold the top: in a view 100 high, a container 200 high at y -100 has its top at 100,
// and growing it to 300 gives y = 100 - 300 = -200.
void ScrollView::setInnerContainerSize(const CCSize& size)
{
    if (!m_pInnerContainer) return;
    CCSize old = m_pInnerContainer->getSize();
    CCSize inner(std::max(size.width, m_size.width), std::max(size.height, m_size.height));
    CCPoint pos = m_pInnerContainer->getPosition();
    // Keep the top edge where it was.
    float top = pos.y + old.height;
    m_pInnerContainer->setSize(inner);
    pos.y = top - inner.height;
    CCPoint lo = minPosition();
    pos.x = std::clamp(pos.x, lo.x, 0.f);
    pos.y = std::clamp(pos.y, lo.y, 0.f);
    m_pInnerContainer->setPosition(pos);
}

// A view that outgrows the container on either axis stretches it and returns to the top-left.
// Otherwise the position is only clamped to the new limits.
void ScrollView::onSizeChanged()
{
    Layout::onSizeChanged();
    if (!m_pInnerContainer) return;
    CCSize inner = m_pInnerContainer->getSize();
    if (inner.width < m_size.width || inner.height < m_size.height) {
        // A new or small container fills the view with its top at the view's top.
        m_pInnerContainer->setSize(CCSize(std::max(inner.width, m_size.width), std::max(inner.height, m_size.height)));
        m_pInnerContainer->setPosition(CCPoint(0.f, m_size.height - m_pInnerContainer->getSize().height));
    } else {
        CCPoint pos = m_pInnerContainer->getPosition();
        CCPoint lo = minPosition();
        m_pInnerContainer->setPosition(CCPoint(std::clamp(pos.x, lo.x, 0.f), std::clamp(pos.y, lo.y, 0.f)));
    }
}

// The position where the container's top-right corner meets the view's: a 100 x 100 view over a
// 100 x 300 container gives (0, -200). The min with 0 keeps this limit from passing the upper one,
// which std::clamp requires in the callers.
CCPoint ScrollView::minPosition() const
{
    const CCSize& inner = m_pInnerContainer->getSize();
    return CCPoint(std::min(0.f, m_size.width - inner.width), std::min(0.f, m_size.height - inner.height));
}

// ---- children ----

void ScrollView::addChild(CCNode* child) { m_pInnerContainer->addChild(child); }

void ScrollView::addChild(CCNode* child, int zOrder) { m_pInnerContainer->addChild(child, zOrder); }

void ScrollView::addChild(CCNode* child, int zOrder, int tag) { m_pInnerContainer->addChild(child, zOrder, tag); }

void ScrollView::removeChild(CCNode* child, bool cleanup) { m_pInnerContainer->removeChild(child, cleanup); }

void ScrollView::removeAllChildrenWithCleanup(bool cleanup)
{
    m_pInnerContainer->removeAllChildrenWithCleanup(cleanup);
}

CCArray* ScrollView::getChildren() { return m_pInnerContainer->getChildren(); }

unsigned int ScrollView::getChildrenCount() const { return m_pInnerContainer->getChildrenCount(); }

CCNode* ScrollView::getChildByTag(int tag) { return m_pInnerContainer->getChildByTag(tag); }

void ScrollView::removeChildByTag(int tag, bool cleanup) { m_pInnerContainer->removeChildByTag(tag, cleanup); }

void ScrollView::setLayoutType(LayoutType type) { m_pInnerContainer->setLayoutType(type); }

LayoutType ScrollView::getLayoutType() const { return m_pInnerContainer->getLayoutType(); }

// The layout type is kept by the container, so the arranging has to happen there too.
void ScrollView::doLayout()
{
    m_bDoLayoutDirty = false;
    m_pInnerContainer->doLayout();
}

// ---- scrolling ----

void ScrollView::addEventListenerScrollView(CCObject* target, SEL_ScrollViewEvent selector)
{
    m_pScrollViewEventListener = target;
    m_pfnScrollViewEventSelector = selector;
}

void ScrollView::scrollEvent(ScrollviewEventType type)
{
    if (m_pScrollViewEventListener && m_pfnScrollViewEventSelector)
        (m_pScrollViewEventListener->*m_pfnScrollViewEventSelector)(this, type);
}

bool ScrollView::isOutOfBounds() const
{
    CCPoint pos = m_pInnerContainer->getPosition();
    CCPoint lo = minPosition();
    return pos.x < lo.x || pos.x > 0.f || pos.y < lo.y || pos.y > 0.f;
}

// Reports SCROLLING first, then an edge event for each axis that moved towards a limit and is now
// at or past it. Pushing on against the same limit sends the edge event again.
void ScrollView::moveInnerContainer(const CCPoint& delta, bool allowOverscroll)
{
    CCPoint pos = m_pInnerContainer->getPosition();
    CCPoint lo = minPosition();
    CCPoint next(pos.x + delta.x, pos.y + delta.y);
    if (allowOverscroll) {
        // Past a limit the container follows the finger at half speed, at most half a view.
        auto resist = [](float from, float to, float low, float high, float slack) {
            // Only the part beyond the limit is halved: with a limit of 0, a step from -10 to 20
            // ends at 10, and a further step of 10 ends at 15. A view 200 wide allows at most 100.
            if (to > high) to = from > high ? from + (to - from) * 0.5f : high + (to - high) * 0.5f;
            if (to < low) to = from < low ? from + (to - from) * 0.5f : low + (to - low) * 0.5f;
            return std::clamp(to, low - slack, high + slack);
        };
        next.x = resist(pos.x, next.x, lo.x, 0.f, m_size.width / 2.f);
        next.y = resist(pos.y, next.y, lo.y, 0.f, m_size.height / 2.f);
    } else {
        next.x = std::clamp(next.x, lo.x, 0.f);
        next.y = std::clamp(next.y, lo.y, 0.f);
    }
    m_pInnerContainer->setPosition(next);
    scrollEvent(SCROLLVIEW_EVENT_SCROLLING);
    // Moving the container down brings its top edge to the view's top, hence the negative step for
    // the top.
    if (delta.y < 0.f && next.y <= lo.y) scrollEvent(SCROLLVIEW_EVENT_SCROLL_TO_TOP);
    if (delta.y > 0.f && next.y >= 0.f) scrollEvent(SCROLLVIEW_EVENT_SCROLL_TO_BOTTOM);
    if (delta.x > 0.f && next.x >= 0.f) scrollEvent(SCROLLVIEW_EVENT_SCROLL_TO_LEFT);
    if (delta.x < 0.f && next.x <= lo.x) scrollEvent(SCROLLVIEW_EVENT_SCROLL_TO_RIGHT);
}

// Replaces a scroll in progress and starts from the current position. A time of zero or less moves
// at once, which also keeps update() from dividing by a zero duration. The target is not clamped
// here, so callers must pass one within the limits.
void ScrollView::startAutoScroll(const CCPoint& target, float time, bool attenuated)
{
    if (time <= 0.f) {
        m_bAutoScroll = false;
        m_pInnerContainer->setPosition(target);
        scrollEvent(SCROLLVIEW_EVENT_SCROLLING);
        return;
    }
    m_bAutoScroll = true;
    m_autoScrollStart = m_pInnerContainer->getPosition();
    m_autoScrollTarget = target;
    m_fAutoScrollDuration = time;
    m_fAutoScrollElapsed = 0.f;
    m_bAutoScrollAttenuated = attenuated;
}

void ScrollView::update(float dt)
{
    // A press already clears m_bAutoScroll; the drag test holds back a scroll that was started
    // while the finger is down.
    if (!m_bAutoScroll || m_bDragging) return;
    m_fAutoScrollElapsed += dt;
    float t = std::min(1.f, m_fAutoScrollElapsed / m_fAutoScrollDuration);
    // Attenuated scrolls slow down towards the end: at half the time, 1 - 0.5 * 0.5 * 0.5 = 0.875
    // of the way is done. The cap on t stops a long frame from overshooting.
    float k = m_bAutoScrollAttenuated ? 1.f - (1.f - t) * (1.f - t) * (1.f - t) : t;
    CCPoint pos(m_autoScrollStart.x + (m_autoScrollTarget.x - m_autoScrollStart.x) * k,
                m_autoScrollStart.y + (m_autoScrollTarget.y - m_autoScrollStart.y) * k);
    m_pInnerContainer->setPosition(pos);
    scrollEvent(SCROLLVIEW_EVENT_SCROLLING);
    if (t >= 1.f) m_bAutoScroll = false;
}

void ScrollView::scrollToPercentBothDirection(const CCPoint& percent, float time, bool attenuated)
{
    // 0% is the top-left corner of the content, 100% the bottom-right.
    CCPoint lo = minPosition();
    float px = std::clamp(percent.x, 0.f, 100.f) / 100.f;
    float py = std::clamp(percent.y, 0.f, 100.f) / 100.f;
    // y runs against the percentage, as the top lies at lo.y and the bottom at 0: with lo.y =
    // -200, 25% gives -150.
    startAutoScroll(CCPoint(lo.x * px, lo.y * (1.f - py)), time, attenuated);
}

void ScrollView::scrollToPercentVertical(float percent, float time, bool attenuated)
{
    CCPoint lo = minPosition();
    float py = std::clamp(percent, 0.f, 100.f) / 100.f;
    startAutoScroll(CCPoint(m_pInnerContainer->getPosition().x, lo.y * (1.f - py)), time, attenuated);
}

void ScrollView::scrollToPercentHorizontal(float percent, float time, bool attenuated)
{
    CCPoint lo = minPosition();
    float px = std::clamp(percent, 0.f, 100.f) / 100.f;
    startAutoScroll(CCPoint(lo.x * px, m_pInnerContainer->getPosition().y), time, attenuated);
}

void ScrollView::scrollToBottom(float time, bool att) { scrollToPercentVertical(100.f, time, att); }
void ScrollView::scrollToTop(float time, bool att) { scrollToPercentVertical(0.f, time, att); }
void ScrollView::scrollToLeft(float time, bool att) { scrollToPercentHorizontal(0.f, time, att); }
void ScrollView::scrollToRight(float time, bool att) { scrollToPercentHorizontal(100.f, time, att); }
// The corner points are percentages across and down, not positions.
void ScrollView::scrollToTopLeft(float time, bool att) { scrollToPercentBothDirection(CCPoint(0, 0), time, att); }
void ScrollView::scrollToTopRight(float time, bool att) { scrollToPercentBothDirection(CCPoint(100, 0), time, att); }
void ScrollView::scrollToBottomLeft(float time, bool att) { scrollToPercentBothDirection(CCPoint(0, 100), time, att); }
void ScrollView::scrollToBottomRight(float time, bool att)
{
    scrollToPercentBothDirection(CCPoint(100, 100), time, att);
}

// Zero time takes the immediate branch of startAutoScroll(), which also ends a running scroll.
void ScrollView::jumpToBottom() { scrollToBottom(0.f, false); }
void ScrollView::jumpToTop() { scrollToTop(0.f, false); }
void ScrollView::jumpToLeft() { scrollToLeft(0.f, false); }
void ScrollView::jumpToRight() { scrollToRight(0.f, false); }
void ScrollView::jumpToTopLeft() { scrollToTopLeft(0.f, false); }
void ScrollView::jumpToTopRight() { scrollToTopRight(0.f, false); }
void ScrollView::jumpToBottomLeft() { scrollToBottomLeft(0.f, false); }
void ScrollView::jumpToBottomRight() { scrollToBottomRight(0.f, false); }
void ScrollView::jumpToPercentVertical(float percent) { scrollToPercentVertical(percent, 0.f, false); }
void ScrollView::jumpToPercentHorizontal(float percent) { scrollToPercentHorizontal(percent, 0.f, false); }
void ScrollView::jumpToPercentBothDirection(const CCPoint& percent)
{
    scrollToPercentBothDirection(percent, 0.f, false);
}

// ---- touch ----

void ScrollView::handlePressLogic(const CCPoint& touchPoint)
{
    // Means only that a finger is down; m_bDragStarted tells whether it has passed the threshold.
    m_bDragging = true;
    m_bDragStarted = false;
    m_bAutoScroll = false;
    // Measured in the view's space, which stays put while the container moves under the finger.
    m_touchBeganPoint = m_lastTouchPoint = convertToNodeSpace(touchPoint);
    m_velocity = CCPointZero;
}

void ScrollView::handleMoveLogic(const CCPoint& touchPoint)
{
    if (!m_bDragging) return;
    CCPoint local = convertToNodeSpace(touchPoint);
    if (!m_bDragStarted) {
        float dx = local.x - m_touchBeganPoint.x, dy = local.y - m_touchBeganPoint.y;
        if (std::sqrt(dx * dx + dy * dy) < kDragThreshold) return;
        m_bDragStarted = true;
    }
    // The last point is not updated below the threshold, so the first step covers the whole way
    // from the press: after moves to 5 and then 8 points it is 8, and no distance is lost.
    CCPoint delta(local.x - m_lastTouchPoint.x, local.y - m_lastTouchPoint.y);
    m_lastTouchPoint = local;
    switch (m_eDirection) {
    case SCROLLVIEW_DIR_VERTICAL: delta.x = 0.f; break;
    case SCROLLVIEW_DIR_HORIZONTAL: delta.y = 0.f; break;
    case SCROLLVIEW_DIR_BOTH: break;
    default: return;
    }
    // Stored after the locked axis is zeroed, so coasting keeps to the scroll direction as well.
    m_velocity = delta;
    moveInnerContainer(delta, m_bBounceEnabled);
}

// Works from the container's position and the last step, not from touchPoint. Springing back takes
// precedence over coasting.
void ScrollView::handleReleaseLogic(const CCPoint& touchPoint)
{
    if (!m_bDragging) return;
    m_bDragging = false;
    CCPoint lo = minPosition();
    CCPoint pos = m_pInnerContainer->getPosition();
    if (isOutOfBounds()) {
        startAutoScroll(CCPoint(std::clamp(pos.x, lo.x, 0.f), std::clamp(pos.y, lo.y, 0.f)), kBounceBackTime, true);
        return;
    }
    // The speed is the last step per touch move, not per second: a step of -10 gives a target 80
    // points on, cut at the limit.
    if (m_bInertiaScrollEnabled && m_bDragStarted && (m_velocity.x != 0.f || m_velocity.y != 0.f)) {
        // The content coasts for the distance of a few more moves like the last one.
        CCPoint target(std::clamp(pos.x + m_velocity.x * 8.f, lo.x, 0.f),
                       std::clamp(pos.y + m_velocity.y * 8.f, lo.y, 0.f));
        startAutoScroll(target, 0.5f, true);
    }
}

bool ScrollView::onTouchBegan(CCTouch* touch, CCEvent* event)
{
    bool pass = Layout::onTouchBegan(touch, event);
    // Without a hit no drag begins, and the move and release handlers then return early.
    if (m_bHitted) handlePressLogic(m_touchStartPos);
    return pass;
}

void ScrollView::onTouchMoved(CCTouch* touch, CCEvent* event)
{
    Layout::onTouchMoved(touch, event);
    handleMoveLogic(m_touchMovePos);
}

void ScrollView::onTouchEnded(CCTouch* touch, CCEvent* event)
{
    Layout::onTouchEnded(touch, event);
    handleReleaseLogic(m_touchEndPos);
}

void ScrollView::onTouchCancelled(CCTouch* touch, CCEvent* event)
{
    Layout::onTouchCancelled(touch, event);
    handleReleaseLogic(m_touchEndPos);
}

// Lets a drag begin on a child widget by running its touches through the view's own handlers: 0 is
// a press, 1 a move, 2 and 3 a release.
void ScrollView::checkChildInfo(int handleState, Widget* sender, const CCPoint& touchPoint)
{
    switch (handleState) {
    case 0: handlePressLogic(touchPoint); break;
    case 1:
        handleMoveLogic(touchPoint);
        // A child under a drag loses its press, so its release becomes a cancel.
        if (m_bDragStarted && sender) sender->setFocused(false);
        break;
    case 2:
    case 3: handleReleaseLogic(touchPoint); break;
    default: break;
    }
}

} // namespace cocos2d::extension
