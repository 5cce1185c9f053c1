#pragma once

#include "cocostudio/gui/ScrollView.h"

namespace cocos2d::extension {

typedef enum {
    LISTVIEW_GRAVITY_LEFT,
    LISTVIEW_GRAVITY_RIGHT,
    LISTVIEW_GRAVITY_CENTER_HORIZONTAL,
    LISTVIEW_GRAVITY_TOP,
    LISTVIEW_GRAVITY_BOTTOM,
    LISTVIEW_GRAVITY_CENTER_VERTICAL,
} ListViewGravity;

typedef enum {
    LISTVIEW_ONSELECTEDITEM_START,
    LISTVIEW_ONSELECTEDITEM_END,
} ListViewEventType;

typedef void (CCObject::*SEL_ListViewEvent)(CCObject*, ListViewEventType);
#define listvieweventselector(_SELECTOR) (::cocos2d::extension::SEL_ListViewEvent)(&_SELECTOR)

// A scroll view whose children are items stacked one after another, from the top
// (vertical) or from the left (horizontal), with a margin between them and a gravity
// across the direction. The inner container grows to hold all items. Touching an item
// (or a widget inside it) makes it the selected item.
class ListView : public ScrollView {
public:
    static ListView* create();
    static CCObject* createInstance();
    bool init() override;

    // Widgets cannot be copied here, so pushBackDefaultItem and insertDefaultItem only log;
    // the model is kept for callers that read it back.
    void setItemModel(Widget* model);
    Widget* getItemModel() { return m_pModel; }
    void pushBackDefaultItem();
    void insertDefaultItem(int index);
    void pushBackCustomItem(Widget* item);
    void insertCustomItem(Widget* item, int index);
    void removeLastItem();
    void removeItem(int index);
    void removeAllItems();
    Widget* getItem(unsigned int index);
    CCArray* getItems() { return getChildren(); }
    // -1 when the widget is no item of this list.
    unsigned int getIndex(Widget* item);
    void setGravity(ListViewGravity gravity);
    ListViewGravity getGravity() const { return m_eGravity; }
    void setItemsMargin(float margin);
    float getItemsMargin() const { return m_fItemsMargin; }
    void setDirection(SCROLLVIEW_DIR dir);
    // Places the items now (otherwise done before the next draw).
    void refreshView();
    void requestRefreshView() { m_bRefreshViewDirty = true; }
    int getCurSelectedIndex() const { return m_nCurSelectedIndex; }
    // Not retained: the target must outlive the list's use.
    void addEventListenerListView(CCObject* target, SEL_ListViewEvent selector);

    void addChild(CCNode* child) override;
    void addChild(CCNode* child, int zOrder) override;
    void addChild(CCNode* child, int zOrder, int tag) override;
    void removeChild(CCNode* child, bool cleanup) override;
    using ScrollView::removeChild;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    using ScrollView::removeAllChildren;
    void doLayout() override;
    void visit() override;
    void checkChildInfo(int handleState, Widget* sender, const CCPoint& touchPoint) override;
    std::string getDescription() const override { return "ListView"; }

protected:
    void onSizeChanged() override;

    Widget* m_pModel = nullptr;
    ListViewGravity m_eGravity = LISTVIEW_GRAVITY_CENTER_HORIZONTAL;
    float m_fItemsMargin = 0.f;
    bool m_bRefreshViewDirty = true;
    int m_nCurSelectedIndex = -1;
    CCObject* m_pListViewEventListener = nullptr;
    SEL_ListViewEvent m_pfnListViewEventSelector = nullptr;

public:
    ~ListView() override;
};

typedef ListView UIListView;

} // namespace cocos2d::extension
