#pragma once

#include "cocostudio/reader/WidgetReader.h"

namespace cocos2d::extension {

// Reads LoadingBar options: the bar image, Scale9 with cap insets and size,
// direction and percent.
class LoadingBarReader : public WidgetReader {
public:
    static LoadingBarReader* getInstance();
    static void purge();
    static CCObject* createInstance();

protected:
    void setClassPropsFromJsonDictionary(Widget* widget, const rapidjson::Value& options) override;
};

} // namespace cocos2d::extension
