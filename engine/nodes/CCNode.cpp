/*
 * Implements the scene tree: each node keeps a retained, z-sorted child array and an unretained
 * parent pointer, and forwards actions and timers to a retained action manager and scheduler.
 * Transform setters mark two cached matrices stale, and the matrix getters rebuild them on demand;
 * visit() then multiplies the matrix in, draws the children in order and restores the stack.
 * Adding a child to a running node enters it at once, and detaching it from a running node sends
 * the exit callbacks before the parent pointer is cleared. The life-cycle methods walk snapshots
 * of the child array, since callbacks may change it.
 */
#include "nodes/CCNode.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "actions/CCAction.h"
#include "actions/CCActionManager.h"
#include "director/CCDirector.h"
#include "director/CCDirectorRenderer.h"
#include "events/CCTouch.h"
#include "renderer/CCGLProgram.h"
#include "scheduler/CCScheduler.h"

namespace cocos2d {

// Global counter that gives children with equal z their order of arrival.
static unsigned int s_globalOrderOfArrival = 1;

// Takes the director's shared action manager and scheduler as defaults. Both are retained, so they
// outlive the node's use of them, and can be swapped later through setActionManager and
// setScheduler.
CCNode::CCNode()
    : m_sAdditionalTransform(CCAffineTransformIdentity),
      m_sTransform(CCAffineTransformIdentity),
      m_sInverse(CCAffineTransformIdentity)
{
    CCDirector* director = CCDirector::sharedDirector();
    m_pActionManager = director->getActionManager();
    CC_SAFE_RETAIN(m_pActionManager);
    m_pScheduler = director->getScheduler();
    CC_SAFE_RETAIN(m_pScheduler);
}

CCNode::~CCNode()
{
    CC_SAFE_RELEASE(m_pActionManager);
    CC_SAFE_RELEASE(m_pScheduler);
    CC_SAFE_RELEASE(m_pUserObject);
    CC_SAFE_RELEASE(m_pShaderProgram);
    // A child that someone else still retains outlives this node, so its unretained parent pointer
    // is cleared before the array lets go of it.
    if (m_pChildren) {
        for (CCObject* o : *m_pChildren) {
            static_cast<CCNode*>(o)->m_pParent = nullptr;
        }
        m_pChildren->release();
    }
}

CCNode* CCNode::create()
{
    auto* node = new CCNode();
    if (node->init()) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

bool CCNode::init() { return true; }

// Both flags are set together because the inverse is derived from the forward matrix. Each getter
// clears just its own flag, so rebuilding one matrix leaves the other still marked stale. A setter
// that affects the transform must call this, or the old matrix stays in use.
void CCNode::setDirtyTransform()
{
    m_bTransformDirty = m_bInverseDirty = true;
}

void CCNode::setZOrder(int z)
{
    // The value is stored here first so that a node without a parent keeps it too; with a parent,
    // reorderChild also renews the order of arrival and requests a sort.
    _setZOrder(z);
    if (m_pParent) m_pParent->reorderChild(this, z);
}

void CCNode::setScaleX(float s)
{
    m_fScaleX = s;
    setDirtyTransform();
}

void CCNode::setScaleY(float s)
{
    m_fScaleY = s;
    setDirtyTransform();
}

void CCNode::setScale(float scale)
{
    m_fScaleX = m_fScaleY = scale;
    setDirtyTransform();
}

void CCNode::setScale(float sx, float sy)
{
    m_fScaleX = sx;
    m_fScaleY = sy;
    setDirtyTransform();
}

void CCNode::setPosition(const CCPoint& position)
{
    m_obPosition = position;
    setDirtyTransform();
}

void CCNode::getPosition(float* x, float* y) const
{
    if (x) *x = m_obPosition.x;
    if (y) *y = m_obPosition.y;
}

void CCNode::setSkewX(float v)
{
    m_fSkewX = v;
    setDirtyTransform();
}

void CCNode::setSkewY(float v)
{
    m_fSkewY = v;
    setDirtyTransform();
}

// The anchor is a fraction of the content size, and its product in points is cached for the matrix
// code: a 100 x 50 node with anchor (0.5, 0.5) gets (50, 25). setContentSize recomputes the same
// product, so the two must stay in step.
void CCNode::setAnchorPoint(const CCPoint& point)
{
    if (point.equals(m_obAnchorPoint)) return;
    m_obAnchorPoint = point;
    m_obAnchorPointInPoints = CCPoint(m_obContentSize.width * point.x, m_obContentSize.height * point.y);
    setDirtyTransform();
}

void CCNode::setContentSize(const CCSize& size)
{
    // An unchanged size returns early and keeps the cached matrices valid.
    if (size.equals(m_obContentSize)) return;
    m_obContentSize = size;
    m_obAnchorPointInPoints = CCPoint(size.width * m_obAnchorPoint.x, size.height * m_obAnchorPoint.y);
    setDirtyTransform();
}

void CCNode::setRotation(float r)
{
    m_fRotationX = m_fRotationY = r;
    setDirtyTransform();
}

void CCNode::setRotationX(float r)
{
    m_fRotationX = r;
    setDirtyTransform();
}

void CCNode::setRotationY(float r)
{
    m_fRotationY = r;
    setDirtyTransform();
}

void CCNode::ignoreAnchorPointForPosition(bool ignore)
{
    if (ignore == m_bIgnoreAnchorPointForPosition) return;
    m_bIgnoreAnchorPointForPosition = ignore;
    setDirtyTransform();
}

void CCNode::setUserObject(CCObject* object)
{
    // Retaining the new object before releasing the old one keeps it alive when both are the same
    // object. Null clears the slot.
    CC_SAFE_RETAIN(object);
    CC_SAFE_RELEASE(m_pUserObject);
    m_pUserObject = object;
}

void CCNode::setShaderProgram(CCGLProgram* program)
{
    CC_SAFE_RETAIN(program);
    CC_SAFE_RELEASE(m_pShaderProgram);
    m_pShaderProgram = program;
}

// ---- children ----

void CCNode::addChild(CCNode* child) { addChild(child, child ? child->m_nZOrder : 0, child ? child->m_nTag : 0); }

// Keeps the child's current tag. The null check here only protects the tag lookup; the
// three-argument overload logs and rejects a null child.
void CCNode::addChild(CCNode* child, int zOrder) { addChild(child, zOrder, child ? child->m_nTag : 0); }

// The overload that does the work for the other two. The child must have no parent, so moving a
// node means removing it from its old parent first; otherwise the call logs and changes nothing.
void CCNode::addChild(CCNode* child, int zOrder, int tag)
{
    if (!child) {
        CCLOG("CCNode::addChild: child is null");
        return;
    }
    if (child->m_pParent) {
        CCLOG("CCNode::addChild: child already has a parent");
        return;
    }
    // The array is created on first use, so leaf nodes carry none. It comes back autoreleased,
    // hence the retain that the destructor balances.
    if (!m_pChildren) {
        m_pChildren = CCArray::createWithCapacity(4);
        m_pChildren->retain();
    }
    insertChild(child, zOrder);
    child->m_nTag = tag;
    child->setParent(this);
    // The rising counter places a new child after existing siblings of equal z once they are
    // sorted.
    child->setOrderOfArrival(s_globalOrderOfArrival++);
    // Tag, parent and arrival order are set before these callbacks, so the child's onEnter sees a
    // complete link to its parent. When this node is not running, the child is entered later by
    // this node's own onEnter.
    if (m_bRunning) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

// Appends at the end whatever z is; the dirty flag leaves the real placement to the next
// sortAllChildren. m_pChildren must already exist.
void CCNode::insertChild(CCNode* child, int z)
{
    m_bReorderChildDirty = true;
    m_pChildren->addObject(child);
    child->_setZOrder(z);
}

// Searches direct children and returns the first match in array order. With duplicate tags, a sort
// can therefore change which one is found.
CCNode* CCNode::getChildByTag(int tag)
{
    if (!m_pChildren) return nullptr;
    for (CCObject* o : *m_pChildren) {
        auto* node = static_cast<CCNode*>(o);
        if (node->m_nTag == tag) return node;
    }
    return nullptr;
}

unsigned int CCNode::getChildrenCount() const { return m_pChildren ? m_pChildren->count() : 0; }

void CCNode::removeFromParent() { removeFromParentAndCleanup(true); }

void CCNode::removeFromParentAndCleanup(bool cleanup)
{
    if (m_pParent) m_pParent->removeChild(this, cleanup);
}

void CCNode::removeChild(CCNode* child) { removeChild(child, true); }

void CCNode::removeChild(CCNode* child, bool cleanup)
{
    if (!m_pChildren || !child) return;
    // The membership test keeps a node that belongs to another parent from being exited and
    // unlinked here.
    if (m_pChildren->containsObject(child)) detachChild(child, cleanup);
}

void CCNode::removeChildByTag(int tag) { removeChildByTag(tag, true); }

void CCNode::removeChildByTag(int tag, bool cleanup)
{
    CCNode* child = getChildByTag(tag);
    if (child) removeChild(child, cleanup);
    else CCLOG("cocos2d: removeChildByTag(tag = %d): child not found!", tag);
}

void CCNode::removeAllChildren() { removeAllChildrenWithCleanup(true); }

void CCNode::removeAllChildrenWithCleanup(bool cleanup)
{
    if (!m_pChildren || m_pChildren->count() == 0) return;
    // Detach from a copy: exit callbacks may add or remove children of this node.
    CCArray* children = m_pChildren;
    // The fresh array is in place before any callback runs. A child added by a callback lands in
    // it and stays, while a callback that removes one of the old children finds it absent and does
    // nothing.
    m_pChildren = CCArray::createWithCapacity(4);
    m_pChildren->retain();
    for (CCObject* o : *children) {
        auto* child = static_cast<CCNode*>(o);
        if (m_bRunning) {
            child->onExitTransitionDidStart();
            child->onExit();
        }
        if (cleanup) child->cleanup();
        child->setParent(nullptr);
    }
    // Drops the reference this node held on the old array, and with it the array's hold on the
    // children.
    children->release();
}

// Order matters: exit callbacks and cleanup run while the parent link is still set, and the array
// entry goes last. The caller must have checked that the child belongs to this node.
void CCNode::detachChild(CCNode* child, bool doCleanup)
{
    // Keep the child alive through its exit callbacks.
    child->retain();
    if (m_bRunning) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (doCleanup) child->cleanup();
    child->setParent(nullptr);
    if (m_pChildren) m_pChildren->removeObject(child);
    child->release();
}

// Besides changing z, this gives the child a new arrival number, so it moves in front of siblings
// with the same z even when z itself is unchanged. The array is not touched until the next sort.
void CCNode::reorderChild(CCNode* child, int zOrder)
{
    if (!child) return;
    m_bReorderChildDirty = true;
    child->setOrderOfArrival(s_globalOrderOfArrival++);
    child->_setZOrder(zOrder);
}

// Sorts the array's storage in place; pointers just change position, so no reference counts are
// involved. Example as (z, arrival): (1, 5), (0, 7), (0, 6) becomes (0, 6), (0, 7), (1, 5). A
// clean flag makes the call cheap enough for visit() to make on each pass.
void CCNode::sortAllChildren()
{
    if (!m_bReorderChildDirty || !m_pChildren) return;
    auto& data = const_cast<std::vector<CCObject*>&>(m_pChildren->data());
    std::stable_sort(data.begin(), data.end(), [](CCObject* a, CCObject* b) {
        auto* na = static_cast<CCNode*>(a);
        auto* nb = static_cast<CCNode*>(b);
        if (na->m_nZOrder != nb->m_nZOrder) return na->m_nZOrder < nb->m_nZOrder;
        return na->m_uOrderOfArrival < nb->m_uOrderOfArrival;
    });
    m_bReorderChildDirty = false;
}

// ---- life cycle ----

void CCNode::onEnter()
{
    // Running first: a child that adds a sibling to this node from its own onEnter gets
    // that sibling entered by addChild, and sees this node running. Children already
    // running (entered that way, or by hand) are left alone.
    m_bRunning = true;
    if (m_pChildren) {
        // The walk uses a copy because a child's onEnter may add or remove siblings. The parent
        // check then skips children that an earlier callback has already detached.
        CCArray* children = CCArray::createWithArray(m_pChildren);
        for (CCObject* o : *children) {
            auto* child = static_cast<CCNode*>(o);
            if (child->m_pParent == this && !child->isRunning()) child->onEnter();
        }
    }
    // Timers and actions registered while the node was off stage were added paused; this sets them
    // going after the children have entered.
    resumeSchedulerAndActions();
}

void CCNode::onEnterTransitionDidFinish()
{
    if (!m_pChildren) return;
    // A snapshot again, with the same parent check, so callbacks can change the child list during
    // the walk.
    CCArray* children = CCArray::createWithArray(m_pChildren);
    for (CCObject* o : *children) {
        auto* child = static_cast<CCNode*>(o);
        if (child->m_pParent == this) child->onEnterTransitionDidFinish();
    }
}

void CCNode::onExitTransitionDidStart()
{
    if (!m_pChildren) return;
    CCArray* children = CCArray::createWithArray(m_pChildren);
    for (CCObject* o : *children) {
        auto* child = static_cast<CCNode*>(o);
        if (child->m_pParent == this) child->onExitTransitionDidStart();
    }
}

void CCNode::onExit()
{
    // This node is paused and marked as not running before its children exit, so a child added
    // from one of their callbacks is not entered.
    pauseSchedulerAndActions();
    m_bRunning = false;
    if (!m_pChildren) return;
    CCArray* children = CCArray::createWithArray(m_pChildren);
    for (CCObject* o : *children) {
        auto* child = static_cast<CCNode*>(o);
        if (child->m_pParent == this) child->onExit();
    }
}

void CCNode::cleanup()
{
    // The action manager and the scheduler may hold the last references to this node.
    retain();
    // Removal goes through the current managers, so actions and timers must be dropped before
    // either manager is replaced. The walk then repeats this for the whole subtree.
    stopAllActions();
    unscheduleAllSelectors();
    if (m_pChildren) {
        CCArray* children = CCArray::createWithArray(m_pChildren);
        for (CCObject* o : *children) static_cast<CCNode*>(o)->cleanup();
    }
    release();
}

// Builds both ancestor chains, finds the last node they share, and compares the two branches that
// leave it. It reads z and arrival directly, so it works even while a sort is pending. Visibility
// plays no part.
bool CCNode::isDrawnBefore(CCNode* first, CCNode* second)
{
    if (!first || !second || first == second) return false;
    // Ancestor chains, root first.
    std::vector<CCNode*> a, b;
    for (CCNode* n = first; n; n = n->m_pParent) a.push_back(n);
    for (CCNode* n = second; n; n = n->m_pParent) b.push_back(n);
    std::reverse(a.begin(), a.end());
    std::reverse(b.begin(), b.end());
    // Different roots mean different trees, which have no common drawing order. Past this point
    // the first entries match, so the comparison can start at 1 and a[i - 1] is valid.
    if (a.front() != b.front()) return false;
    size_t i = 1;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    CCNode* parent = a[i - 1];
    // A child drawn after its parent's own picture.
    auto afterParent = [parent](CCNode* child) { return !parent->drawsChildFirst(child) && child->m_nZOrder >= 0; };
    // Example: for a parent with children at z -1 and z 0, the parent is drawn before the second
    // but not before the first. Everything inside a child's branch follows that child's side, so
    // testing the branch's top node is enough.
    if (i == a.size()) return afterParent(b[i]); // first is an ancestor of second
    if (i == b.size()) return !afterParent(a[i]);
    CCNode* x = a[i];
    CCNode* y = b[i];
    // Children the parent draws ahead of its own content come before all other siblings, and z and
    // arrival decide just within the same group.
    bool xFirst = parent->drawsChildFirst(x), yFirst = parent->drawsChildFirst(y);
    if (xFirst != yFirst) return xFirst;
    if (x->m_nZOrder != y->m_nZOrder) return x->m_nZOrder < y->m_nZOrder;
    return x->m_uOrderOfArrival < y->m_uOrderOfArrival;
}

// Walks up to the root and stops at the first hidden node. It says nothing about whether the tree
// is running.
bool CCNode::isShownInTree()
{
    for (CCNode* n = this; n; n = n->m_pParent)
        if (!n->isVisible()) return false;
    return true;
}

// Transforms the content rectangle, whose origin is the node's lower-left corner, and encloses the
// result. With rotation or skew the box can therefore be larger than the content size. Children
// are not included.
CCRect CCNode::boundingBox()
{
    CCRect rect(0, 0, m_obContentSize.width, m_obContentSize.height);
    return CCRectApplyAffineTransform(rect, nodeToParentTransform());
}

// ---- drawing ----

void CCNode::visit()
{
    // A hidden node skips its whole subtree, because children are reached only from here.
    if (!m_bVisible) return;
    CCDirectorRenderer::pushMatrix();
    transform();
    unsigned int i = 0;
    if (m_pChildren && m_pChildren->count() > 0) {
        // Sorting must come first: the loop below relies on negative z values standing at the
        // front and stops at the first child with z 0 or more. With children at z -1, 0 and 3, the
        // order is child -1, this node's draw, child 0, child 3.
        sortAllChildren();
        const std::vector<CCObject*>& children = m_pChildren->data();
        for (; i < children.size(); ++i) {
            auto* child = static_cast<CCNode*>(children[i]);
            if (child->m_nZOrder >= 0) break;
            child->visit();
        }
        draw();
        // Continues from the index where the first loop stopped. Count and entries are read from
        // the array again on each step instead of being kept across draw() and the children's
        // visits.
        for (; i < m_pChildren->count(); ++i) static_cast<CCNode*>(m_pChildren->objectAtIndex(i))->visit();
    } else {
        draw();
    }
    // Balances the push above, so siblings start from the parent's matrix and not from this
    // node's.
    CCDirectorRenderer::popMatrix();
}

void CCNode::transform()
{
    CCDirectorRenderer::multiplyMatrix(nodeToParentTransform(), m_fVertexZ);
}

// Recurses to the root before multiplying, so the matrices are applied from the root downwards.
// This node's own transform is left out; the caller applies it with transform() if needed.
void CCNode::transformAncestors()
{
    if (m_pParent) {
        m_pParent->transformAncestors();
        m_pParent->transform();
    }
}

// ---- actions ----

void CCNode::setActionManager(CCActionManager* actionManager)
{
    if (actionManager == m_pActionManager) return;
    // Actions are registered with the old manager under this node, so they are removed while the
    // pointer still leads to it. They are not carried over to the new one.
    stopAllActions();
    CC_SAFE_RETAIN(actionManager);
    CC_SAFE_RELEASE(m_pActionManager);
    m_pActionManager = actionManager;
}

CCAction* CCNode::runAction(CCAction* action)
{
    if (!action || !m_pActionManager) return action;
    // The last argument adds the action paused when the node is off stage; onEnter resumes it. The
    // action is returned either way, so calls can be chained.
    m_pActionManager->addAction(action, this, !m_bRunning);
    return action;
}

void CCNode::stopAllActions()
{
    if (m_pActionManager) m_pActionManager->removeAllActionsFromTarget(this);
}

void CCNode::stopAction(CCAction* action)
{
    if (m_pActionManager) m_pActionManager->removeAction(action);
}

void CCNode::stopActionByTag(int tag)
{
    if (m_pActionManager) m_pActionManager->removeActionByTag((unsigned int)tag, this);
}

CCAction* CCNode::getActionByTag(int tag)
{
    return m_pActionManager ? m_pActionManager->getActionByTag((unsigned int)tag, this) : nullptr;
}

unsigned int CCNode::numberOfRunningActions()
{
    return m_pActionManager ? m_pActionManager->numberOfRunningActionsInTarget(this) : 0;
}

// ---- timers ----

void CCNode::setScheduler(CCScheduler* scheduler)
{
    if (scheduler == m_pScheduler) return;
    // As with the action manager, timers are dropped from the old scheduler before the switch and
    // must be scheduled again by the caller.
    unscheduleAllSelectors();
    CC_SAFE_RETAIN(scheduler);
    CC_SAFE_RELEASE(m_pScheduler);
    m_pScheduler = scheduler;
}

bool CCNode::isScheduled(SEL_SCHEDULE selector)
{
    return m_pScheduler && m_pScheduler->isScheduledForTarget(selector, this);
}

void CCNode::scheduleUpdate() { scheduleUpdateWithPriority(0); }

void CCNode::scheduleUpdateWithPriority(int priority)
{
    if (m_pScheduler) m_pScheduler->scheduleUpdateForTarget(this, priority, !m_bRunning);
}

void CCNode::unscheduleUpdate()
{
    if (m_pScheduler) m_pScheduler->unscheduleUpdateForTarget(this);
}

// The other selector overloads end here. A node that is not running registers its timer paused, so
// the timer waits for onEnter.
void CCNode::schedule(SEL_SCHEDULE selector, float interval, unsigned int repeat, float delay)
{
    if (m_pScheduler) m_pScheduler->scheduleSelector(selector, this, interval, repeat, delay, !m_bRunning);
}

void CCNode::schedule(SEL_SCHEDULE selector, float interval) { schedule(selector, interval, kCCRepeatForever, 0.0f); }

// A repeat count of 0 means no further calls after the first one, which comes once the delay has
// passed.
void CCNode::scheduleOnce(SEL_SCHEDULE selector, float delay) { schedule(selector, 0.0f, 0, delay); }

void CCNode::schedule(SEL_SCHEDULE selector) { schedule(selector, 0.0f, kCCRepeatForever, 0.0f); }

void CCNode::unschedule(SEL_SCHEDULE selector)
{
    if (selector && m_pScheduler) m_pScheduler->unscheduleSelector(selector, this);
}

void CCNode::unscheduleAllSelectors()
{
    if (m_pScheduler) m_pScheduler->unscheduleAllForTarget(this);
}

void CCNode::resumeSchedulerAndActions()
{
    if (m_pScheduler) m_pScheduler->resumeTarget(this);
    if (m_pActionManager) m_pActionManager->resumeTarget(this);
}

void CCNode::pauseSchedulerAndActions()
{
    if (m_pScheduler) m_pScheduler->pauseTarget(this);
    if (m_pActionManager) m_pActionManager->pauseTarget(this);
}

// ---- transforms ----

CCAffineTransform CCNode::nodeToParentTransform()
{
    // The matrix is rebuilt only after a setter has marked it stale; other calls return the cached
    // copy.
    if (m_bTransformDirty) {
        float x = m_obPosition.x;
        float y = m_obPosition.y;
        // Moves the origin forward by the anchor offset, which the anchor step below takes away
        // again. For an unrotated, unscaled node at (10, 20) with anchor offset (50, 25), the
        // origin goes to (60, 45) and back, so the position marks the lower-left corner.
        if (m_bIgnoreAnchorPointForPosition) {
            x += m_obAnchorPointInPoints.x;
            y += m_obAnchorPointInPoints.y;
        }
        float cx = 1, sx = 0, cy = 1, sy = 0;
        if (m_fRotationX != 0.f || m_fRotationY != 0.f) {
            // Rotation is given clockwise while the matrix maths turns counter-clockwise, hence
            // the minus signs. The X and Y angles stay separate, so unequal values slant the node;
            // with both at zero the defaults above spare the trigonometry.
            float radiansX = -CC_DEGREES_TO_RADIANS(m_fRotationX);
            float radiansY = -CC_DEGREES_TO_RADIANS(m_fRotationY);
            cx = std::cos(radiansX);
            sx = std::sin(radiansX);
            cy = std::cos(radiansY);
            sy = std::sin(radiansY);
        }
        bool needsSkewMatrix = m_fSkewX != 0.f || m_fSkewY != 0.f;
        // Folds the anchor shift, rotated and scaled, straight into the translation. Example:
        // position (200, 100), scale 2, no rotation and anchor offset (50, 25) give x = 200 - 50 *
        // 2 = 100 and y = 100 - 25 * 2 = 50.
        if (!needsSkewMatrix && !m_obAnchorPointInPoints.equals(CCPointZero)) {
            x += cy * -m_obAnchorPointInPoints.x * m_fScaleX + -sx * -m_obAnchorPointInPoints.y * m_fScaleY;
            y += sy * -m_obAnchorPointInPoints.x * m_fScaleX + cx * -m_obAnchorPointInPoints.y * m_fScaleY;
        }
        m_sTransform = CCAffineTransformMake(cy * m_fScaleX, sy * m_fScaleX, -sx * m_fScaleY, cx * m_fScaleY, x, y);
        // Skew acts on the node's points before scale and rotation. The anchor shift has to pass
        // through the skew as well, which is why it was held back above and is applied here to the
        // combined matrix.
        if (needsSkewMatrix) {
            CCAffineTransform skew = CCAffineTransformMake(1.0f, std::tan(CC_DEGREES_TO_RADIANS(m_fSkewY)),
                                                           std::tan(CC_DEGREES_TO_RADIANS(m_fSkewX)), 1.0f, 0.0f,
                                                           0.0f);
            m_sTransform = CCAffineTransformConcat(skew, m_sTransform);
            if (!m_obAnchorPointInPoints.equals(CCPointZero)) {
                m_sTransform =
                    CCAffineTransformTranslate(m_sTransform, -m_obAnchorPointInPoints.x, -m_obAnchorPointInPoints.y);
            }
        }
        // The additional transform is applied last, in the parent's space. The flag stays set, so
        // every later rebuild includes it again; resetting it here would lose the extra transform
        // at the next position change.
        if (m_bAdditionalTransformDirty) {
            m_sTransform = CCAffineTransformConcat(m_sTransform, m_sAdditionalTransform);
        }
        m_bTransformDirty = false;
    }
    return m_sTransform;
}

void CCNode::setAdditionalTransform(const CCAffineTransform& t)
{
    m_sAdditionalTransform = t;
    m_bAdditionalTransformDirty = true;
    // Without this the cached matrix would be returned and the new transform would have no effect.
    setDirtyTransform();
}

// Inverts through nodeToParentTransform(), which first refreshes the forward matrix if that is
// stale too.
CCAffineTransform CCNode::parentToNodeTransform()
{
    if (m_bInverseDirty) {
        m_sInverse = CCAffineTransformInvert(nodeToParentTransform());
        m_bInverseDirty = false;
    }
    return m_sInverse;
}

// Concatenates from the node outwards, so a point passes through its own transform first and the
// root's last. The result is not cached, because an ancestor's change does not mark its
// descendants stale; each call costs one step per ancestor.
CCAffineTransform CCNode::nodeToWorldTransform()
{
    CCAffineTransform t = nodeToParentTransform();
    for (CCNode* p = m_pParent; p; p = p->getParent()) {
        t = CCAffineTransformConcat(t, p->nodeToParentTransform());
    }
    return t;
}

// Inverts the full chain on each call. When converting many points for one node, it is cheaper to
// keep the returned matrix.
CCAffineTransform CCNode::worldToNodeTransform() { return CCAffineTransformInvert(nodeToWorldTransform()); }

CCPoint CCNode::convertToNodeSpace(const CCPoint& worldPoint)
{
    return CCPointApplyAffineTransform(worldPoint, worldToNodeTransform());
}

CCPoint CCNode::convertToWorldSpace(const CCPoint& nodePoint)
{
    return CCPointApplyAffineTransform(nodePoint, nodeToWorldTransform());
}

// Measures from the anchor point instead of the lower-left corner. For a 50 x 50 node at (100,
// 100) with a centred anchor, world point (100, 100) is (25, 25) in node space and (0, 0) here.
CCPoint CCNode::convertToNodeSpaceAR(const CCPoint& worldPoint)
{
    return convertToNodeSpace(worldPoint) - m_obAnchorPointInPoints;
}

CCPoint CCNode::convertToWorldSpaceAR(const CCPoint& nodePoint)
{
    // The anchor offset is added before the transform, because it is in node units and must be
    // scaled and rotated with the point.
    return convertToWorldSpace(nodePoint + m_obAnchorPointInPoints);
}

// The touch must not be null; its location is taken as a world point.
CCPoint CCNode::convertTouchToNodeSpace(CCTouch* touch)
{
    return convertToNodeSpace(touch->getLocation());
}

CCPoint CCNode::convertTouchToNodeSpaceAR(CCTouch* touch)
{
    return convertToNodeSpaceAR(touch->getLocation());
}

} // namespace cocos2d
