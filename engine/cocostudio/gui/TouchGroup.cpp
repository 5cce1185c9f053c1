/*
 * Routes touches from a layer to the widgets under its root panel. A touch down empties the
 * selection, walks the widget tree and records each widget that was hit; moves, release and cancel
 * then go to the recorded widgets without a new search. The other methods use the root and the
 * selection array unchecked, so init must have succeeded before they are called.
 */
#include "cocostudio/gui/TouchGroup.h"

#include <algorithm>
#include <vector>

#include "cocostudio/gui/Layout.h"
#include "cocostudio/gui/UIHelper.h"

namespace cocos2d::extension {

TouchGroup::TouchGroup() = default;

TouchGroup::~TouchGroup()
{
    // Balances the retains in init. After a failed init either pointer can still be null, which
    // the macro skips.
    CC_SAFE_RELEASE(m_pSelectedWidgets);
    CC_SAFE_RELEASE(m_pRootWidget);
}

TouchGroup* TouchGroup::create()
{
    auto* layer = new TouchGroup();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool TouchGroup::init()
{
    if (!CCLayer::init()) return false;
    m_pSelectedWidgets = CCArray::create();
    // The array comes autoreleased, so without this reference it would be gone once the pool
    // drains.
    m_pSelectedWidgets->retain();
    m_pRootWidget = Layout::create();
    if (!m_pRootWidget) return false;
    m_pRootWidget->retain();
    addChild(m_pRootWidget);
    return true;
}

void TouchGroup::onEnter()
{
    setTouchMode(kCCTouchesOneByOne);
    setTouchEnabled(true);
    CCLayer::onEnter();
}

void TouchGroup::addWidget(Widget* widget)
{
    if (widget) m_pRootWidget->addChild(widget);
}

void TouchGroup::removeWidget(Widget* widget)
{
    if (widget) m_pRootWidget->removeChild(widget, true);
}

Widget* TouchGroup::getWidgetByTag(int tag) { return UIHelper::seekWidgetByTag(m_pRootWidget, tag); }

Widget* TouchGroup::getWidgetByName(const char* name) { return UIHelper::seekWidgetByName(m_pRootWidget, name); }

void TouchGroup::clear()
{
    // A touch still in progress then has no recorded widget left for its later callbacks, and the
    // selection keeps no removed widget alive.
    m_pSelectedWidgets->removeAllObjects();
    m_pRootWidget->removeAllChildren();
}

bool TouchGroup::checkTouchEvent(Widget* root, CCTouch* touch, CCEvent* event)
{
    // An invisible widget hides its whole subtree from touches. A disabled one does not: its
    // children are tried before its own state is looked at.
    if (!root->isVisible()) return false;
    // Topmost first: reverse of the drawing order (z-order, then order of arrival).
    std::vector<Widget*> children;
    CCArray* array = root->getChildren();
    CCObject* o = nullptr;
    CCARRAY_FOREACH(array, o)
    {
        if (auto* w = dynamic_cast<Widget*>(o)) children.push_back(w);
    }
    // Children with z 0 (arrival 1), z 0 (arrival 2) and z 5 are tried as z 5, arrival 2, arrival
    // 1.
    std::stable_sort(children.begin(), children.end(), [](Widget* a, Widget* b) {
        if (a->getZOrder() != b->getZOrder()) return a->getZOrder() > b->getZOrder();
        return a->getOrderOfArrival() > b->getOrderOfArrival();
    });
    for (Widget* child : children) {
        if (checkTouchEvent(child, touch, event)) return true;
    }
    bool pass = root->onTouchBegan(touch, event);
    // The hit flag decides, not the return value, because a hit widget that lets touches pass
    // returns false from onTouchBegan. Returning true ends the search in the callers, so later
    // siblings and the parents are not tried.
    if (root->isHitted()) {
        m_pSelectedWidgets->addObject(root);
        return true;
    }
    return pass;
}

bool TouchGroup::checkEventWidget(CCTouch* touch, CCEvent* event)
{
    checkTouchEvent(m_pRootWidget, touch, event);
    return m_pSelectedWidgets->count() > 0;
}

bool TouchGroup::ccTouchBegan(CCTouch* touch, CCEvent* event)
{
    m_pSelectedWidgets->removeAllObjects();
    return checkEventWidget(touch, event);
}

void TouchGroup::ccTouchMoved(CCTouch* touch, CCEvent* event)
{
    // Walks a copy, since a handler may change the selection, for example through clear. The
    // selection itself stays for the next move.
    CCArray* selected = CCArray::createWithArray(m_pSelectedWidgets);
    CCObject* o = nullptr;
    CCARRAY_FOREACH(selected, o) static_cast<Widget*>(o)->onTouchMoved(touch, event);
}

void TouchGroup::ccTouchEnded(CCTouch* touch, CCEvent* event)
{
    // The handlers may close the layer; keep the widgets alive until they return.
    CCArray* selected = CCArray::createWithArray(m_pSelectedWidgets);
    // Emptied before the handlers run; after this the loop uses only the local array, so it reads
    // no member of a layer that a handler has closed.
    m_pSelectedWidgets->removeAllObjects();
    CCObject* o = nullptr;
    CCARRAY_FOREACH(selected, o) static_cast<Widget*>(o)->onTouchEnded(touch, event);
}

void TouchGroup::ccTouchCancelled(CCTouch* touch, CCEvent* event)
{
    CCArray* selected = CCArray::createWithArray(m_pSelectedWidgets);
    m_pSelectedWidgets->removeAllObjects();
    CCObject* o = nullptr;
    CCARRAY_FOREACH(selected, o) static_cast<Widget*>(o)->onTouchCancelled(touch, event);
}

} // namespace cocos2d::extension
