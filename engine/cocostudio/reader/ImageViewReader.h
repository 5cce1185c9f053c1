#pragma once

#include "cocostudio/reader/WidgetReader.h"

namespace cocos2d::extension {

// Reads ImageView options: the image, Scale9 with its size and cap insets.
class ImageViewReader : public WidgetReader {
public:
    static ImageViewReader* getInstance();
    static void purge();
    static CCObject* createInstance();

protected:
    void setClassPropsFromJsonDictionary(Widget* widget, const rapidjson::Value& options) override;
};

} // namespace cocos2d::extension
