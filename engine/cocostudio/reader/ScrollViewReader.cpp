/*
 * Applies a scroll view's options on top of the panel options that LayoutReader reads. One shared
 * reader, created on first use, serves each request until purge releases it; the next getInstance
 * then makes a new one.
 */
#include "cocostudio/reader/ScrollViewReader.h"

#include <algorithm>
#include <string>

#include "cocostudio/gui/ScrollView.h"
#include "cocostudio/reader/CocoJsonHelper.h"

namespace cocos2d::extension {

namespace {
ScrollViewReader* s_scrollViewReader = nullptr;
using J = CocoJsonHelper;
} // namespace

ScrollViewReader* ScrollViewReader::getInstance()
{
    if (!s_scrollViewReader) s_scrollViewReader = new ScrollViewReader();
    return s_scrollViewReader;
}

void ScrollViewReader::purge() { CC_SAFE_RELEASE_NULL(s_scrollViewReader); }

CCObject* ScrollViewReader::createInstance() { return getInstance(); }

void ScrollViewReader::setClassPropsFromJsonDictionary(Widget* widget, const rapidjson::Value& options)
{
    LayoutReader::setClassPropsFromJsonDictionary(widget, options);
    auto* view = dynamic_cast<ScrollView*>(widget);
    // A widget of another class keeps just the panel options read above.
    if (!view) return;
    view->setInnerContainerSize(CCSize(J::getFloat(options, "innerWidth"), J::getFloat(options, "innerHeight")));
    int direction = J::getInt(options, "direction", SCROLLVIEW_DIR_VERTICAL);
    // The cast below needs a known enumerator, so a number outside none to both is logged and
    // becomes vertical, the same value a missing key gets.
    if (direction < SCROLLVIEW_DIR_NONE || direction > SCROLLVIEW_DIR_BOTH) {
        J::log("unknown direction " + std::to_string(direction) + "; using vertical");
        direction = SCROLLVIEW_DIR_VERTICAL;
    }
    view->setDirection((SCROLLVIEW_DIR)direction);
    view->setBounceEnabled(J::getBool(options, "bounceEnable"));
}

} // namespace cocos2d::extension
