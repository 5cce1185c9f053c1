#pragma once

#include "cocostudio/reader/WidgetReader.h"

namespace cocos2d::extension {

// Reads Panel options: clipping (not for scroll and list views), background colour
// type and colours, gradient vector, colour opacity, background image (Scale9 with cap
// insets) and layout type.
class LayoutReader : public WidgetReader {
public:
    static LayoutReader* getInstance();
    static void purge();
    static CCObject* createInstance();

protected:
    void setClassPropsFromJsonDictionary(Widget* widget, const rapidjson::Value& options) override;
};

} // namespace cocos2d::extension
