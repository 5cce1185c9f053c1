#pragma once

namespace cocos2d::extension {

class Widget;

// Searches of a widget tree: the root itself first, then its children depth-first in
// child order. Null roots and misses give null.
class UIHelper {
public:
    static Widget* seekWidgetByTag(Widget* root, int tag);
    static Widget* seekWidgetByName(Widget* root, const char* name);
    // Matches the name a relative layout parameter gives the widget.
    static Widget* seekWidgetByRelativeName(Widget* root, const char* name);
    // Matches the action tag that links a widget to the layout's UI actions.
    static Widget* seekActionWidgetByActionTag(Widget* root, int tag);
};

} // namespace cocos2d::extension
