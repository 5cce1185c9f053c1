#pragma once

#include "cocostudio/reader/WidgetReader.h"

namespace cocos2d::extension {

// Reads Button options: the three state images (Scale9 with cap insets and a
// size), the title text, its colour, font size and font name.
class ButtonReader : public WidgetReader {
public:
    static ButtonReader* getInstance();
    static void purge();
    static CCObject* createInstance();

protected:
    void setClassPropsFromJsonDictionary(Widget* widget, const rapidjson::Value& options) override;
};

} // namespace cocos2d::extension
