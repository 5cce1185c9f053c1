/*
 * Searches a widget tree by handing a different match test to one shared recursive walk.
 */
#include "cocostudio/gui/UIHelper.h"

#include <cstring>

#include "cocostudio/gui/Widget.h"

namespace cocos2d::extension {

namespace {

// For a root A with children B and C, where B holds D, the order is A, B, D, C. With duplicates
// the first in that order wins.
template <typename Match>
Widget* seek(Widget* root, const Match& match)
{
    if (!root) return nullptr;
    if (match(root)) return root;
    CCArray* children = root->getChildren();
    CCObject* o = nullptr;
    CCARRAY_FOREACH(children, o)
    {
        // A child that is not a Widget casts to null and ends at the null check, so nothing below
        // it is searched.
        if (Widget* found = seek(dynamic_cast<Widget*>(o), match)) return found;
    }
    return nullptr;
}

} // namespace

Widget* UIHelper::seekWidgetByTag(Widget* root, int tag)
{
    return seek(root, [tag](Widget* w) { return w->getTag() == tag; });
}

Widget* UIHelper::seekWidgetByName(Widget* root, const char* name)
{
    if (!name) return nullptr;
    return seek(root, [name](Widget* w) { return std::strcmp(w->getName(), name) == 0; });
}

Widget* UIHelper::seekWidgetByRelativeName(Widget* root, const char* name)
{
    if (!name) return nullptr;
    return seek(root, [name](Widget* w) {
        // Widgets without a relative parameter never match.
        auto* p = dynamic_cast<RelativeLayoutParameter*>(w->getLayoutParameter(LAYOUT_PARAMETER_RELATIVE));
        return p && std::strcmp(p->getRelativeName(), name) == 0;
    });
}

Widget* UIHelper::seekActionWidgetByActionTag(Widget* root, int tag)
{
    return seek(root, [tag](Widget* w) { return w->getActionTag() == tag; });
}

} // namespace cocos2d::extension
