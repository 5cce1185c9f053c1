/*
 * Implements the base widget: a node with ordinary children plus a separate list of protected
 * children that carry its own visuals. Size setters work out m_size and end in onSizeChanged,
 * which updates the content size, the child widgets and a parent Layout. Absolute and percent
 * values are kept side by side, so either can be derived again when the parent's size changes.
 * Touch methods track hit and focus, then call the event methods, which notify one listener.
 * Subclasses plug in by overriding hooks such as initRenderer, onSizeChanged and releaseUpEvent.
 */
#include "cocostudio/gui/Widget.h"

#include <algorithm>

#include "cocostudio/gui/Layout.h"
#include "director/CCDirectorRenderer.h"
#include "events/CCTouch.h"

namespace cocos2d::extension {

Widget::Widget() = default;

Widget::~Widget()
{
    if (m_pProtectedChildren) {
        // A protected child may be retained elsewhere and outlive the widget, so its parent
        // pointer is cleared before the list lets go of it.
        for (CCObject* o : *m_pProtectedChildren) static_cast<CCNode*>(o)->setParent(nullptr);
        m_pProtectedChildren->release();
    }
    // Taken by reference so that the macro clears the slot itself and not a copy of the pointer.
    for (auto*& p : m_pLayoutParameters) CC_SAFE_RELEASE_NULL(p);
}

Widget* Widget::create()
{
    auto* widget = new Widget();
    if (widget->init()) {
        widget->autorelease();
        return widget;
    }
    delete widget;
    return nullptr;
}

CCObject* Widget::createInstance() { return create(); }

bool Widget::init()
{
    if (!CCNodeRGBA::init()) return false;
    // The list can exist already, as addProtectedChild creates it on demand.
    if (!m_pProtectedChildren) {
        m_pProtectedChildren = CCArray::createWithCapacity(4);
        m_pProtectedChildren->retain();
    }
    // The renderer has to exist before the next calls: setBright runs the look hooks, and
    // ignoreContentAdaptWithSize reads the renderer's size. Being virtual, this reaches the
    // subclass, which is fully constructed by now.
    initRenderer();
    setBright(true);
    ignoreContentAdaptWithSize(true);
    setAnchorPoint(CCPoint(0.5f, 0.5f));
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

// ---- state ----

void Widget::setEnabled(bool enabled)
{
    // Also sets the look, so enabling returns the widget to its normal state and disabling shows
    // the disabled one.
    m_bEnabled = enabled;
    setBright(enabled);
}

void Widget::setBright(bool bright)
{
    m_bBright = bright;
    if (m_bBright) {
        // Forces the next call through. The disabled look leaves the stored style unchanged, so a
        // widget disabled while normal would otherwise hit the early return in setBrightStyle and
        // keep looking disabled.
        m_eBrightStyle = BRIGHT_NONE;
        setBrightStyle(BRIGHT_NORMAL);
    } else {
        onPressStateChangedToDisabled();
    }
}

void Widget::setBrightStyle(BrightStyle style)
{
    if (m_eBrightStyle == style) return;
    m_eBrightStyle = style;
    switch (style) {
    case BRIGHT_NORMAL: onPressStateChangedToNormal(); break;
    case BRIGHT_HIGHLIGHT: onPressStateChangedToPressed(); break;
    default: break;
    }
}

// Focus here means that a finger is pressing the widget. It picks the pressed or normal look, but
// a widget that is not bright keeps its disabled look.
void Widget::setFocused(bool focused)
{
    if (focused == m_bFocus) return;
    m_bFocus = focused;
    if (m_bBright)
        setBrightStyle(focused ? BRIGHT_HIGHLIGHT : BRIGHT_NORMAL);
    else
        onPressStateChangedToDisabled();
}

// At x 100 with anchor 0.5 and width 40 the left edge is 80 and the right edge 120. These edges
// use the unscaled size and ignore rotation.
float Widget::getLeftInParent() { return getPosition().x - getAnchorPoint().x * m_size.width; }

float Widget::getBottomInParent() { return getPosition().y - getAnchorPoint().y * m_size.height; }

float Widget::getRightInParent() { return getLeftInParent() + m_size.width; }

float Widget::getTopInParent() { return getBottomInParent() + m_size.height; }

// ---- children ----

void Widget::addChild(CCNode* child) { addChild(child, child ? child->getZOrder() : 0, child ? child->getTag() : 0); }

void Widget::addChild(CCNode* child, int zOrder) { addChild(child, zOrder, child ? child->getTag() : 0); }

void Widget::addChild(CCNode* child, int zOrder, int tag)
{
    // A refused child must not be touched by the updates below, since it is null or belongs to
    // another parent.
    if (!child || child->getParent()) {
        CCNodeRGBA::addChild(child, zOrder, tag); // logs the refusal
        return;
    }
    CCNodeRGBA::addChild(child, zOrder, tag);
    // A child added under a tinted or faded widget takes the widget's displayed values.
    if (_cascadeColorEnabled) child->updateDisplayedColor(_displayedColor);
    if (_cascadeOpacityEnabled) child->updateDisplayedOpacity(_displayedOpacity);
    // Only now is there a parent size, so percent values turn into real ones and absolute ones get
    // their percentages.
    if (auto* widget = dynamic_cast<Widget*>(child)) widget->updateSizeAndPosition(m_size);
}

void Widget::removeChild(CCNode* child, bool cleanup) { CCNodeRGBA::removeChild(child, cleanup); }

void Widget::removeAllChildrenWithCleanup(bool cleanup) { CCNodeRGBA::removeAllChildrenWithCleanup(cleanup); }

CCNode* Widget::getChildByTag(int tag) { return CCNode::getChildByTag(tag); }

// Looks at direct children only and returns the first match; UIHelper searches the whole tree.
Widget* Widget::getChildByName(const char* name)
{
    if (!name) return nullptr;
    CCArray* children = getChildren();
    CCObject* o = nullptr;
    CCARRAY_FOREACH(children, o)
    {
        auto* widget = dynamic_cast<Widget*>(o);
        if (widget && widget->m_strName == name) return widget;
    }
    return nullptr;
}

Widget* Widget::getWidgetParent() { return dynamic_cast<Widget*>(getParent()); }

// Skips widgets, so a widget that shares the tag does not hide a plain node; getChildByTag makes
// no such difference.
CCNode* Widget::getNodeByTag(int tag)
{
    CCArray* children = getChildren();
    CCObject* o = nullptr;
    CCARRAY_FOREACH(children, o)
    {
        auto* node = static_cast<CCNode*>(o);
        if (node->getTag() == tag && !dynamic_cast<Widget*>(node)) return node;
    }
    return nullptr;
}

CCArray* Widget::getNodes()
{
    // A fresh autoreleased array, so callers may change the children while walking it.
    CCArray* nodes = CCArray::create();
    CCArray* children = getChildren();
    CCObject* o = nullptr;
    CCARRAY_FOREACH(children, o)
    {
        if (!dynamic_cast<Widget*>(o)) nodes->addObject(o);
    }
    return nodes;
}

void Widget::removeNodeByTag(int tag)
{
    if (CCNode* node = getNodeByTag(tag)) removeChild(node, true);
}

void Widget::removeAllNodes()
{
    // Walks the separate list because removing from the children during their own loop would shift
    // the entries.
    CCArray* nodes = getNodes();
    CCObject* o = nullptr;
    CCARRAY_FOREACH(nodes, o) removeChild(static_cast<CCNode*>(o), true);
}

// ---- protected children ----

void Widget::addProtectedChild(CCNode* child, int zOrder, int tag)
{
    if (!child) return;
    if (child->getParent()) {
        CCLOG("Widget::addProtectedChild: node already has a parent");
        return;
    }
    if (!m_pProtectedChildren) {
        m_pProtectedChildren = CCArray::createWithCapacity(4);
        m_pProtectedChildren->retain();
    }
    // Shared by all widgets and only ever counts up, so among protected children of equal z the
    // later one is drawn later.
    static unsigned int s_arrival = 0;
    m_pProtectedChildren->addObject(child);
    child->_setZOrder(zOrder);
    child->setTag(tag);
    child->setOrderOfArrival(++s_arrival);
    child->setParent(this);
    // Sorting waits until the next visit, so adding several children costs one sort.
    m_bProtectedReorderDirty = true;
    if (_cascadeColorEnabled) child->updateDisplayedColor(_displayedColor);
    if (_cascadeOpacityEnabled) child->updateDisplayedOpacity(_displayedOpacity);
    // A running widget has already passed on its enter calls, so a child that joins late gets them
    // here.
    if (m_bRunning) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

void Widget::removeProtectedChild(CCNode* child, bool cleanup)
{
    if (!child || !m_pProtectedChildren || !m_pProtectedChildren->containsObject(child)) return;
    // Keeps the child valid through its exit callbacks and the removal, even when the list held
    // the only other reference.
    child->retain();
    if (m_bRunning) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    child->setParent(nullptr);
    m_pProtectedChildren->removeObject(child);
    child->release();
}

void Widget::removeAllProtectedChildren()
{
    // Reads the count again on each round and takes from the end, so it copes with callbacks that
    // remove children too.
    while (m_pProtectedChildren && m_pProtectedChildren->count() > 0)
        removeProtectedChild(static_cast<CCNode*>(m_pProtectedChildren->lastObject()), true);
}

// True for a protected child, which visit draws before the widget itself and before the ordinary
// children.
bool Widget::drawsChildFirst(const CCNode* child) const
{
    return m_pProtectedChildren && m_pProtectedChildren->containsObject(const_cast<CCNode*>(child));
}

void Widget::sortProtectedChildren()
{
    if (!m_bProtectedReorderDirty || !m_pProtectedChildren) return;
    // Sorts the array's own storage in place. The pointers only change places, so the reference
    // counts stay right. The order is ascending: lower z is drawn first and so lies beneath.
    auto& data = const_cast<std::vector<CCObject*>&>(m_pProtectedChildren->data());
    std::stable_sort(data.begin(), data.end(), [](CCObject* a, CCObject* b) {
        auto* na = static_cast<CCNode*>(a);
        auto* nb = static_cast<CCNode*>(b);
        if (na->getZOrder() != nb->getZOrder()) return na->getZOrder() < nb->getZOrder();
        return na->getOrderOfArrival() < nb->getOrderOfArrival();
    });
    m_bProtectedReorderDirty = false;
}

// ---- node overrides ----

void Widget::onEnter()
{
    // Re-parented widgets take the colour and opacity of their new parent.
    updateDisplayedColor(parentDisplayedColor());
    updateDisplayedOpacity(parentDisplayedOpacity());
    // The parent may have been resized since the last update, so size and position are brought in
    // line before the children enter.
    if (Widget* parent = getWidgetParent()) updateSizeAndPosition(parent->getSize());
    if (m_pProtectedChildren) {
        CCObject* o = nullptr;
        CCARRAY_FOREACH(m_pProtectedChildren, o) static_cast<CCNode*>(o)->onEnter();
    }
    CCNodeRGBA::onEnter();
}

void Widget::onExit()
{
    // A widget that leaves during a touch drops its pressed look. If the release comes next,
    // onTouchEnded finds no focus and reports a cancel.
    setFocused(false);
    m_bHitted = false;
    if (m_pProtectedChildren) {
        CCObject* o = nullptr;
        CCARRAY_FOREACH(m_pProtectedChildren, o) static_cast<CCNode*>(o)->onExit();
    }
    CCNodeRGBA::onExit();
}

// The base class knows only the ordinary children, so this and the next life-cycle overrides pass
// the call to the protected ones themselves, before the base call.
void Widget::onEnterTransitionDidFinish()
{
    if (m_pProtectedChildren) {
        CCObject* o = nullptr;
        CCARRAY_FOREACH(m_pProtectedChildren, o) static_cast<CCNode*>(o)->onEnterTransitionDidFinish();
    }
    CCNodeRGBA::onEnterTransitionDidFinish();
}

void Widget::onExitTransitionDidStart()
{
    if (m_pProtectedChildren) {
        CCObject* o = nullptr;
        CCARRAY_FOREACH(m_pProtectedChildren, o) static_cast<CCNode*>(o)->onExitTransitionDidStart();
    }
    CCNodeRGBA::onExitTransitionDidStart();
}

void Widget::cleanup()
{
    if (m_pProtectedChildren) {
        CCObject* o = nullptr;
        CCARRAY_FOREACH(m_pProtectedChildren, o) static_cast<CCNode*>(o)->cleanup();
    }
    CCNodeRGBA::cleanup();
}

// Draws in the order protected children, ordinary children with negative z, the widget's own draw,
// then the remaining children. Protected ones thus lie beneath even a child with z -5. An
// invisible widget skips its whole subtree.
void Widget::visit()
{
    if (!m_bVisible) return;
    CCDirectorRenderer::pushMatrix();
    transform();
    if (m_pProtectedChildren && m_pProtectedChildren->count() > 0) {
        sortProtectedChildren();
        for (unsigned int i = 0; i < m_pProtectedChildren->count(); ++i)
            static_cast<CCNode*>(m_pProtectedChildren->objectAtIndex(i))->visit();
    }
    unsigned int i = 0;
    if (m_pChildren && m_pChildren->count() > 0) {
        sortAllChildren();
        // The index is shared with the loop after draw, which carries on at the first child with z
        // 0 or more. This relies on the children being sorted.
        for (; i < m_pChildren->count(); ++i) {
            auto* child = static_cast<CCNode*>(m_pChildren->objectAtIndex(i));
            if (child->getZOrder() >= 0) break;
            child->visit();
        }
        draw();
        for (; i < m_pChildren->count(); ++i) static_cast<CCNode*>(m_pChildren->objectAtIndex(i))->visit();
    } else {
        draw();
    }
    CCDirectorRenderer::popMatrix();
}

void Widget::updateDisplayedColor(const ccColor3B& parentColor)
{
    // Must come first, as it works out the _displayedColor that is handed to the protected
    // children.
    CCNodeRGBA::updateDisplayedColor(parentColor);
    if (_cascadeColorEnabled && m_pProtectedChildren) {
        for (CCObject* o : *m_pProtectedChildren) static_cast<CCNode*>(o)->updateDisplayedColor(_displayedColor);
    }
}

void Widget::updateDisplayedOpacity(GLubyte parentOpacity)
{
    CCNodeRGBA::updateDisplayedOpacity(parentOpacity);
    if (_cascadeOpacityEnabled && m_pProtectedChildren) {
        for (CCObject* o : *m_pProtectedChildren) static_cast<CCNode*>(o)->updateDisplayedOpacity(_displayedOpacity);
    }
}

void Widget::setAnchorPoint(const CCPoint& anchor)
{
    CCNodeRGBA::setAnchorPoint(anchor);
    // Linear and relative layouts place children by their anchors.
    if (auto* layout = dynamic_cast<Layout*>(getParent())) layout->requestDoLayout();
}

// ---- position and size ----

void Widget::setPosition(const CCPoint& pos)
{
    if (Widget* parent = getWidgetParent()) {
        const CCSize& ps = parent->getSize();
        // In a parent 200 wide, x 50 is stored as 0.25. A parent side of zero gives 0 instead of a
        // division by zero. Without a parent the old percentage stays.
        m_positionPercent = CCPoint(ps.width > 0.f ? pos.x / ps.width : 0.f, ps.height > 0.f ? pos.y / ps.height : 0.f);
    }
    CCNodeRGBA::setPosition(pos);
}

void Widget::setPositionPercent(const CCPoint& percent)
{
    m_positionPercent = percent;
    if (Widget* parent = getWidgetParent()) {
        const CCSize& ps = parent->getSize();
        // Calls the base version so that the percentage just stored is not computed again from the
        // rounded position.
        CCNodeRGBA::setPosition(CCPoint(ps.width * percent.x, ps.height * percent.y));
    }
}

void Widget::setSize(const CCSize& size)
{
    // The requested size is kept even while the renderer's size is in use, so
    // ignoreContentAdaptWithSize(false) can bring it back.
    m_customSize = size;
    m_size = m_bIgnoreSize ? getVirtualRendererSize() : size;
    if (Widget* parent = getWidgetParent()) {
        const CCSize& ps = parent->getSize();
        m_sizePercent = CCPoint(ps.width > 0.f ? m_customSize.width / ps.width : 0.f,
                                ps.height > 0.f ? m_customSize.height / ps.height : 0.f);
    }
    onSizeChanged();
}

void Widget::setSizePercent(const CCPoint& percent)
{
    m_sizePercent = percent;
    Widget* parent = getWidgetParent();
    // Without a parent the percentage is only stored; updateSizeAndPosition applies it later if
    // the size type is percent.
    if (!parent) return;
    const CCSize& ps = parent->getSize();
    m_customSize = CCSize(ps.width * percent.x, ps.height * percent.y);
    m_size = m_bIgnoreSize ? getVirtualRendererSize() : m_customSize;
    onSizeChanged();
}

void Widget::ignoreContentAdaptWithSize(bool ignore)
{
    m_bIgnoreSize = ignore;
    // Switches between the renderer's size and the last custom size, and onSizeChanged refits
    // everything that depends on it.
    m_size = ignore ? getVirtualRendererSize() : m_customSize;
    onSizeChanged();
}

void Widget::updateSizeAndPosition()
{
    if (Widget* parent = getWidgetParent()) updateSizeAndPosition(parent->getSize());
}

void Widget::updateSizeAndPosition(const CCSize& parentSize)
{
    // The size type says which value leads. In a 400x200 parent, percent (0.5, 0.25) gives a size
    // of 200x50, while an absolute size of 100x50 gives percent (0.25, 0.25).
    if (m_eSizeType == SIZE_PERCENT) {
        m_customSize = CCSize(parentSize.width * m_sizePercent.x, parentSize.height * m_sizePercent.y);
    } else {
        m_sizePercent = CCPoint(parentSize.width > 0.f ? m_customSize.width / parentSize.width : 0.f,
                                parentSize.height > 0.f ? m_customSize.height / parentSize.height : 0.f);
    }
    CCSize newSize = m_bIgnoreSize ? getVirtualRendererSize() : m_customSize;
    // An unchanged size does not walk the subtree again. The content size is compared too, because
    // it can differ from m_size.
    if (!newSize.equals(m_size) || !newSize.equals(getContentSize())) {
        m_size = newSize;
        onSizeChanged();
    }
    if (m_ePositionType == POSITION_PERCENT) {
        // The base version leaves the leading percentage alone; the override would derive it again
        // from the position.
        CCNodeRGBA::setPosition(
            CCPoint(parentSize.width * m_positionPercent.x, parentSize.height * m_positionPercent.y));
    } else {
        const CCPoint& pos = getPosition();
        m_positionPercent = CCPoint(parentSize.width > 0.f ? pos.x / parentSize.width : 0.f,
                                    parentSize.height > 0.f ? pos.y / parentSize.height : 0.f);
    }
}

void Widget::onSizeChanged()
{
    // Bypasses any override in this class and its subclasses, so the node's size follows m_size
    // directly.
    CCNodeRGBA::setContentSize(m_size);
    // The node's own children: containers that keep theirs elsewhere resize them there.
    if (m_pChildren && m_pChildren->count() > 0) {
        // Resizing a child can run code that changes the child list, so the loop walks a copy that
        // also keeps the children alive.
        CCArray* copy = CCArray::createWithArray(m_pChildren);
        CCObject* o = nullptr;
        CCARRAY_FOREACH(copy, o)
        {
            if (auto* widget = dynamic_cast<Widget*>(o)) widget->updateSizeAndPosition(m_size);
        }
    }
    // A parent Layout has to place its children again, since their extents have changed.
    if (auto* layout = dynamic_cast<Layout*>(getParent())) layout->requestDoLayout();
}

void Widget::updateContentSizeWithTextureSize(const CCSize& size)
{
    m_textureSize = size;
    // With a custom size m_size does not follow the texture, but onSizeChanged still runs so that
    // the renderer is fitted from its new texture size.
    m_size = m_bIgnoreSize ? size : m_customSize;
    onSizeChanged();
}

void Widget::setFlipX(bool flipX) { m_bFlipX = flipX; }

void Widget::setFlipY(bool flipY) { m_bFlipY = flipY; }

void Widget::setLayoutParameter(LayoutParameter* parameter)
{
    if (!parameter) return;
    int type = parameter->getLayoutType();
    // The type is used as an index into the three slots, one for each kind of parameter.
    if (type < 0 || type > 2) return;
    // Retained before the old one is released, so setting the same parameter again cannot free it.
    parameter->retain();
    CC_SAFE_RELEASE(m_pLayoutParameters[type]);
    m_pLayoutParameters[type] = parameter;
    if (auto* layout = dynamic_cast<Layout*>(getParent())) layout->requestDoLayout();
}

LayoutParameter* Widget::getLayoutParameter(LayoutParameterType type)
{
    if (type < 0 || type > 2) return nullptr;
    return m_pLayoutParameters[type];
}

// ---- touch ----

bool Widget::hitTest(const CCPoint& pt)
{
    // Testing in the widget's own space takes its scale and rotation into account. All four edges
    // count as inside.
    CCPoint local = convertToNodeSpace(pt);
    return local.x >= 0.f && local.y >= 0.f && local.x <= m_size.width && local.y <= m_size.height;
}

bool Widget::clippingParentAreaContainPoint(const CCPoint& pt)
{
    // Every widget ancestor is checked, not just the nearest, so a button scrolled out of an outer
    // clipping panel cannot be pressed. The walk ends at the first parent that is not a widget.
    for (Widget* parent = getWidgetParent(); parent; parent = parent->getWidgetParent()) {
        auto* layout = dynamic_cast<Layout*>(parent);
        if (layout && layout->isClippingEnabled() && !layout->hitTest(pt)) return false;
    }
    return true;
}

CCPoint Widget::getWorldPosition() { return convertToWorldSpace(getAnchorPointInPoints()); }

bool Widget::onTouchBegan(CCTouch* touch, CCEvent* event)
{
    // Cleared before any return, because TouchGroup reads isHitted after this call and would take
    // an old value for a new hit.
    m_bHitted = false;
    if (!touch) return false;
    if (isEnabled() && isTouchEnabled()) {
        m_touchStartPos = touch->getLocation();
        if (hitTest(m_touchStartPos) && clippingParentAreaContainPoint(m_touchStartPos)) m_bHitted = true;
    }
    if (!m_bHitted) return false;
    setFocused(true);
    // The parent hears of the press before the widget's own listener. State 0 is down, 1 is move
    // and 2 is release.
    if (Widget* parent = getWidgetParent()) parent->checkChildInfo(0, this, m_touchStartPos);
    pushDownEvent();
    // False for a widget that lets touches pass, although it was hit.
    return !m_bTouchPassedEnabled;
}

void Widget::onTouchMoved(CCTouch* touch, CCEvent* event)
{
    if (!touch) return;
    m_touchMovePos = touch->getLocation();
    // Sliding off the widget drops the focus and sliding back restores it. Clipping parents are
    // not checked again here.
    setFocused(hitTest(m_touchMovePos));
    if (Widget* parent = getWidgetParent()) parent->checkChildInfo(1, this, m_touchMovePos);
    moveEvent();
}

void Widget::onTouchEnded(CCTouch* touch, CCEvent* event)
{
    if (!touch) return;
    m_touchEndPos = touch->getLocation();
    // Saved first, because setFocused(false) clears it. It reflects the last move, as the release
    // point is not tested: a finger last seen inside gives TOUCH_EVENT_ENDED, outside
    // TOUCH_EVENT_CANCELED.
    bool focus = m_bFocus;
    setFocused(false);
    if (Widget* parent = getWidgetParent()) parent->checkChildInfo(2, this, m_touchEndPos);
    if (focus)
        releaseUpEvent();
    else
        cancelUpEvent();
}

void Widget::onTouchCancelled(CCTouch* touch, CCEvent* event)
{
    // Unlike the other touch methods this does not call the parent's checkChildInfo and does not
    // read the touch.
    setFocused(false);
    cancelUpEvent();
}

void Widget::addTouchEventListener(CCObject* target, SEL_TouchEvent selector)
{
    // There is one listener, and a second call replaces the first. The target is not retained, so
    // it must stay alive as long as the widget can send events.
    m_pTouchEventListener = target;
    m_pfnTouchEventSelector = selector;
}

// Only passes the report up the chain with the original sender. A container that overrides it can
// follow touches that began on its descendants.
void Widget::checkChildInfo(int handleState, Widget* sender, const CCPoint& touchPoint)
{
    if (Widget* parent = getWidgetParent()) parent->checkChildInfo(handleState, sender, touchPoint);
}

void Widget::pushDownEvent()
{
    // Both target and selector are needed, so a null in either turns the reports off. The listener
    // runs at once, inside the touch call.
    if (m_pTouchEventListener && m_pfnTouchEventSelector)
        (m_pTouchEventListener->*m_pfnTouchEventSelector)(this, TOUCH_EVENT_BEGAN);
}

void Widget::moveEvent()
{
    if (m_pTouchEventListener && m_pfnTouchEventSelector)
        (m_pTouchEventListener->*m_pfnTouchEventSelector)(this, TOUCH_EVENT_MOVED);
}

void Widget::releaseUpEvent()
{
    if (m_pTouchEventListener && m_pfnTouchEventSelector)
        (m_pTouchEventListener->*m_pfnTouchEventSelector)(this, TOUCH_EVENT_ENDED);
}

void Widget::cancelUpEvent()
{
    if (m_pTouchEventListener && m_pfnTouchEventSelector)
        (m_pTouchEventListener->*m_pfnTouchEventSelector)(this, TOUCH_EVENT_CANCELED);
}

} // namespace cocos2d::extension
