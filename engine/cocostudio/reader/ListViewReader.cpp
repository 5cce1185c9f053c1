/*
 * Reads a ListView in two stages: the scroll view reader handles the shared options, then the
 * list's direction, gravity and item margin are applied. A widget that is no ListView still gets
 * the first stage.
 */
#include "cocostudio/reader/ListViewReader.h"

#include <algorithm>
#include <string>

#include "cocostudio/gui/ListView.h"
#include "cocostudio/reader/CocoJsonHelper.h"

namespace cocos2d::extension {

namespace {
ListViewReader* s_listViewReader = nullptr;
using J = CocoJsonHelper;
} // namespace

ListViewReader* ListViewReader::getInstance()
{
    if (!s_listViewReader) s_listViewReader = new ListViewReader();
    return s_listViewReader;
}

void ListViewReader::purge() { CC_SAFE_RELEASE_NULL(s_listViewReader); }

CCObject* ListViewReader::createInstance() { return getInstance(); }

void ListViewReader::setClassPropsFromJsonDictionary(Widget* widget, const rapidjson::Value& options)
{
    ScrollViewReader::setClassPropsFromJsonDictionary(widget, options);
    auto* list = dynamic_cast<ListView*>(widget);
    if (!list) return;
    // Applies the list's current direction again through the ListView pointer; this comes after
    // the base read and before the gravity.
    list->setDirection(list->getDirection());
    int gravity = J::getInt(options, "gravity", LISTVIEW_GRAVITY_CENTER_HORIZONTAL);
    // Checked before the cast; a missing key and an out-of-range number both end as horizontal
    // centre.
    if (gravity < LISTVIEW_GRAVITY_LEFT || gravity > LISTVIEW_GRAVITY_CENTER_VERTICAL) {
        J::log("unknown gravity " + std::to_string(gravity) + "; using centre");
        gravity = LISTVIEW_GRAVITY_CENTER_HORIZONTAL;
    }
    list->setGravity((ListViewGravity)gravity);
    list->setItemsMargin(J::getFloat(options, "itemMargin"));
}

} // namespace cocos2d::extension
