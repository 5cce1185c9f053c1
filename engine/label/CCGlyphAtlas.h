#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace cocos2d {

class CCFontFace;

// How a glyph is painted: its coverage as FreeType made it, that coverage grown by an
// outline, or the shadow of both (the body, blurred).
struct CCGlyphVariant {
    enum Kind : uint8_t { Fill, Outline, Shadow };
    Kind kind = Fill;
    int stroke64 = 0; // outline width in 1/64 pixel; 0 without an outline
    int blur = 0;     // shadow only: box-blur radius in pixels, 0 for a sharp shadow

    bool operator==(const CCGlyphVariant& o) const
    {
        return kind == o.kind && stroke64 == o.stroke64 && blur == o.blur;
    }
};

// A painted glyph variant in the atlas: the page, the texel rectangle with one blank texel
// around the ink on every side, and where that rectangle's top-left corner lies relative to
// the top-left corner of the glyph's own bitmap.
struct CCAtlasGlyph {
    int page = 0;
    int x = 0, y = 0, width = 0, height = 0;
    int offsetX = 0, offsetY = 0;
};

// Glyph bitmaps of every TTF label, painted once per face, size and variant into shared
// pages of coverage (luminance = alpha = coverage: premultiplied white), so a label whose
// text changes only rebuilds its quads. The pages are texels in memory; CCGlyphTextures
// sends what was added to GL before a page is drawn from, so the atlas itself needs no GL.
// When the pages are full the atlas starts over (all entries dropped, generation()
// changes); it also does so when the font cache was purged. Main thread only.
class CCGlyphAtlas {
public:
    static CCGlyphAtlas* sharedGlyphAtlas();
    // Drops every page (CCGlyphTextures::purge drops their GL textures too).
    static void purgeSharedGlyphAtlas();
    // The largest page the GL textures allow, set once a GL context is there; atlases made
    // later keep their pages within it (without one, pages are as large as preferred).
    static void setPageSizeLimit(int texels);
    // Changes whenever entries were dropped: holders of CCAtlasGlyph values look them up again.
    static unsigned int generation();

    // Outlines and blurs are limited to this many pixels.
    static constexpr int kMaxReach = 32;

    ~CCGlyphAtlas();

    // The variant, painted on first use; null for a glyph without ink or one too large for a
    // page. Finding a new glyph may start the atlas over (see generation()).
    const CCAtlasGlyph* find(CCFontFace* face, uint32_t glyph, const CCGlyphVariant& variant);
    // Whether the page was painted on since that was last taken, and the rectangle painted
    // (false: nothing), which is then cleared.
    bool hasPainted(int page) const;
    bool takePainted(int page, int& x, int& y, int& width, int& height);
    // The page's coverage as painted so far (pageSize() x pageSize(), a byte per texel);
    // null for no such page.
    const uint8_t* pageTexels(int page) const;
    int pageCount() const { return (int)m_pages.size(); }
    int pageSize() const { return m_pageSize; }

private:
    CCGlyphAtlas();
    struct Page;
    struct Key {
        CCFontFace* face;
        uint32_t glyph;
        CCGlyphVariant variant;
        bool operator==(const Key& o) const { return face == o.face && glyph == o.glyph && variant == o.variant; }
    };
    struct KeyHash {
        size_t operator()(const Key& k) const;
    };

    void reset();
    // A free w x h rectangle (texels), on a new page when needed; false when the atlas is full.
    bool allocate(int w, int h, CCAtlasGlyph& out);

    int m_pageSize = 1024;
    unsigned int m_fontGeneration = 0;
    std::vector<std::unique_ptr<Page>> m_pages;
    std::unordered_map<Key, CCAtlasGlyph, KeyHash> m_entries;
    // Keys of glyphs without ink (or too large), so they are not painted again.
    std::unordered_map<Key, bool, KeyHash> m_blank;
};

} // namespace cocos2d
