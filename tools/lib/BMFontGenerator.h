#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Diagnostics.h"
#include "Image.h"
#include "JsonDocument.h"

namespace tools {

class FontMap;

// Bitmap fonts for the engine's BMFont labels: renders the recipe's characters with FreeType
// (fill colour or vertical gradient, optional outline and drop shadow), packs them into one
// page and writes an AngelCode text .fnt next to the page PNG.
class BMFontGenerator {
public:
    struct Recipe {
        std::string facePath;
        int size = 32;
        std::u32string chars;
        uint32_t fillTop = 0xFFFFFFFF, fillBottom = 0xFFFFFFFF; // RGBA
        int outlineWidth = 0;
        uint32_t outlineColor = 0x000000FF;
        int shadowX = 0, shadowY = 0; // pixels, y down
        uint32_t shadowColor = 0;
        int tracking = -1; // extra advance; -1 = outline width
        int padding = 2;
        std::string dir = "fonts";
    };
    struct Glyph {
        char32_t id = 0;
        int x = 0, y = 0, width = 0, height = 0, xoffset = 0, yoffset = 0, xadvance = 0;
    };
    struct Font {
        std::string faceName;
        int size = 0, lineHeight = 0, base = 0;
        Image page;
        std::vector<Glyph> glyphs;
        std::vector<std::pair<std::pair<char32_t, char32_t>, int>> kernings;
    };

    static bool readRecipe(const JsonDocument& doc, const FontMap& fonts, Recipe& recipe, Diagnostics& diag);
    static bool generate(const Recipe& recipe, Font& font, std::string& error);
    static std::string fntText(const Font& font, const std::string& pageFile);
    // Recipe file -> <outRoot>/<dir>/<name>.fnt + .png, name = the recipe's file name.
    static bool build(const std::string& recipePath, const std::string& fontsJson, const std::string& outRoot,
                      Diagnostics& diag);

    static bool parseColor(const std::string& text, uint32_t& rgba);
    static std::u32string decodeUtf8(const std::string& s, bool& ok);
};

} // namespace tools
