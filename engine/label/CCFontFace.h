#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/CCMappedFile.h"

struct FT_FaceRec_;
struct hb_font_t;

namespace cocos2d {

// A glyph's coverage bitmap: w x h bytes, rows top-down, placed `left` pixels right of the
// pen and `top` pixels above the baseline.
struct CCGlyphBitmap {
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
    std::vector<uint8_t> coverage;
};

// One font file at one pixel size, with its HarfBuzz font for shaping and a cache of the
// glyph bitmaps rendered so far, so labels that change text only render new glyphs.
// Made by CCFontCache, which owns it. Main thread only.
class CCFontFace {
public:
    ~CCFontFace();
    CCFontFace(const CCFontFace&) = delete;
    CCFontFace& operator=(const CCFontFace&) = delete;

    const std::string& path() const { return m_path; }
    float pixelSize() const { return m_pixelSize; }
    // Line metrics in whole pixels: ascender above the baseline, descender below it
    // (positive), and the distance between baselines.
    int ascender() const { return m_ascender; }
    int descender() const { return m_descender; }
    int lineHeight() const { return m_lineHeight; }

    bool hasGlyphFor(uint32_t codepoint) const;
    // Height of a lowercase x above the baseline, in pixels at this size (of the Thai letter
    // ko kai in a face without Latin letters, half the size in a face with neither): how big
    // running text looks.
    float xHeight();
    // Cached rendering of a glyph index; an empty bitmap when it cannot be rendered.
    const CCGlyphBitmap& glyph(uint32_t glyphIndex);
    unsigned int cachedGlyphCount() const { return (unsigned int)m_glyphs.size(); }

    FT_FaceRec_* ftFace() const { return m_face; }
    hb_font_t* hbFont() const { return m_hbFont; }

private:
    friend class CCFontCache;
    CCFontFace() = default;

    std::string m_path;
    float m_pixelSize = 0.f;
    std::shared_ptr<CCMappedFile> m_bytes; // FreeType reads from it
    FT_FaceRec_* m_face = nullptr;
    hb_font_t* m_hbFont = nullptr;
    int m_ascender = 0;
    int m_descender = 0;
    int m_lineHeight = 0;
    float m_xHeight = -1.f; // measured on first use
    std::unordered_map<uint32_t, CCGlyphBitmap> m_glyphs;
};

} // namespace cocos2d
