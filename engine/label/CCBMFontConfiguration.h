#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>

#include "base/CCGeometry.h"
#include "base/CCObject.h"

namespace cocos2d {

// One character of a bitmap font: its rectangle on the page (pixels, y down), where to
// draw it relative to the pen and the line top, and how far to move the pen.
struct ccBMFontDef {
    unsigned int charID = 0;
    CCRect rect;
    short xOffset = 0;
    short yOffset = 0;
    short xAdvance = 0;
    unsigned int page = 0;
};

struct ccBMFontPadding {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// A parsed AngelCode bitmap font (.fnt, text format): the "info" padding, the "common"
// line height and base, the page image (one page is used, as by the engine), every "char"
// and every "kerning" pair. A file without a usable common line, page or characters is
// refused with a log line.
class CCBMFontConfiguration : public CCObject {
public:
    CCBMFontConfiguration() = default;
    ~CCBMFontConfiguration() override = default;

    static CCBMFontConfiguration* create(const char* FNTfile);
    bool initWithFNTfile(const char* FNTfile);
    // Parses .fnt text; the page file is taken relative to fntPath's folder.
    bool initWithString(const std::string& contents, const std::string& fntPath);

    const char* description();

    const char* getAtlasName() { return m_sAtlasName.c_str(); }
    void setAtlasName(const char* atlasName) { m_sAtlasName = atlasName ? atlasName : ""; }
    std::set<unsigned int>* getCharacterSet() { return &m_characterSet; }

    // Null when the font has no such character.
    const ccBMFontDef* fontDefForChar(unsigned int charID) const;
    // Extra advance between two characters (usually negative), 0 without a pair.
    int kerningAmount(unsigned int first, unsigned int second) const;
    int getCommonHeight() const { return m_nCommonHeight; }
    int getBase() const { return m_nBase; }
    const ccBMFontPadding& getPadding() const { return m_tPadding; }
    unsigned int getKerningCount() const { return (unsigned int)m_kernings.size(); }

    // Public as in the engine's API.
    int m_nCommonHeight = 0;
    ccBMFontPadding m_tPadding;
    std::string m_sAtlasName;

private:
    bool parseLine(const std::string& line, const std::string& fntPath, int lineNumber);

    int m_nBase = 0;
    int m_nPages = 1;
    bool m_bHaveCommon = false;
    std::unordered_map<unsigned int, ccBMFontDef> m_fontDefs;
    std::unordered_map<uint64_t, int> m_kernings;
    std::set<unsigned int> m_characterSet;
    std::string m_description;
};

// Shared configurations by file name: parsed once, kept until FNTConfigRemoveCache.
CCBMFontConfiguration* FNTConfigLoadFile(const char* file);
void FNTConfigRemoveCache();

} // namespace cocos2d
