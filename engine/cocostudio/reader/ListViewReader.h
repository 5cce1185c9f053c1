#pragma once

#include "cocostudio/reader/ScrollViewReader.h"

namespace cocos2d::extension {

// Reads ListView options: the scroll view's, then gravity and item margin.
class ListViewReader : public ScrollViewReader {
public:
    static ListViewReader* getInstance();
    static void purge();
    static CCObject* createInstance();

protected:
    void setClassPropsFromJsonDictionary(Widget* widget, const rapidjson::Value& options) override;
};

} // namespace cocos2d::extension
