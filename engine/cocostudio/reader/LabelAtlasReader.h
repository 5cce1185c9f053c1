#pragma once

#include "cocostudio/reader/WidgetReader.h"

namespace cocos2d::extension {

// Reads LabelAtlas options. As the editor runtime does, the label is set up only
// when stringValue, the flat charMapFile key, itemWidth, itemHeight and startCharMap are all
// present; the image then comes from charMapFileData (files only).
class LabelAtlasReader : public WidgetReader {
public:
    static LabelAtlasReader* getInstance();
    static void purge();
    static CCObject* createInstance();

protected:
    void setClassPropsFromJsonDictionary(Widget* widget, const rapidjson::Value& options) override;
};

} // namespace cocos2d::extension
