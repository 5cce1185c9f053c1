#pragma once

#include "cocostudio/reader/WidgetReader.h"

namespace cocos2d::extension {

// Reads Slider options: bar (Scale9 with a length), progress bar, the three ball
// images and the percent.
class SliderReader : public WidgetReader {
public:
    static SliderReader* getInstance();
    static void purge();
    static CCObject* createInstance();

protected:
    void setClassPropsFromJsonDictionary(Widget* widget, const rapidjson::Value& options) override;
};

} // namespace cocos2d::extension
