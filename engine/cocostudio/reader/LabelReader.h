#pragma once

#include "cocostudio/reader/WidgetReader.h"

namespace cocos2d::extension {

// Reads Label (and TextArea) options: text, font, touch scaling, text area and
// alignments.
class LabelReader : public WidgetReader {
public:
    static LabelReader* getInstance();
    static void purge();
    static CCObject* createInstance();

protected:
    void setClassPropsFromJsonDictionary(Widget* widget, const rapidjson::Value& options) override;
};

} // namespace cocos2d::extension
