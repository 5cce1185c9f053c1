#pragma once

#include "cocostudio/reader/LayoutReader.h"

namespace cocos2d::extension {

// Reads ScrollView (and DragPanel) options: the panel's, then inner size,
// direction and bounce.
class ScrollViewReader : public LayoutReader {
public:
    static ScrollViewReader* getInstance();
    static void purge();
    static CCObject* createInstance();

protected:
    void setClassPropsFromJsonDictionary(Widget* widget, const rapidjson::Value& options) override;
};

} // namespace cocos2d::extension
