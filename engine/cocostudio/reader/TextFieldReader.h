#pragma once

#include "cocostudio/reader/WidgetReader.h"

namespace cocos2d::extension {

// Reads TextField options: place holder, text, font, touch size, maximum length and
// password style. The width and height keys are not applied to the text.
class TextFieldReader : public WidgetReader {
public:
    static TextFieldReader* getInstance();
    static void purge();
    static CCObject* createInstance();

protected:
    void setClassPropsFromJsonDictionary(Widget* widget, const rapidjson::Value& options) override;
};

} // namespace cocos2d::extension
