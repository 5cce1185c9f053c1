// Bitmap font descriptions (.fnt text).
#include "FuzzSupport.h"
#include "label/CCBMFontConfiguration.h"

// Parses the input as font text and, only when that succeeds, looks up one glyph and one kerning
// pair.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    cocos2d::CCBMFontConfiguration font;
    if (font.initWithString(std::string(fuzz::text(data, size)), "/fonts/fuzz.fnt")) {
        font.fontDefForChar('A');
        font.kerningAmount('A', 'V');
    }
    return 0;
}
