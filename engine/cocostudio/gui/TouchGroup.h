#pragma once

#include "nodes/CCLayer.h"

namespace cocos2d::extension {

class Layout;
class Widget;

// A layer that holds widgets under a root panel and feeds them the touches: on a touch
// down the topmost visible, enabled, touch-enabled widget under the finger (children
// before their parents, later-drawn before earlier) takes the touch and gets its moves
// and the release. The layer claims (swallows) a touch only when a widget took it.
class TouchGroup : public CCLayer {
public:
    TouchGroup();
    ~TouchGroup() override;

    static TouchGroup* create();
    bool init() override;
    void onEnter() override;

    void addWidget(Widget* widget);
    void removeWidget(Widget* widget);
    // Depth-first search of the root's tree.
    Widget* getWidgetByTag(int tag);
    Widget* getWidgetByName(const char* name);
    Layout* getRootWidget() { return m_pRootWidget; }
    void clear();

    bool ccTouchBegan(CCTouch* touch, CCEvent* event) override;
    void ccTouchMoved(CCTouch* touch, CCEvent* event) override;
    void ccTouchEnded(CCTouch* touch, CCEvent* event) override;
    void ccTouchCancelled(CCTouch* touch, CCEvent* event) override;
    // Finds the widget for a touch down and starts its touch; true when one took it.
    bool checkEventWidget(CCTouch* touch, CCEvent* event);

protected:
    bool checkTouchEvent(Widget* root, CCTouch* touch, CCEvent* event);

    Layout* m_pRootWidget = nullptr;
    CCArray* m_pSelectedWidgets = nullptr;
};

typedef TouchGroup UILayer;

} // namespace cocos2d::extension
