#pragma once

#include "cocostudio/gui/Widget.h"

namespace cocos2d {
class CCLabelAtlas;
}

namespace cocos2d::extension {

// Text drawn from a character-map image of equal cells (digits and the like). Its size
// follows the text unless it does not ignore its size, in which case the text is stretched.
class LabelAtlas : public Widget {
public:
    static LabelAtlas* create();
    static CCObject* createInstance();

    // startCharMap: the first character of the map (its first byte is used).
    void setProperty(const std::string& stringValue, const std::string& charMapFile, int itemWidth, int itemHeight,
                     const std::string& startCharMap);
    void setStringValue(const std::string& value);
    const char* getStringValue() const { return m_strStringValue.c_str(); }
    CCLabelAtlas* getLabelRenderer() { return m_pLabelAtlasRenderer; }

    CCNode* getVirtualRenderer() override;
    std::string getDescription() const override { return "LabelAtlas"; }

protected:
    void onSizeChanged() override;

    CCLabelAtlas* m_pLabelAtlasRenderer = nullptr;
    std::string m_strStringValue;
    std::string m_strCharMapFileName;
    int m_nItemWidth = 0;
    int m_nItemHeight = 0;
    std::string m_strStartCharMap;
};

typedef LabelAtlas UILabelAtlas;

} // namespace cocos2d::extension
