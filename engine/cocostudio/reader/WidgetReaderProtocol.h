#pragma once

#include <rapidjson/document.h>

namespace cocos2d::extension {

class Widget;

// Applies one widget's "options" object of a layout file to a widget of its class.
class WidgetReaderProtocol {
public:
    virtual ~WidgetReaderProtocol() = default;
    virtual void setPropsFromJsonDictionary(Widget* widget, const rapidjson::Value& options) = 0;
};

} // namespace cocos2d::extension
