/*
 * Stacks widgets in a scroll view's inner container and reports which one is touched. Changes to
 * the items, gravity, margin, direction or list size set m_bRefreshViewDirty, and the next visit()
 * runs refreshView(), which sizes the container and then places the widgets. Code that needs
 * positions before the next draw must call refreshView() or doLayout() first. Touches arrive
 * through checkChildInfo(), which maps the touched widget to its item, stores the index and then
 * calls the listener.
 */
#include "cocostudio/gui/ListView.h"

#include <algorithm>
#include <climits>

namespace cocos2d::extension {

ListView::~ListView() { CC_SAFE_RELEASE(m_pModel); }

ListView* ListView::create()
{
    auto* widget = new ListView();
    if (widget->init()) {
        widget->autorelease();
        return widget;
    }
    delete widget;
    return nullptr;
}

CCObject* ListView::createInstance() { return create(); }

bool ListView::init()
{
    if (!ScrollView::init()) return false;
    setDirection(SCROLLVIEW_DIR_VERTICAL);
    return true;
}

void ListView::setItemModel(Widget* model)
{
    // Retain before release: when the same model is set again, releasing first could destroy it
    // while it is still needed.
    CC_SAFE_RETAIN(model);
    CC_SAFE_RELEASE(m_pModel);
    m_pModel = model;
}

void ListView::pushBackDefaultItem() { insertDefaultItem((int)getChildrenCount()); }

void ListView::insertDefaultItem(int index)
{
    CCLOG("ListView: default items need a copy of the model widget, which is not supported; item %d not added", index);
}

void ListView::pushBackCustomItem(Widget* item) { ListView::addChild(item); }

void ListView::insertCustomItem(Widget* item, int index)
{
    if (!item) return;
    ListView::addChild(item);
    // Move the new item to the index by order of arrival among equal z-orders: rebuild the
    // order by re-adding the items after it.
    CCArray* items = getChildren();
    // With equal z-orders the new item is now at count - 1, so a negative index, or one at or past
    // that, leaves it at the end.
    if (!items || index < 0 || (unsigned)index >= items->count() - 1) return;
    CCArray* after = CCArray::create();
    // Inserting X at 1 into A, B, C gives A, B, C, X at this point; B and C are collected and
    // re-added behind X, giving A, X, B, C. A separate array is needed because items changes
    // during the removals.
    for (unsigned int i = (unsigned)index; i < items->count() - 1; ++i) after->addObject(items->objectAtIndex(i));
    CCObject* o = nullptr;
    CCARRAY_FOREACH(after, o)
    {
        auto* w = static_cast<CCNode*>(o);
        // The container drops its reference on removal, so the item is held until it is added
        // back. Passing false for cleanup keeps its running actions.
        w->retain();
        m_pInnerContainer->removeChild(w, false);
        m_pInnerContainer->addChild(w);
        w->release();
    }
    m_bRefreshViewDirty = true;
}

void ListView::removeLastItem()
{
    unsigned int n = getChildrenCount();
    if (n > 0) removeItem((int)n - 1);
}

void ListView::removeItem(int index)
{
    // A negative index becomes a huge unsigned value in the cast, so getItem() returns null and
    // nothing is removed.
    if (Widget* item = getItem((unsigned)index)) ListView::removeChild(item, true);
}

void ListView::removeAllItems() { ListView::removeAllChildrenWithCleanup(true); }

Widget* ListView::getItem(unsigned int index)
{
    CCArray* items = getChildren();
    if (!items || index >= items->count()) return nullptr;
    return dynamic_cast<Widget*>(items->objectAtIndex(index));
}

unsigned int ListView::getIndex(Widget* item)
{
    CCArray* items = getChildren();
    if (!items || !item) return (unsigned)-1;
    unsigned int i = items->indexOfObject(item);
    return i == UINT_MAX ? (unsigned)-1 : i;
}

void ListView::setGravity(ListViewGravity gravity)
{
    m_eGravity = gravity;
    m_bRefreshViewDirty = true;
}

void ListView::setItemsMargin(float margin)
{
    m_fItemsMargin = margin;
    m_bRefreshViewDirty = true;
}

void ListView::setDirection(SCROLLVIEW_DIR dir)
{
    ScrollView::setDirection(dir == SCROLLVIEW_DIR_HORIZONTAL ? SCROLLVIEW_DIR_HORIZONTAL : SCROLLVIEW_DIR_VERTICAL);
    m_bRefreshViewDirty = true;
}

void ListView::addEventListenerListView(CCObject* target, SEL_ListViewEvent selector)
{
    m_pListViewEventListener = target;
    m_pfnListViewEventSelector = selector;
}

void ListView::addChild(CCNode* child)
{
    ListView::addChild(child, child ? child->getZOrder() : 0, child ? child->getTag() : 0);
}

void ListView::addChild(CCNode* child, int zOrder) { ListView::addChild(child, zOrder, child ? child->getTag() : 0); }

void ListView::addChild(CCNode* child, int zOrder, int tag)
{
    ScrollView::addChild(child, zOrder, tag);
    m_bRefreshViewDirty = true;
}

void ListView::removeChild(CCNode* child, bool cleanup)
{
    ScrollView::removeChild(child, cleanup);
    m_bRefreshViewDirty = true;
}

void ListView::removeAllChildrenWithCleanup(bool cleanup)
{
    ScrollView::removeAllChildrenWithCleanup(cleanup);
    m_bRefreshViewDirty = true;
}

void ListView::onSizeChanged()
{
    ScrollView::onSizeChanged();
    m_bRefreshViewDirty = true;
}

void ListView::doLayout()
{
    m_bDoLayoutDirty = false;
    refreshView();
}

void ListView::visit()
{
    if (m_bRefreshViewDirty) refreshView();
    ScrollView::visit();
}

void ListView::refreshView()
{
    // Cleared first, so a request raised while the items are being placed survives for the next
    // visit().
    m_bRefreshViewDirty = false;
    CCArray* items = getChildren();
    const bool vertical = m_eDirection != SCROLLVIEW_DIR_HORIZONTAL;
    float total = 0.f;
    unsigned int count = 0;
    CCObject* o = nullptr;
    CCARRAY_FOREACH(items, o)
    {
        auto* item = dynamic_cast<Widget*>(o);
        if (!item) continue;
        total += vertical ? item->getSize().height : item->getSize().width;
        ++count;
    }
    // Margins go only between items: three items of 100 with a margin of 10 need 320.
    if (count > 1) total += m_fItemsMargin * (float)(count - 1);
    setInnerContainerSize(vertical ? CCSize(m_size.width, total) : CCSize(total, m_size.height));
    // Read back because the container may not have the size asked for; a vertical stack must start
    // at its real top edge.
    const CCSize inner = m_pInnerContainer->getSize();

    float cursor = vertical ? inner.height : 0.f;
    CCARRAY_FOREACH(items, o)
    {
        auto* item = dynamic_cast<Widget*>(o);
        if (!item) continue;
        const CCSize s = item->getSize();
        const CCPoint ap = item->getAnchorPoint();
        float x, y;
        if (vertical) {
            // The cursor is the item's top edge, and y is where its anchor goes. With an inner
            // height of 300, a margin of 10 and items 100 high anchored at 0.5, the first lands at
            // 250, the cursor moves to 190 and the second lands at 140.
            y = cursor - (1.f - ap.y) * s.height;
            switch (m_eGravity) {
            case LISTVIEW_GRAVITY_LEFT: x = ap.x * s.width; break;
            case LISTVIEW_GRAVITY_RIGHT: x = inner.width - (1.f - ap.x) * s.width; break;
            // Gravities meant for the other axis are centred too. An inner width of 200 and an
            // item 80 wide anchored at 0 give 100 - 40 = 60.
            default: x = inner.width / 2.f - (0.5f - ap.x) * s.width; break;
            }
            cursor -= s.height + m_fItemsMargin;
        } else {
            x = cursor + ap.x * s.width;
            switch (m_eGravity) {
            case LISTVIEW_GRAVITY_TOP: y = inner.height - (1.f - ap.y) * s.height; break;
            case LISTVIEW_GRAVITY_BOTTOM: y = ap.y * s.height; break;
            default: y = inner.height / 2.f - (0.5f - ap.y) * s.height; break;
            }
            cursor += s.width + m_fItemsMargin;
        }
        item->setPosition(CCPoint(x, y));
    }
}

void ListView::checkChildInfo(int handleState, Widget* sender, const CCPoint& touchPoint)
{
    ScrollView::checkChildInfo(handleState, sender, touchPoint);
    if (handleState != 0 && handleState != 2) return;
    // The item is the ancestor of the sender that sits directly in the inner container.
    Widget* item = sender;
    while (item && item->getParent() != m_pInnerContainer) item = item->getWidgetParent();
    if (!item) return;
    // Stored before the callback, so the listener can already read it with getCurSelectedIndex().
    m_nCurSelectedIndex = (int)getIndex(item);
    if (m_pListViewEventListener && m_pfnListViewEventSelector) {
        (m_pListViewEventListener->*m_pfnListViewEventSelector)(
            this, handleState == 0 ? LISTVIEW_ONSELECTEDITEM_START : LISTVIEW_ONSELECTEDITEM_END);
    }
}

} // namespace cocos2d::extension
