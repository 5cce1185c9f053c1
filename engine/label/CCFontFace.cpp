/*
 * Measures and renders the glyphs of one opened font face. Each glyph is loaded through FreeType's
 * single glyph slot, converted to 8-bit coverage whatever its pixel format, and kept, so the slot
 * can be reused by the next load. Both the x-height and the bitmaps are computed on first request.
 */
#include "label/CCFontFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

namespace cocos2d {

CCFontFace::~CCFontFace()
{
    // The HarfBuzz font holds its own reference to the face, so both have to be released before
    // FreeType frees it. m_bytes is let go after this body, when nothing reads the file any more.
    if (m_hbFont) hb_font_destroy(m_hbFont);
    if (m_face) FT_Done_Face(m_face);
}

bool CCFontFace::hasGlyphFor(uint32_t codepoint) const { return m_face && FT_Get_Char_Index(m_face, codepoint) != 0; }

float CCFontFace::xHeight()
{
    if (m_xHeight >= 0.f) return m_xHeight;
    m_xHeight = m_pixelSize / 2;
    for (uint32_t letter : {uint32_t('x'), uint32_t(0x0E01)}) {
        FT_UInt index = m_face ? FT_Get_Char_Index(m_face, letter) : 0;
        if (index == 0 || FT_Load_Glyph(m_face, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0) continue;
        m_xHeight = (float)m_face->glyph->metrics.horiBearingY / 64.f;
        break;
    }
    return m_xHeight;
}

const CCGlyphBitmap& CCFontFace::glyph(uint32_t glyphIndex)
{
    auto it = m_glyphs.find(glyphIndex);
    if (it != m_glyphs.end()) return it->second;

    // The entry is inserted before rendering, so a glyph that fails stays cached as an empty
    // bitmap and is not tried again. References returned earlier survive the insertion, since
    // unordered_map does not move its elements.
    CCGlyphBitmap& out = m_glyphs[glyphIndex];
    if (!m_face || FT_Load_Glyph(m_face, glyphIndex, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0) return out;
    FT_GlyphSlot slot = m_face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return out;
    const FT_Bitmap& bm = slot->bitmap;
    out.width = (int)bm.width;
    out.height = (int)bm.rows;
    out.left = slot->bitmap_left;
    out.top = slot->bitmap_top;
    out.coverage.assign((size_t)out.width * out.height, 0);
    for (int y = 0; y < out.height; ++y) {
        // Rows are stepped by pitch, not width, because FreeType may pad them.
        const unsigned char* row = bm.buffer + (ptrdiff_t)y * bm.pitch;
        uint8_t* dst = &out.coverage[(size_t)y * out.width];
        for (int x = 0; x < out.width; ++x) {
            switch (bm.pixel_mode) {
            case FT_PIXEL_MODE_GRAY:
                // With 16 grays a value of 5 becomes 5 * 255 / 15 = 85.
                dst[x] = bm.num_grays == 256 ? row[x] : (uint8_t)(row[x] * 255 / (bm.num_grays - 1));
                break;
            // One bit a pixel, highest bit first: x = 10 reads byte 1 with mask 0x20.
            case FT_PIXEL_MODE_MONO: dst[x] = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0; break;
            case FT_PIXEL_MODE_BGRA: dst[x] = row[x * 4 + 3]; break;
            default: break;
            }
        }
    }
    return out;
}

} // namespace cocos2d
