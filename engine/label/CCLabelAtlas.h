#pragma once

#include <string>

#include "label/CCAtlasNode.h"
#include "nodes/CCRGBAProtocol.h"

namespace cocos2d {

// Text from a character map image: equal cells in character-code order starting at
// startCharMap, one cell per byte of the string. The content size is
// (bytes x itemWidth, itemHeight); bytes outside the map keep their cell but draw nothing.
// The plist form reads "textureFilename" (next to the plist), "itemWidth", "itemHeight"
// and "firstChar". A missing image or plist gives an empty label (logged), not a null one.
class CCLabelAtlas : public CCAtlasNode, public CCLabelProtocol {
public:
    CCLabelAtlas() = default;
    ~CCLabelAtlas() override = default;

    static CCLabelAtlas* create(const char* string, const char* charMapFile, unsigned int itemWidth,
                                unsigned int itemHeight, unsigned int startCharMap);
    static CCLabelAtlas* create(const char* string, const char* fntFile);

    bool initWithString(const char* string, const char* charMapFile, unsigned int itemWidth, unsigned int itemHeight,
                        unsigned int startCharMap);
    bool initWithString(const char* string, const char* fntFile);
    bool initWithString(const char* string, CCTexture2D* texture, unsigned int itemWidth, unsigned int itemHeight,
                        unsigned int startCharMap);

    void updateAtlasValues() override;

    // CCLabelProtocol
    void setString(const char* label) override;
    const char* getString() override { return m_sString.c_str(); }

protected:
    bool initEmpty(const char* string);

    std::string m_sString;
    unsigned int m_uMapStartChar = 0;
};

} // namespace cocos2d
