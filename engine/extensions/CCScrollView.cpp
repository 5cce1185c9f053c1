#include "extensions/CCScrollView.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>

#include "actions/CCActionInstant.h"
#include "actions/CCActionInterval.h"
#include "director/CCDirector.h"
#include "director/CCDirectorRenderer.h"
#include "events/CCTouch.h"
#include "events/CCTouchDispatcher.h"
#include "platform/CCEGLView.h"
#include "renderer/CCQuadBatcher.h"
#include "renderer/kmGL.h"

namespace cocos2d::extension {

namespace {

// Fraction of the fling speed kept from one frame to the next.
constexpr float kDecelerationRate = 0.95f;
// Below this per-frame distance (points) the fling stops.
constexpr float kDecelerationStopDistance = 1.0f;
// Tag of the timed scroll's action on the container.
constexpr int kAnimatedScrollTag = 0x5c011;
// Duration of a bounce back inside the limits and of other animated offsets.
constexpr float kBounceDuration = 0.15f;
// How far past its limits the content may travel while flung, as a part of the view size.
constexpr float kInsetRatio = 0.2f;
// A finger has to travel this far (frame pixels) before the touch counts as a drag.
constexpr float kDragThresholdPixels = 7.0f;
// Timed scrolls count as finished this close to their duration, so that summed frame
// times that fall a hair short do not add a frame.
constexpr float kTimeEpsilon = 1e-4f;

float clampAxis(float v, float lo, float hi) { return std::max(lo, std::min(hi, v)); }

bool allAncestorsVisible(CCNode* node)
{
    for (CCNode* n = node; n; n = n->getParent()) {
        if (!n->isVisible()) return false;
    }
    return true;
}

} // namespace

CCScrollView::CCScrollView() = default;

CCScrollView::~CCScrollView() { releaseTouches(); }

CCScrollView* CCScrollView::create()
{
    auto* view = new CCScrollView();
    if (view->init()) {
        view->autorelease();
        return view;
    }
    delete view;
    return nullptr;
}

CCScrollView* CCScrollView::create(CCSize size, CCNode* container)
{
    auto* view = new CCScrollView();
    if (view->initWithViewSize(size, container)) {
        view->autorelease();
        return view;
    }
    delete view;
    return nullptr;
}

bool CCScrollView::init() { return initWithViewSize(CCSize(200, 200), nullptr); }

bool CCScrollView::initWithViewSize(CCSize size, CCNode* container)
{
    if (!CCLayer::init()) return false;
    if (!container) container = CCLayer::create();
    if (!container) return false;
    m_pContainer = container;
    m_pContainer->ignoreAnchorPointForPosition(false);
    m_pContainer->setAnchorPoint(ccp(0, 0));
    m_pContainer->setPosition(ccp(0, 0));
    setViewSize(size);
    setTouchEnabled(true);
    m_pDelegate = nullptr;
    m_bBounceable = true;
    m_bClippingToBounds = true;
    m_eDirection = kCCScrollViewDirectionBoth;
    m_fTouchLength = 0.f;
    m_fMinScale = m_fMaxScale = 1.f;
    addChild(m_pContainer);
    return true;
}

void CCScrollView::registerWithTouchDispatcher()
{
    // Not swallowing: buttons inside the content still see the touch.
    if (CCTouchDispatcher* dispatcher = CCDirector::sharedDirector()->getTouchDispatcher()) {
        dispatcher->addTargetedDelegate(this, getTouchPriority(), false);
    }
}

void CCScrollView::setTouchEnabled(bool e)
{
    CCLayer::setTouchEnabled(e);
    if (!e) {
        releaseTouches();
        m_bDragging = false;
        m_bTouchMoved = false;
    }
}

void CCScrollView::onExit()
{
    // Touches of a view that left the screen never end here; forget them so the view
    // accepts new ones when it comes back.
    releaseTouches();
    m_bDragging = false;
    m_bTouchMoved = false;
    CCLayer::onExit();
}

// ---- offsets ----

bool CCScrollView::scrollsX() const
{
    return m_eDirection == kCCScrollViewDirectionHorizontal || m_eDirection == kCCScrollViewDirectionBoth;
}

bool CCScrollView::scrollsY() const
{
    return m_eDirection == kCCScrollViewDirectionVertical || m_eDirection == kCCScrollViewDirectionBoth;
}

CCPoint CCScrollView::minContainerOffset()
{
    if (!m_pContainer) return CCPointZero;
    const CCSize& size = m_pContainer->getContentSize();
    return ccp(m_tViewSize.width - size.width * m_pContainer->getScaleX(),
               m_tViewSize.height - size.height * m_pContainer->getScaleY());
}

CCPoint CCScrollView::maxContainerOffset() { return ccp(0, 0); }

void CCScrollView::restRange(CCPoint& lo, CCPoint& hi)
{
    lo = minContainerOffset();
    hi = maxContainerOffset();
    // Content smaller than the view rests at the top (vertical) and at the left
    // (horizontal), the way lists read.
    if (lo.x > hi.x) lo.x = hi.x;
    if (lo.y > hi.y) hi.y = lo.y;
}

void CCScrollView::bounceRange(CCPoint& lo, CCPoint& hi)
{
    restRange(lo, hi);
    lo = ccp(lo.x - m_tViewSize.width * kInsetRatio, lo.y - m_tViewSize.height * kInsetRatio);
    hi = ccp(hi.x + m_tViewSize.width * kInsetRatio, hi.y + m_tViewSize.height * kInsetRatio);
}

void CCScrollView::updateInset()
{
    if (!m_pContainer) return;
    bounceRange(m_fMinInset, m_fMaxInset);
}

void CCScrollView::setContentOffset(CCPoint offset, bool animated)
{
    if (!m_pContainer) return;
    if (animated) {
        setContentOffsetInDuration(offset, kBounceDuration);
        return;
    }
    if (!m_bBounceable) {
        CCPoint lo, hi;
        restRange(lo, hi);
        offset.x = clampAxis(offset.x, lo.x, hi.x);
        offset.y = clampAxis(offset.y, lo.y, hi.y);
    }
    m_pContainer->setPosition(offset);
    if (m_pDelegate) m_pDelegate->scrollViewDidScroll(this);
}

CCPoint CCScrollView::getContentOffset() { return m_pContainer ? m_pContainer->getPosition() : CCPointZero; }

void CCScrollView::setContentOffsetInDuration(CCPoint offset, float dt)
{
    if (!m_pContainer) return;
    // A move action on the container plus a per-frame selector that tells the delegate, as
    // cocos2d-x 2.2 does: the action's first step shows the start, so nothing moves on the
    // first frame, and the selector first fires a frame after it is scheduled. A newer
    // timed scroll replaces a running one (2.2 let both fight over the container).
    m_pContainer->stopActionByTag(kAnimatedScrollTag);
    CCAction* scroll = CCSequence::create(
        CCMoveTo::create(dt, offset),
        CCCallFuncN::create(this, callfuncN_selector(CCScrollView::stoppedAnimatedScroll)), nullptr);
    scroll->setTag(kAnimatedScrollTag);
    m_pContainer->runAction(scroll);
    m_bAnimatingOffset = true;
    schedule(schedule_selector(CCScrollView::performedAnimatedScroll));
}

void CCScrollView::stoppedAnimatedScroll(CCNode*)
{
    m_bAnimatingOffset = false;
    unschedule(schedule_selector(CCScrollView::performedAnimatedScroll));
    // Told once more at the end, so that a table view fills in its last cells.
    if (m_pDelegate) m_pDelegate->scrollViewDidScroll(this);
}

void CCScrollView::performedAnimatedScroll(float)
{
    if (m_bDragging) {
        unschedule(schedule_selector(CCScrollView::performedAnimatedScroll));
        return;
    }
    if (m_pDelegate) m_pDelegate->scrollViewDidScroll(this);
}

void CCScrollView::stopAnimatedScroll()
{
    if (m_pContainer) m_pContainer->stopActionByTag(kAnimatedScrollTag);
    unschedule(schedule_selector(CCScrollView::performedAnimatedScroll));
    m_bAnimatingOffset = false;
}

void CCScrollView::relocateContainer(bool animated)
{
    if (!m_pContainer) return;
    CCPoint lo, hi;
    restRange(lo, hi);
    CCPoint old = m_pContainer->getPosition();
    CCPoint target = old;
    if (scrollsX()) target.x = clampAxis(target.x, lo.x, hi.x);
    if (scrollsY()) target.y = clampAxis(target.y, lo.y, hi.y);
    if (!target.equals(old)) setContentOffset(target, animated);
}

// ---- deceleration ----

void CCScrollView::startDeceleration()
{
    m_bDecelerating = true;
    scheduleUpdate();
}

void CCScrollView::stopDeceleration() { m_bDecelerating = false; }

// One per-frame update drives flings, timed scrolls and timed zooms; it runs only while
// one of them is in progress (so it starts on the frame right after they are started).
void CCScrollView::update(float dt)
{
    // Each step may end itself or start another (a bounce after a fling).
    if (m_bDecelerating) deaccelerateScrolling(dt);
    if (m_bAnimatingZoom) performedAnimatedZoom(dt);
    if (!m_bDecelerating && !m_bAnimatingZoom) unscheduleUpdate();
}

// One step per frame, independent of the frame time, so replays are exact.
void CCScrollView::deaccelerateScrolling(float dt)
{
    if (m_bDragging || !m_pContainer) {
        stopDeceleration();
        return;
    }
    CCPoint lo, hi;
    if (m_bBounceable) {
        bounceRange(lo, hi);
    } else {
        restRange(lo, hi);
    }
    CCPoint moved = m_pContainer->getPosition() + m_tScrollDistance;
    CCPoint next = moved;
    if (scrollsX()) next.x = clampAxis(next.x, lo.x, hi.x);
    if (scrollsY()) next.y = clampAxis(next.y, lo.y, hi.y);
    // What the limits cut off is lost speed.
    m_tScrollDistance = (m_tScrollDistance - (moved - next)) * kDecelerationRate;
    setContentOffset(next);

    bool atEdge
        = (scrollsX() && (next.x <= lo.x || next.x >= hi.x)) || (scrollsY() && (next.y <= lo.y || next.y >= hi.y));
    bool slow = std::fabs(m_tScrollDistance.x) <= kDecelerationStopDistance
        && std::fabs(m_tScrollDistance.y) <= kDecelerationStopDistance;
    if (slow || atEdge) {
        stopDeceleration();
        relocateContainer(true);
    }
}

void CCScrollView::stopTrackingAndDeceleration()
{
    releaseTouches();
    m_bDragging = false;
    m_bTouchMoved = false;
    m_fTouchLength = 0.f;
    m_tScrollDistance = CCPointZero;
    stopDeceleration();
    stopAnimatedScroll();
}

// ---- zoom ----

void CCScrollView::setZoomScale(float s)
{
    if (!m_pContainer || m_pContainer->getScale() == s) return;
    CCPoint centerInView
        = m_fTouchLength == 0.f ? ccp(m_tViewSize.width * 0.5f, m_tViewSize.height * 0.5f) : m_tTouchPoint;
    CCPoint center = convertToWorldSpace(centerInView);
    CCPoint oldCenter = m_pContainer->convertToNodeSpace(center);
    m_pContainer->setScale(clampAxis(s, m_fMinScale, m_fMaxScale));
    CCPoint newCenter = m_pContainer->convertToWorldSpace(oldCenter);
    // Keep the point under the zoom centre where it was.
    CCPoint shift = convertToNodeSpace(center) - convertToNodeSpace(newCenter);
    updateInset();
    if (m_pDelegate) m_pDelegate->scrollViewDidZoom(this);
    setContentOffset(m_pContainer->getPosition() + shift);
}

void CCScrollView::setZoomScale(float s, bool animated)
{
    if (animated) {
        setZoomScaleInDuration(s, kBounceDuration);
    } else {
        setZoomScale(s);
    }
}

float CCScrollView::getZoomScale() { return m_pContainer ? m_pContainer->getScale() : 1.f; }

void CCScrollView::setZoomScaleInDuration(float s, float dt)
{
    if (!m_pContainer) return;
    if (!(dt > 0.f)) {
        m_bAnimatingZoom = false;
        setZoomScale(s);
        return;
    }
    if (m_pContainer->getScale() == s) return;
    m_zoomFrom = m_pContainer->getScale();
    m_zoomTo = s;
    m_zoomDuration = dt;
    m_zoomElapsed = 0.f;
    m_bAnimatingZoom = true;
    scheduleUpdate();
}

void CCScrollView::performedAnimatedZoom(float dt)
{
    if (!m_bAnimatingZoom) return;
    m_zoomElapsed += dt;
    if (m_zoomElapsed + kTimeEpsilon >= m_zoomDuration) {
        m_bAnimatingZoom = false;
        setZoomScale(m_zoomTo);
    } else {
        setZoomScale(m_zoomFrom + (m_zoomTo - m_zoomFrom) * (m_zoomElapsed / m_zoomDuration));
    }
}

// ---- queries ----

bool CCScrollView::isNodeVisible(CCNode* node)
{
    if (!node) return false;
    CCPoint offset = getContentOffset();
    float scale = getZoomScale();
    if (scale == 0.f) return false;
    CCRect viewRect(-offset.x / scale, -offset.y / scale, m_tViewSize.width / scale, m_tViewSize.height / scale);
    return viewRect.intersectsRect(node->boundingBox());
}

void CCScrollView::pause(CCObject*)
{
    if (!m_pContainer) return;
    m_pContainer->pauseSchedulerAndActions();
    if (CCArray* children = m_pContainer->getChildren()) {
        for (CCObject* child : children->data()) static_cast<CCNode*>(child)->pauseSchedulerAndActions();
    }
}

void CCScrollView::resume(CCObject*)
{
    if (!m_pContainer) return;
    if (CCArray* children = m_pContainer->getChildren()) {
        for (CCObject* child : children->data()) static_cast<CCNode*>(child)->resumeSchedulerAndActions();
    }
    m_pContainer->resumeSchedulerAndActions();
}

void CCScrollView::setViewSize(CCSize size)
{
    m_tViewSize = size;
    CCNode::setContentSize(size);
    updateInset();
}

void CCScrollView::setContainer(CCNode* pContainer)
{
    if (!pContainer) return;
    pContainer->retain(); // it may be the current container, which the next line releases
    removeAllChildrenWithCleanup(true);
    m_pContainer = pContainer;
    m_pContainer->ignoreAnchorPointForPosition(false);
    m_pContainer->setAnchorPoint(ccp(0, 0));
    addChild(m_pContainer);
    pContainer->release();
    setViewSize(m_tViewSize);
}

CCRect CCScrollView::getViewRect()
{
    CCAffineTransform t = nodeToWorldTransform();
    CCPoint corners[4] = {
        CCPointApplyAffineTransform(ccp(0, 0), t),
        CCPointApplyAffineTransform(ccp(m_tViewSize.width, 0), t),
        CCPointApplyAffineTransform(ccp(0, m_tViewSize.height), t),
        CCPointApplyAffineTransform(ccp(m_tViewSize.width, m_tViewSize.height), t),
    };
    float x0 = corners[0].x, x1 = corners[0].x, y0 = corners[0].y, y1 = corners[0].y;
    for (const CCPoint& p : corners) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return CCRect(x0, y0, x1 - x0, y1 - y0);
}

// ---- touches ----

bool CCScrollView::isTracking(CCTouch* touch) const
{
    return std::find(m_touches.begin(), m_touches.end(), touch) != m_touches.end();
}

void CCScrollView::removeTrackedTouch(CCTouch* touch)
{
    auto it = std::find(m_touches.begin(), m_touches.end(), touch);
    if (it == m_touches.end()) return;
    m_touches.erase(it);
    touch->release();
}

void CCScrollView::releaseTouches()
{
    std::vector<CCTouch*> touches;
    touches.swap(m_touches);
    for (CCTouch* t : touches) t->release();
}

bool CCScrollView::ccTouchBegan(CCTouch* touch, CCEvent*)
{
    if (!touch || !m_pContainer || !allAncestorsVisible(this)) return false;
    // The dispatcher knows nothing of the clipping: refuse touches outside the view.
    if (m_touches.size() > 2 || m_bTouchMoved || !getViewRect().containsPoint(touch->getLocation())) return false;
    if (!isTracking(touch)) {
        touch->retain();
        m_touches.push_back(touch);
    }
    if (m_touches.size() == 1) {
        m_tTouchPoint = convertTouchToNodeSpace(touch);
        m_bTouchMoved = false;
        m_bDragging = true;
        // A running fling sees the finger at its next step and stops there.
        m_tScrollDistance = CCPointZero;
        m_fTouchLength = 0.f;
    } else if (m_touches.size() == 2) {
        m_tTouchPoint = ccpMidpoint(convertTouchToNodeSpace(m_touches[0]), convertTouchToNodeSpace(m_touches[1]));
        m_fTouchLength = ccpDistance(m_pContainer->convertTouchToNodeSpace(m_touches[0]),
                                     m_pContainer->convertTouchToNodeSpace(m_touches[1]));
        m_bDragging = false;
    }
    return true;
}

void CCScrollView::ccTouchMoved(CCTouch* touch, CCEvent*)
{
    if (!touch || !m_pContainer || !isTracking(touch) || !isVisible()) return;
    if (m_touches.size() == 1 && m_bDragging) {
        CCPoint newPoint = convertTouchToNodeSpace(m_touches[0]);
        CCPoint moveDistance = newPoint - m_tTouchPoint;
        if (!m_bTouchMoved) {
            // The threshold is on the screen: undo this view's own and its parents' scale.
            CCAffineTransform t = nodeToWorldTransform();
            float sx = std::sqrt(t.a * t.a + t.b * t.b);
            float sy = std::sqrt(t.c * t.c + t.d * t.d);
            if (CCEGLView* view = CCDirector::sharedDirector()->getOpenGLView()) {
                sx *= view->getScaleX();
                sy *= view->getScaleY();
            }
            float dis;
            if (m_eDirection == kCCScrollViewDirectionVertical) {
                dis = moveDistance.y * sy;
            } else if (m_eDirection == kCCScrollViewDirectionHorizontal) {
                dis = moveDistance.x * sx;
            } else {
                dis = ccp(moveDistance.x * sx, moveDistance.y * sy).getLength();
            }
            if (std::fabs(dis) < kDragThresholdPixels) return;
            // The drag starts here: no jump by the threshold distance.
            moveDistance = CCPointZero;
            stopAnimatedScroll();
        }
        m_tTouchPoint = newPoint;
        m_bTouchMoved = true;
        if (getViewRect().containsPoint(touch->getLocation())) {
            if (m_eDirection == kCCScrollViewDirectionVertical) {
                moveDistance = ccp(0, moveDistance.y);
            } else if (m_eDirection == kCCScrollViewDirectionHorizontal) {
                moveDistance = ccp(moveDistance.x, 0);
            } else if (m_eDirection == kCCScrollViewDirectionNone) {
                moveDistance = CCPointZero;
            }
            m_tScrollDistance = moveDistance;
            setContentOffset(m_pContainer->getPosition() + moveDistance);
        }
    } else if (m_touches.size() == 2 && !m_bDragging && m_fTouchLength > 0.f) {
        float len = ccpDistance(m_pContainer->convertTouchToNodeSpace(m_touches[0]),
                                m_pContainer->convertTouchToNodeSpace(m_touches[1]));
        setZoomScale(getZoomScale() * len / m_fTouchLength);
    }
}

void CCScrollView::ccTouchEnded(CCTouch* touch, CCEvent*)
{
    // Handled even when hidden meanwhile, so the view does not stay stuck in a drag.
    if (!touch) return;
    if (isTracking(touch)) {
        if (m_touches.size() == 1 && m_bTouchMoved) startDeceleration();
        removeTrackedTouch(touch);
    }
    if (m_touches.empty()) {
        m_bDragging = false;
        m_bTouchMoved = false;
    }
}

void CCScrollView::ccTouchCancelled(CCTouch* touch, CCEvent*)
{
    if (!touch || !isTracking(touch)) return;
    removeTrackedTouch(touch);
    if (m_touches.empty()) {
        bool moved = m_bTouchMoved;
        m_bDragging = false;
        m_bTouchMoved = false;
        if (moved) relocateContainer(true);
    }
}

// ---- size and children ----

void CCScrollView::setContentSize(const CCSize& size)
{
    if (m_pContainer) {
        m_pContainer->setContentSize(size);
        updateInset();
    } else {
        CCNode::setContentSize(size);
    }
}

const CCSize& CCScrollView::getContentSize() const
{
    return m_pContainer ? m_pContainer->getContentSize() : CCNode::getContentSize();
}

void CCScrollView::addChild(CCNode* child, int zOrder, int tag)
{
    if (!child) return;
    child->ignoreAnchorPointForPosition(false);
    child->setAnchorPoint(ccp(0, 0));
    if (m_pContainer && child != m_pContainer) {
        m_pContainer->addChild(child, zOrder, tag);
    } else {
        CCLayer::addChild(child, zOrder, tag);
    }
}

void CCScrollView::addChild(CCNode* child, int zOrder)
{
    if (child) addChild(child, zOrder, child->getTag());
}

void CCScrollView::addChild(CCNode* child)
{
    if (child) addChild(child, child->getZOrder(), child->getTag());
}

// ---- drawing ----

void CCScrollView::visit()
{
    if (!m_bVisible) return;
    CCDirectorRenderer::pushMatrix();
    transform();
    beforeDraw();
    unsigned int i = 0;
    if (m_pChildren && m_pChildren->count() > 0) {
        sortAllChildren();
        const std::vector<CCObject*>& children = m_pChildren->data();
        for (; i < children.size(); ++i) {
            auto* child = static_cast<CCNode*>(children[i]);
            if (child->getZOrder() >= 0) break;
            child->visit();
        }
        draw();
        for (; i < m_pChildren->count(); ++i) static_cast<CCNode*>(m_pChildren->objectAtIndex(i))->visit();
    } else {
        draw();
    }
    afterDraw();
    CCDirectorRenderer::popMatrix();
}

// The scissor box is worked out in framebuffer pixels from the matrices and viewport in
// effect now rather than from world points, so the clip follows the view wherever it is
// drawn: on screen through the design-resolution mapping, or into a render texture.
void CCScrollView::beforeDraw()
{
    m_bScissorActive = false;
    if (!m_bClippingToBounds) return;
    CCEGLView* view = CCDirector::sharedDirector()->getOpenGLView();
    if (!view || !view->isOpenGLReady()) return;

    kmMat4 mvp;
    kmMat4Multiply(&mvp, &kmGLTopMatrix(KM_GL_PROJECTION), &kmGLTopMatrix(KM_GL_MODELVIEW));
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    const float* m = mvp.mat;
    float corners[4][2]
        = {{0, 0}, {m_tViewSize.width, 0}, {0, m_tViewSize.height}, {m_tViewSize.width, m_tViewSize.height}};
    float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    for (int c = 0; c < 4; ++c) {
        float x = corners[c][0], y = corners[c][1];
        float cx = m[0] * x + m[4] * y + m[12];
        float cy = m[1] * x + m[5] * y + m[13];
        float cw = m[3] * x + m[7] * y + m[15];
        if (cw == 0.f) cw = 1.f;
        float px = viewport[0] + (cx / cw + 1.f) * 0.5f * viewport[2];
        float py = viewport[1] + (cy / cw + 1.f) * 0.5f * viewport[3];
        if (c == 0) {
            x0 = x1 = px;
            y0 = y1 = py;
        } else {
            x0 = std::min(x0, px);
            x1 = std::max(x1, px);
            y0 = std::min(y0, py);
            y1 = std::max(y1, py);
        }
    }
    long left = std::lround(x0), right = std::lround(x1), bottom = std::lround(y0), top = std::lround(y1);
    // A clip that takes in the whole viewport clips nothing: without one, the quads batched
    // before and inside the view stay together and may hide each other.
    if (left <= viewport[0] && bottom <= viewport[1] && right >= (long)viewport[0] + viewport[2]
        && top >= (long)viewport[1] + viewport[3] && glIsEnabled(GL_SCISSOR_TEST) != GL_TRUE)
        return;

    // Quads already batched belong to whatever was drawn before the clip.
    CCQuadBatcher::flush();
    m_bParentScissor = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
    if (m_bParentScissor) {
        glGetIntegerv(GL_SCISSOR_BOX, m_parentScissorBox);
        left = std::max<long>(left, m_parentScissorBox[0]);
        bottom = std::max<long>(bottom, m_parentScissorBox[1]);
        right = std::min<long>(right, (long)m_parentScissorBox[0] + m_parentScissorBox[2]);
        top = std::min<long>(top, (long)m_parentScissorBox[1] + m_parentScissorBox[3]);
    } else {
        glEnable(GL_SCISSOR_TEST);
    }
    // No overlap with the parent's clip: nothing of the view may show.
    glScissor((GLint)left, (GLint)bottom, (GLsizei)std::max<long>(0, right - left),
              (GLsizei)std::max<long>(0, top - bottom));
    m_bScissorActive = true;
}

void CCScrollView::afterDraw()
{
    if (!m_bScissorActive) return;
    m_bScissorActive = false;
    CCQuadBatcher::flush();
    if (m_bParentScissor) {
        glScissor(m_parentScissorBox[0], m_parentScissorBox[1], m_parentScissorBox[2], m_parentScissorBox[3]);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
}

} // namespace cocos2d::extension
