#pragma once

#include <map>
#include <string>

#include "Image.h"
#include "PlistValue.h"

namespace tools {

// The frames of a built sprite-sheet plist, as far as the builders and the check need them.
class SheetIndex {
public:
    struct Frame {
        int x = 0, y = 0, width = 0, height = 0; // region, unrotated size
        bool rotated = false;
        int offsetX = 0, offsetY = 0;
        int sourceWidth = 0, sourceHeight = 0;
    };

    // Reads a format 1/2 sheet; false with a reason for anything else.
    bool load(const std::string& path, std::string& error);
    bool fromPlist(const PlistValue& root, std::string& error);

    const Frame* find(const std::string& name) const;
    const std::map<std::string, Frame>& frames() const { return m_frames; }
    const std::string& textureFileName() const { return m_texture; }

    // The frame's region of the sheet's texture, turned upright when the packer rotated it;
    // an empty image when the region lies outside the texture.
    static Image framePicture(const Frame& frame, const Image& texture);

    // "{a,b}" and "{{a,b},{c,d}}" as the engine's geometry parsers read them.
    static bool parsePair(const std::string& text, double& a, double& b);
    static bool parseRect(const std::string& text, double& x, double& y, double& w, double& h);

private:
    std::map<std::string, Frame> m_frames;
    std::string m_texture;
};

} // namespace tools
