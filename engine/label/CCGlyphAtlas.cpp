/*
 * Paints glyphs, their outlines and their blurred shadows into shared 8-bit texture pages and
 * hands out where each one lies. A lookup normalises the requested variant into a key and returns
 * the stored entry, or else gets the bitmap from CCFontFace, builds the coverage, finds room on
 * the last page and copies it in. Each page tracks the rectangle painted since it was last
 * collected, so an uploader can fetch just that part with takePainted. When the pages are full, or
 * the font cache was purged, everything is dropped and the generation changes; positions obtained
 * before that are void.
 */
#include "label/CCGlyphAtlas.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "base/ccMacros.h"
#include "label/CCFontCache.h"
#include "label/CCFontFace.h"

namespace cocos2d {

namespace {

// Four pages of 1024 x 1024 hold thousands of glyphs; a game that needs more starts over
// rather than growing without bound.
const int kMaxPages = 4;
// Edge length in texels; a smaller limit given to setPageSizeLimit takes precedence.
const int kPreferredPageSize = 1024;

// Kept outside the atlas so that it goes on counting when the atlas is deleted and made anew.
unsigned int g_atlasGeneration = 1;
int g_pageSizeLimit = 0; // 0: no GL limit known

CCGlyphAtlas*& glyphAtlasSlot()
{
    static CCGlyphAtlas* s = nullptr;
    return s;
}

struct Coverage {
    int width = 0, height = 0;
    std::vector<uint8_t> texels;

    void resize(int w, int h)
    {
        width = w;
        height = h;
        texels.assign((size_t)w * h, 0);
    }
    uint8_t& at(int x, int y) { return texels[(size_t)y * width + x]; }
};

Coverage fillOf(const CCGlyphBitmap& bm)
{
    Coverage c;
    c.width = bm.width;
    c.height = bm.height;
    c.texels = bm.coverage;
    return c;
}

// The glyph grown by a disc of the stroke width (soft edge of one pixel), spread from every
// covered pixel; reach pixels larger on every side.
Coverage outlineOf(const CCGlyphBitmap& bm, float stroke, int reach)
{
    struct Tap {
        int dx, dy, weight;
    };
    std::vector<Tap> taps;
    for (int dy = -reach; dy <= reach; ++dy) {
        for (int dx = -reach; dx <= reach; ++dx) {
            // Weight falls from 1 to 0 over one pixel around the stroke radius. For a stroke of 2,
            // distance 1 gives 1 (256), distance 2 gives 0.5 (128), and distance 3 gives 0 and no
            // tap.
            float wgt = std::clamp(stroke + 0.5f - std::sqrt((float)(dx * dx + dy * dy)), 0.f, 1.f);
            if (wgt > 0) taps.push_back({dx, dy, (int)std::lround(wgt * 256)});
        }
    }
    Coverage out;
    out.resize(bm.width + 2 * reach, bm.height + 2 * reach);
    for (int y = 0; y < bm.height; ++y) {
        for (int x = 0; x < bm.width; ++x) {
            int a = bm.coverage[(size_t)y * bm.width + x];
            if (!a) continue;
            for (const Tap& t : taps) {
                uint8_t v = (uint8_t)std::min(255, (a * t.weight) >> 8);
                uint8_t& o = out.at(x + reach + t.dx, y + reach + t.dy);
                // Keeps the strongest tap instead of adding them up, so overlapping discs do not
                // thicken the soft edge.
                if (v > o) o = v;
            }
        }
    }
    return out;
}

// One box-blur pass over a w x h buffer along rows or columns; values outside count as zero.
// Columns are summed side by side, a row at a time, which keeps the memory access sequential.
void boxBlur(std::vector<uint16_t>& buf, std::vector<uint16_t>& tmp, int w, int h, int r, bool rows)
{
    // The added 1 makes up for the truncated division. With r = 1 the scale is 21846, so three
    // texels of 255 sum to 765 and come out as 255; with 21845 they would come out as 254.
    const uint32_t scale = (1u << 16) / (uint32_t)(2 * r + 1) + 1; // (sum * scale) >> 16 == sum / window
    if (rows) {
        for (int y = 0; y < h; ++y) {
            const uint16_t* in = buf.data() + (size_t)y * w;
            uint16_t* out = tmp.data() + (size_t)y * w;
            uint32_t sum = 0;
            // Primes the window with the first r values; the loop adds in[i + r] before each
            // output, so the sum then covers i - r to i + r. min guards a line shorter than the
            // radius.
            for (int i = 0; i < std::min(r, w); ++i) sum += in[i];
            for (int i = 0; i < w; ++i) {
                if (i + r < w) sum += in[i + r];
                if (i - r - 1 >= 0) sum -= in[i - r - 1];
                out[i] = (uint16_t)((sum * scale) >> 16);
            }
        }
    } else {
        std::vector<uint32_t> sums((size_t)w, 0);
        auto row = [&](std::vector<uint16_t>& b, int i) { return b.data() + (size_t)i * w; };
        for (int i = 0; i < std::min(r, h); ++i) {
            const uint16_t* in = row(buf, i);
            for (int x = 0; x < w; ++x) sums[(size_t)x] += in[x];
        }
        for (int i = 0; i < h; ++i) {
            if (i + r < h) {
                const uint16_t* in = row(buf, i + r);
                for (int x = 0; x < w; ++x) sums[(size_t)x] += in[x];
            }
            if (i - r - 1 >= 0) {
                const uint16_t* in = row(buf, i - r - 1);
                for (int x = 0; x < w; ++x) sums[(size_t)x] -= in[x];
            }
            uint16_t* out = row(tmp, i);
            for (int x = 0; x < w; ++x) out[x] = (uint16_t)((sums[(size_t)x] * scale) >> 16);
        }
    }
    // The result always ends up in buf, ready for the next pass. tmp is mere scratch space but
    // must have the same size.
    buf.swap(tmp);
}

// The body (fill over outline) blurred by three box passes each way, 3 * blur pixels larger
// on every side than the body.
Coverage shadowOf(const CCGlyphBitmap& bm, float stroke, int reach, int blur)
{
    Coverage body = reach ? outlineOf(bm, stroke, reach) : fillOf(bm);
    if (reach) {
        for (int y = 0; y < bm.height; ++y) {
            for (int x = 0; x < bm.width; ++x) {
                unsigned a = bm.coverage[(size_t)y * bm.width + x];
                uint8_t& b = body.at(x + reach, y + reach);
                // Usual "over" blending of coverage: fill 100 on outline 200 gives 100 + 200 * 155
                // / 255 = 221.
                b = (uint8_t)(a + b * (255 - a) / 255);
            }
        }
    }
    if (!blur) return body;
    // Each of the three passes spreads the ink by blur pixels, so a blur of 2 needs 6 extra pixels
    // on every side to avoid cutting the shadow off.
    const int spread = 3 * blur;
    const int w = body.width + 2 * spread, h = body.height + 2 * spread;
    std::vector<uint16_t> buf((size_t)w * h, 0), tmp((size_t)w * h, 0);
    for (int y = 0; y < body.height; ++y)
        for (int x = 0; x < body.width; ++x) buf[(size_t)(y + spread) * w + x + spread] = body.at(x, y);
    for (int pass = 0; pass < 3; ++pass) {
        boxBlur(buf, tmp, w, h, blur, true);
        boxBlur(buf, tmp, w, h, blur, false);
    }
    Coverage out;
    out.resize(w, h);
    for (size_t i = 0; i < buf.size(); ++i) out.texels[i] = (uint8_t)std::min<unsigned>(255, buf[i]);
    return out;
}

} // namespace

// One texture page, filled in shelves: glyphs are set left to right at cursorX, and a shelf is as
// high as its tallest glyph. Space is never given back singly, only by dropping the page.
struct CCGlyphAtlas::Page {
    std::vector<uint8_t> texels;
    int cursorX = 0, shelfY = 0, shelfHeight = 0;
    // Texels painted since the last upload (x0 >= x1: none).
    int dirtyX0 = 0, dirtyY0 = 0, dirtyX1 = 0, dirtyY1 = 0;

    // Grows the pending rectangle to the bounding box of old and new paint, which may take in
    // untouched texels between them.
    void markDirty(int x, int y, int w, int h)
    {
        if (dirtyX0 >= dirtyX1) {
            dirtyX0 = x, dirtyY0 = y, dirtyX1 = x + w, dirtyY1 = y + h;
            return;
        }
        dirtyX0 = std::min(dirtyX0, x), dirtyY0 = std::min(dirtyY0, y);
        dirtyX1 = std::max(dirtyX1, x + w), dirtyY1 = std::max(dirtyY1, y + h);
    }
};

size_t CCGlyphAtlas::KeyHash::operator()(const Key& k) const
{
    size_t h = std::hash<const void*>()(k.face);
    h = h * 31 + k.glyph;
    h = h * 31 + k.variant.kind;
    h = h * 31 + (size_t)k.variant.stroke64;
    return h * 31 + (size_t)k.variant.blur;
}

CCGlyphAtlas* CCGlyphAtlas::sharedGlyphAtlas()
{
    CCGlyphAtlas*& s = glyphAtlasSlot();
    if (!s) s = new CCGlyphAtlas();
    return s;
}

void CCGlyphAtlas::purgeSharedGlyphAtlas()
{
    CCGlyphAtlas*& s = glyphAtlasSlot();
    delete s;
    s = nullptr;
    ++g_atlasGeneration;
}

unsigned int CCGlyphAtlas::generation() { return g_atlasGeneration; }

// Read only when an atlas is constructed, so an existing one keeps its page size. Zero or less
// means no limit.
void CCGlyphAtlas::setPageSizeLimit(int texels) { g_pageSizeLimit = texels; }

CCGlyphAtlas::CCGlyphAtlas() : m_fontGeneration(CCFontCache::generation())
{
    m_pageSize = g_pageSizeLimit > 0 ? std::min(kPreferredPageSize, g_pageSizeLimit) : kPreferredPageSize;
}

// Defined below Page because destroying the owned pages needs its complete type.
CCGlyphAtlas::~CCGlyphAtlas() = default;

// Invalidates every pointer that find has returned, as the entries themselves are freed. The new
// generation tells holders to look their glyphs up again.
void CCGlyphAtlas::reset()
{
    m_pages.clear();
    m_entries.clear();
    m_blank.clear();
    ++g_atlasGeneration;
}

// Reserves a w x h cell on the last page, opening a new shelf or page when needed. Gaps on earlier
// pages are not revisited. False means that the cell exceeds a page or that the page limit is
// reached.
bool CCGlyphAtlas::allocate(int w, int h, CCAtlasGlyph& out)
{
    if (w > m_pageSize || h > m_pageSize) return false;
    if (!m_pages.empty()) {
        Page& p = *m_pages.back();
        // On a 1024 page with the cursor at 1000, a cell 30 wide starts a new shelf below the
        // current one.
        if (p.cursorX + w > m_pageSize) {
            p.shelfY += p.shelfHeight;
            p.shelfHeight = 0;
            p.cursorX = 0;
        }
        if (p.shelfY + h > m_pageSize) {
            // Shelves from the top down; the last page is full.
            if ((int)m_pages.size() >= kMaxPages) return false;
        } else {
            out.page = (int)m_pages.size() - 1;
            out.x = p.cursorX;
            out.y = p.shelfY;
            p.cursorX += w;
            p.shelfHeight = std::max(p.shelfHeight, h);
            return true;
        }
    }
    auto page = std::make_unique<Page>();
    page->texels.assign((size_t)m_pageSize * m_pageSize, 0);
    m_pages.push_back(std::move(page));
    // Recurses once at most: the new page is empty and the size was checked above, so the cell
    // fits.
    return allocate(w, h, out);
}

// Returns null for a glyph with nothing to draw. Since a full atlas is reset in here, a lookup can
// void glyphs found just before it; compare generation() after fetching a whole text.
const CCAtlasGlyph* CCGlyphAtlas::find(CCFontFace* face, uint32_t glyph, const CCGlyphVariant& variant)
{
    if (m_fontGeneration != CCFontCache::generation()) {
        // Faces were purged: their addresses may come back as other faces.
        reset();
        m_fontGeneration = CCFontCache::generation();
    }
    if (!face) return nullptr;
    // Clamping to kMaxReach - 1 keeps reach within kMaxReach after the soft edge is added:
    // stroke64 = 96 is a stroke of 1.5 and a reach of 2.
    const float stroke = std::clamp((float)variant.stroke64 / 64.f, 0.f, (float)(kMaxReach - 1));
    const int reach = stroke > 0 ? (int)std::ceil(stroke + 0.5f) : 0;
    const int blur = std::clamp(variant.blur, 0, kMaxReach);
    // Built from the clamped values, so requests beyond the limits share one entry. Blur counts
    // only for shadows; for other kinds it would create duplicates.
    Key key {
        face, glyph, {variant.kind, (int)std::lround(stroke * 64), variant.kind == CCGlyphVariant::Shadow ? blur : 0}};
    // Without an outline or a blur every variant is the plain glyph.
    if (key.variant.stroke64 == 0 && key.variant.blur == 0) key.variant = CCGlyphVariant();
    auto it = m_entries.find(key);
    if (it != m_entries.end()) return &it->second;
    // Blank glyphs such as spaces are remembered too, which spares rendering and allocating them
    // on each lookup.
    if (m_blank.count(key)) return nullptr;

    const CCGlyphBitmap& bm = face->glyph(glyph);
    Coverage painted;
    int offset = 0;
    if (bm.width > 0 && bm.height > 0) {
        switch (key.variant.kind) {
        case CCGlyphVariant::Fill: painted = fillOf(bm); break;
        case CCGlyphVariant::Outline:
            painted = reach ? outlineOf(bm, stroke, reach) : fillOf(bm);
            offset = reach;
            break;
        case CCGlyphVariant::Shadow:
            painted = shadowOf(bm, stroke, reach, blur);
            offset = reach + 3 * blur;
            break;
        }
    }
    CCAtlasGlyph entry;
    // The border keeps linear filtering from picking up neighbouring glyphs. It needs no clearing,
    // because pages start zeroed and a cell is used only once.
    const int w = painted.width + 2, h = painted.height + 2; // a blank texel around the ink
    bool placed = painted.width > 0 && allocate(w, h, entry);
    // The size would fit a page, so the failure means that all pages are full. After the reset the
    // retry gets a fresh page.
    if (!placed && painted.width > 0 && w <= m_pageSize && h <= m_pageSize) {
        reset();
        placed = allocate(w, h, entry);
    }
    if (!placed) {
        if (painted.width > 0) CCLOG("CCGlyphAtlas: a %d x %d glyph does not fit a page; it is not drawn", w, h);
        m_blank[key] = true;
        return nullptr;
    }
    entry.width = w;
    entry.height = h;
    // Position of the cell relative to the plain glyph bitmap, border included: a shadow with
    // reach 2 and blur 3 has offset 11 and starts at -12.
    entry.offsetX = entry.offsetY = -offset - 1;
    Page& page = *m_pages[(size_t)entry.page];
    for (int y = 0; y < painted.height; ++y) {
        std::copy_n(&painted.texels[(size_t)y * painted.width], painted.width,
                    &page.texels[(size_t)(entry.y + 1 + y) * m_pageSize + entry.x + 1]);
    }
    page.markDirty(entry.x, entry.y, w, h);
    return &m_entries.emplace(key, entry).first->second;
}

const uint8_t* CCGlyphAtlas::pageTexels(int index) const
{
    return index >= 0 && index < (int)m_pages.size() ? m_pages[(size_t)index]->texels.data() : nullptr;
}

bool CCGlyphAtlas::hasPainted(int index) const
{
    return index >= 0 && index < (int)m_pages.size()
        && m_pages[(size_t)index]->dirtyX0 < m_pages[(size_t)index]->dirtyX1;
}

// Hands over the pending rectangle and forgets it, so the caller has to upload it now; those
// texels are not reported again unless painted anew.
bool CCGlyphAtlas::takePainted(int index, int& x, int& y, int& width, int& height)
{
    if (index < 0 || index >= (int)m_pages.size()) return false;
    Page& page = *m_pages[(size_t)index];
    if (page.dirtyX0 >= page.dirtyX1) return false;
    x = page.dirtyX0, y = page.dirtyY0, width = page.dirtyX1 - page.dirtyX0, height = page.dirtyY1 - page.dirtyY0;
    // Equal x bounds are enough to mean "none"; markDirty then overwrites the leftover y bounds.
    page.dirtyX0 = page.dirtyX1 = 0;
    return true;
}

} // namespace cocos2d
