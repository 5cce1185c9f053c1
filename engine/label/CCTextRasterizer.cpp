/*
 * Places the glyphs of a finished text layout in a box and draws them from a glyph atlas, either
 * as textured quads or blended into an RGBA bitmap. arrange() has to run first: it fills the glyph
 * list, clip limits, effect reach and margins that the other methods read. Both ways of drawing
 * walk the same layers and glyphs through forEachGlyphLayer() and return false when the atlas
 * generation changes on the way, leaving the output incomplete. For a small change of text,
 * changedArea() compares two arrangements and yields the rectangle that repaint() clears and
 * paints again.
 */
#include "label/CCTextRasterizer.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#endif

#include "base/ccMacros.h"
#include "label/CCFontFace.h"
#include "label/CCGlyphAtlas.h"
#include "label/CCTextLayout.h"

namespace cocos2d {

namespace {

// Larger label bitmaps are cut off; no text box in a game needs more.
const int kMaxSide = 4096;

// Sizes and offsets come from layout files; beyond this they only mean "very large", and
// keeping them there keeps the pixel arithmetic below in range.
const float kMaxExtent = 1 << 20;

// A finite value within the extent limit (NaN counts as 0).
float bounded(float v) { return std::isnan(v) ? 0.f : std::clamp(v, -kMaxExtent, kMaxExtent); }

// Halves go up for negative values too (2.5 gives 3, -2.5 gives -2), so rounding does not change
// direction at zero.
int roundi(float v) { return (int)std::floor(bounded(v) + 0.5f); }

int ceili(float v) { return (int)std::ceil(bounded(v)); }

// Halves towards minus infinity, where plain division would go towards zero: -3 gives -2, not -1.
int floorDiv2(int v) { return v >= 0 ? v / 2 : -((-v + 1) / 2); }

// Outline widths beyond what the atlas paints.
const float kMaxStroke = (float)(CCGlyphAtlas::kMaxReach - 1);

// Cuts the span [a0, a1) to [c0, c1), moving the texel coordinates [t0, t1) along; false
// when nothing is left.
bool clipSpan(float& a0, float& a1, float& t0, float& t1, float c0, float c1)
{
    if (a1 <= c0 || a0 >= c1) return false;
    // The ratio is taken before either end moves, as both cuts need the original one. Cutting [10,
    // 20) with texels [100, 110) to [12, 18) leaves texels [102, 108).
    const float k = (t1 - t0) / (a1 - a0);
    if (a0 < c0) {
        t0 += (c0 - a0) * k;
        a0 = c0;
    }
    if (a1 > c1) {
        t1 -= (a1 - c1) * k;
        a1 = c1;
    }
    return true;
}

// Premultiplied "over" of colour x coverage c, as the blending unit does it:
//   out = (c * colour + out * (255 - c * alpha / 255)) / 255,
// in 16.16 fixed point from per-coverage tables of the colour (one rounding).
struct BlendTable {
    // Coverage times colour channel over 255, in 16.16 with one half (0x8000) added, so that the
    // final shift rounds instead of truncating.
    uint32_t add[256][4];
    // The share of the old pixel that stays, in 16.16: 65536 where coverage or alpha is 0, 0 where
    // both are 255.
    uint32_t keep[256];
};

// The table of a layer colour. Labels share a few looks, and a label repainting a digit
// would spend more on making the tables than on blending: the last few are kept.
const BlendTable& blendTableFor(const ccColor4B& color)
{
    struct Entry {
        ccColor4B color;
        bool made = false;
        BlendTable table;
    };
    // Slots are replaced in turn, so a returned reference keeps its colour until the eighth new
    // colour after it. A paint pass needs three at most, one per layer.
    static Entry entries[8];
    static unsigned next = 0;
    for (const Entry& e : entries)
        if (e.made && e.color.r == color.r && e.color.g == color.g && e.color.b == color.b && e.color.a == color.a)
            return e.table;
    Entry& e = entries[next++ % 8];
    e.color = color;
    e.made = true;
    const uint32_t channel[4] = {color.r, color.g, color.b, color.a};
    for (uint32_t c = 0; c < 256; ++c) {
        // With coverage 128 and an opaque channel of 255, add is 128.5 and keep about 0.498 in
        // 16.16. Over an old value of 0 this gives 128, over 255 it gives 255 again, so a sum
        // never passes a byte.
        for (int k = 0; k < 4; ++k) e.table.add[c][k] = (uint32_t)(((uint64_t)c * channel[k] << 16) / 255) + 0x8000;
        e.table.keep[c] = (uint32_t)(((uint64_t)(65025 - c * channel[3]) << 16) / 65025);
    }
    return e.table;
}

void blendRowPortable(uint8_t* out, const uint8_t* cover, int count, const BlendTable& blend)
{
    for (int col = 0; col < count; ++col, out += 4) {
        const unsigned c = cover[col];
        // Only a shortcut: the table entry for coverage 0 would give back the same pixel.
        if (!c) continue;
        const uint32_t* add = blend.add[c];
        const uint32_t keep = blend.keep[c];
        out[0] = (uint8_t)((add[0] + out[0] * keep) >> 16);
        out[1] = (uint8_t)((add[1] + out[1] * keep) >> 16);
        out[2] = (uint8_t)((add[2] + out[2] * keep) >> 16);
        out[3] = (uint8_t)((add[3] + out[3] * keep) >> 16);
    }
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// The same arithmetic on a pixel's four channels at once (32-bit lanes; every result fits a
// byte, so saturating packs give what the byte casts give).
__attribute__((target("sse4.1"))) void blendRowSse41(uint8_t* out, const uint8_t* cover, int count,
                                                     const BlendTable& blend)
{
    for (int col = 0; col < count; ++col, out += 4) {
        const unsigned c = cover[col];
        if (!c) continue;
        int32_t pixel;
        // Copied through memcpy because the row is a byte buffer with no promise of 32-bit
        // alignment.
        std::memcpy(&pixel, out, 4);
        const __m128i channels = _mm_cvtepu8_epi32(_mm_cvtsi32_si128(pixel));
        const __m128i add = _mm_loadu_si128(reinterpret_cast<const __m128i*>(blend.add[c]));
        const __m128i kept = _mm_mullo_epi32(channels, _mm_set1_epi32((int)blend.keep[c]));
        __m128i result = _mm_srli_epi32(_mm_add_epi32(add, kept), 16);
        // Two packs narrow the four 32-bit lanes to 16 and then 8 bits; the pixel ends up in the
        // lowest four bytes.
        result = _mm_packus_epi32(result, result);
        result = _mm_packus_epi16(result, result);
        pixel = _mm_cvtsi128_si32(result);
        std::memcpy(out, &pixel, 4);
    }
}

void blendRow(uint8_t* out, const uint8_t* cover, int count, const BlendTable& blend)
{
    // The processor is asked once. The SSE4.1 function is compiled for that instruction set
    // whatever the build flags, so it must not be reached without this test.
    static const bool sse41 = __builtin_cpu_supports("sse4.1");
    if (sse41)
        blendRowSse41(out, cover, count, blend);
    else
        blendRowPortable(out, cover, count, blend);
}
#else
void blendRow(uint8_t* out, const uint8_t* cover, int count, const BlendTable& blend)
{
    blendRowPortable(out, cover, count, blend);
}
#endif

// Starts inside out, so it counts as empty until the first add(), which then sets all four sides.
struct PixelRect {
    int x0 = INT_MAX, y0 = INT_MAX, x1 = INT_MIN, y1 = INT_MIN;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
    void add(int ax0, int ay0, int ax1, int ay1)
    {
        x0 = std::min(x0, ax0);
        y0 = std::min(y0, ay0);
        x1 = std::max(x1, ax1);
        y1 = std::max(y1, ay1);
    }
};

} // namespace

// Rebuilds the whole arrangement in box pixels, x to the right and y down from the box's top left
// corner. When no glyph leaves ink within the clip, the bitmap size stays 0 x 0.
void CCTextRasterizer::arrange(const CCTextLayout& layout, const CCSize& box, bool clipWidth, bool clipHeight,
                               CCTextAlignment hAlign, CCVerticalTextAlignment vAlign, const CCTextStyle& style)
{
    m_glyphs.clear();
    m_letters = Area();
    m_style = style;
    // The small subtraction keeps float noise from costing a pixel: 100.0004 gives 100, while
    // 100.5 still gives 101.
    m_boxW = std::max(0, ceili(box.width - 0.001f));
    m_boxH = std::max(0, ceili(box.height - 0.001f));
    m_width = m_height = m_marginX = m_marginY = 0;

    const std::vector<CCTextLine>& lines = layout.lines();
    const int lineHeight = layout.lineHeight();
    const int blockHeight = lineHeight * (int)lines.size();
    // Goes negative when the lines are taller than the box, so they stick out: a block of 61
    // centred in a box of 50 starts at -6.
    int top = 0;
    if (vAlign == kCCVerticalTextAlignmentCenter)
        top = floorDiv2(m_boxH - blockHeight);
    else if (vAlign == kCCVerticalTextAlignmentBottom)
        top = m_boxH - blockHeight;

    // Ink may overhang a clipped side by a quarter of a line, at least one pixel; with a line
    // height of 30 that is 7 pixels.
    const int slack = std::max(1, lineHeight / 4);
    // An unclipped side gets a quarter of the int range rather than its end, because layer reach
    // and shadow offset are later added to these limits and must not overflow.
    m_clipX0 = clipWidth ? -slack : INT_MIN / 4;
    m_clipX1 = clipWidth ? m_boxW + slack : INT_MAX / 4;
    m_clipY0 = clipHeight ? -slack : INT_MIN / 4;
    m_clipY1 = clipHeight ? m_boxH + slack : INT_MAX / 4;

    PixelRect ink;
    for (size_t i = 0; i < lines.size(); ++i) {
        const CCTextLine& line = lines[i];
        int baseline = top + (int)i * lineHeight + layout.ascender();
        float lineX = 0.f;
        if (hAlign == kCCTextAlignmentCenter)
            lineX = (float)roundi((m_boxW - line.width) / 2.f);
        else if (hAlign == kCCTextAlignmentRight)
            lineX = (float)roundi(m_boxW - line.width);
        for (const CCLaidGlyph& g : line.glyphs) {
            const CCGlyphBitmap& bm = g.face->glyph(g.glyph);
            // Glyphs without a bitmap, such as spaces, have already had their effect through the
            // pen positions of the glyphs after them.
            if (bm.width <= 0 || bm.height <= 0) continue;
            // The shaping offset and the bitmap's top count upwards while rows count down, hence
            // both are subtracted from the baseline.
            Placed p {g.face,   g.glyph,  roundi(lineX + g.x) + bm.left, baseline - roundi(g.y) - bm.top,
                      bm.width, bm.height};
            // The clip decides here only whether a glyph is kept and how far the ink extends. The
            // stored rectangle stays whole, and the cutting is done in forEachGlyphLayer().
            int x0 = std::max(p.x, m_clipX0), y0 = std::max(p.y, m_clipY0);
            int x1 = std::min(p.x + bm.width, m_clipX1), y1 = std::min(p.y + bm.height, m_clipY1);
            if (x0 >= x1 || y0 >= y1) continue;
            ink.add(x0, y0, x1, y1);
            m_glyphs.push_back(p);
        }
    }
    if (m_glyphs.empty()) return;

    m_strokeSize = style.stroke && style.strokeSize > 0 ? std::min(style.strokeSize, kMaxStroke) : 0.f;
    // Half a pixel is added before rounding up, so a stroke of 2 reaches 3 pixels and one of 1.5
    // reaches 2.
    m_strokeReach = m_strokeSize > 0 ? ceili(m_strokeSize + 0.5f) : 0;
    m_shadowDx = style.shadow ? roundi(style.shadowOffset.width) : 0;
    // The style's offset counts upwards and bitmap rows downwards, hence the sign.
    m_shadowDy = style.shadow ? -roundi(style.shadowOffset.height) : 0;
    // Half the blur, rounded, but at least 1 so that a slight blur does not vanish: 3 gives a
    // radius of 2, 0.4 gives 1.
    m_blurRadius = style.shadow && style.shadowBlur > 0
        ? std::clamp(roundi(style.shadowBlur / 2), 1, CCGlyphAtlas::kMaxReach)
        : 0;

    const int s = m_strokeReach;
    m_letters = {ink.x0 - s, ink.y0 - s, ink.x1 + s, ink.y1 + s};
    PixelRect all;
    all.add(0, 0, m_boxW, m_boxH);
    all.add(ink.x0 - s, ink.y0 - s, ink.x1 + s, ink.y1 + s);
    if (style.shadow) {
        // The shadow is given three radii of room on each side. ink(), layers() and reachOf()
        // count on the same figure, so a change here has to be made there too.
        const int b = 3 * m_blurRadius;
        all.add(ink.x0 - s + m_shadowDx - b, ink.y0 - s + m_shadowDy - b, ink.x1 + s + m_shadowDx + b,
                ink.y1 + s + m_shadowDy + b);
    }
    // The margins are what sticks out left of and above the box, and they turn box coordinates
    // into bitmap ones. For a box 100 wide with ink from -5 to 108, the margin is 5 and the width
    // 5 + 100 + 8 = 113.
    m_marginX = std::max(0, -all.x0);
    m_marginY = std::max(0, -all.y0);
    m_width = m_marginX + m_boxW + std::max(0, all.x1 - m_boxW);
    m_height = m_marginY + m_boxH + std::max(0, all.y1 - m_boxH);
    if (m_width > kMaxSide || m_height > kMaxSide) {
        CCLOG("CCLabelTTF: text bitmap %d x %d cut to %d x %d", m_width, m_height, std::min(m_width, kMaxSide),
              std::min(m_height, kMaxSide));
        // Margins stay as they are, so the cut takes columns from the right and rows from the
        // bottom.
        m_width = std::min(m_width, kMaxSide);
        m_height = std::min(m_height, kMaxSide);
    }
}

// In box coordinates, like m_letters, which already includes the outline. The shadow's rectangle
// is joined to it rather than replacing it, since the offset may point any way.
CCTextRasterizer::Area CCTextRasterizer::ink() const
{
    Area all = m_letters;
    if (all.empty() || !m_style.shadow) return all;
    const int b = 3 * m_blurRadius;
    all.x0 = std::min(all.x0, m_letters.x0 + m_shadowDx - b);
    all.y0 = std::min(all.y0, m_letters.y0 + m_shadowDy - b);
    all.x1 = std::max(all.x1, m_letters.x1 + m_shadowDx + b);
    all.y1 = std::max(all.y1, m_letters.y1 + m_shadowDy + b);
    return all;
}

// Fills the list from back to front, shadow, outline, fill, and returns how many apply; the fill
// is there in every case. The drawing order rests on this.
int CCTextRasterizer::layers(Layer (&out)[3]) const
{
    int count = 0;
    // The stroke width goes into the atlas variant as a whole number of 1/64 pixels, so 1.5
    // becomes 96. The shadow carries it as well, to be cast by the outlined shape.
    const int stroke64 = (int)std::lround(m_strokeSize * 64);
    if (m_style.shadow) {
        const float opacity = std::clamp(m_style.shadowOpacity, 0.f, 1.f);
        out[count++] = {{CCGlyphVariant::Shadow, stroke64, m_blurRadius},
                        ccc3(0, 0, 0),
                        opacity,
                        m_shadowDx,
                        m_shadowDy,
                        m_strokeReach + 3 * m_blurRadius};
    }
    if (m_strokeReach)
        out[count++] = {{CCGlyphVariant::Outline, stroke64, 0}, m_style.strokeColor, 1.f, 0, 0, m_strokeReach};
    out[count++] = {{CCGlyphVariant::Fill, 0, 0}, m_style.fill, 1.f, 0, 0, 0};
    return count;
}

ccColor4B CCTextRasterizer::layerColor(const Layer& layer, const Tint& tint)
{
    // The layer's own opacity scales the tint's: 255 at 0.5 gives 128.
    const unsigned char alpha = (unsigned char)std::lround(tint.opacity * layer.alpha);
    ccColor4B color;
    color.r = (GLubyte)(layer.color.r * tint.color.r / 255);
    color.g = (GLubyte)(layer.color.g * tint.color.g / 255);
    color.b = (GLubyte)(layer.color.b * tint.color.b / 255);
    // Done after tinting and with the combined alpha: a channel of 200 at alpha 128 becomes 100.
    if (tint.premultiply) {
        color.r = (GLubyte)(color.r * alpha / 255);
        color.g = (GLubyte)(color.g * alpha / 255);
        color.b = (GLubyte)(color.b * alpha / 255);
    }
    color.a = alpha;
    return color;
}

// Calls visit for each visible glyph, one whole layer after another, so that no glyph's shadow or
// outline covers a neighbour's fill. On false, visit may already have been called with atlas
// positions of the earlier generation, so its results are not to be used.
template <typename Visit>
bool CCTextRasterizer::forEachGlyphLayer(CCGlyphAtlas& atlas, const Area& area, Visit&& visit) const
{
    const unsigned int generation = CCGlyphAtlas::generation();
    // Everything stays inside the text's bitmap and the area; each layer inside the ink clip
    // grown by how far that layer reaches past the ink.
    const Area bitmap = wholeBitmap();
    // The area comes in bitmap coordinates, while glyphs and clip limits are in box coordinates;
    // taking off the margin brings them together.
    const float bx0 = (float)(std::max(area.x0, bitmap.x0) - m_marginX);
    const float by0 = (float)(std::max(area.y0, bitmap.y0) - m_marginY);
    const float bx1 = (float)(std::min(area.x1, bitmap.x1) - m_marginX);
    const float by1 = (float)(std::min(area.y1, bitmap.y1) - m_marginY);
    if (bx0 >= bx1 || by0 >= by1) return true;
    const bool partial = area.x0 > 0 || area.y0 > 0 || area.x1 < m_width || area.y1 < m_height;
    Layer list[3];
    const int count = layers(list);
    for (int l = 0; l < count; ++l) {
        const Layer& layer = list[l];
        // The clip limits move with the layer's offset, so a shadow is cut where the letter
        // casting it is cut.
        const float cx0 = std::max(bx0, (float)(m_clipX0 - layer.grow + layer.dx));
        const float cy0 = std::max(by0, (float)(m_clipY0 - layer.grow + layer.dy));
        const float cx1 = std::min(bx1, (float)(m_clipX1 + layer.grow + layer.dx));
        const float cy1 = std::min(by1, (float)(m_clipY1 + layer.grow + layer.dy));
        for (const Placed& p : m_glyphs) {
            if (partial) {
                // Most glyphs lie outside a small area: skip them before the atlas look-up.
                const Area r = reachOf(p);
                if (r.x1 <= area.x0 || r.x0 >= area.x1 || r.y1 <= area.y0 || r.y0 >= area.y1) continue;
            }
            const CCAtlasGlyph* g = atlas.find(p.face, p.glyph, layer.variant);
            // Tested before the null check, so that a look-up that changed the generation ends the
            // walk instead of passing for a missing glyph.
            if (CCGlyphAtlas::generation() != generation) return false;
            if (!g) continue;
            // Box coordinates and texels, cut to the clip rectangle.
            GlyphSpan span;
            // One texel covers one pixel, so the span has the same size in both systems and
            // clipping at whole pixels leaves whole texels.
            span.x0 = (float)(p.x + g->offsetX + layer.dx), span.x1 = span.x0 + (float)g->width;
            span.y0 = (float)(p.y + g->offsetY + layer.dy), span.y1 = span.y0 + (float)g->height;
            span.u0 = (float)g->x, span.u1 = span.u0 + (float)g->width;
            span.v0 = (float)g->y, span.v1 = span.v0 + (float)g->height;
            if (!clipSpan(span.x0, span.x1, span.u0, span.u1, cx0, cx1)
                || !clipSpan(span.y0, span.y1, span.v0, span.v1, cy0, cy1))
                continue;
            visit(layer, *g, span);
        }
    }
    return true;
}

// quads and pages run in parallel: pages[i] is the atlas page that quads[i] samples. An empty
// arrangement succeeds with both empty.
bool CCTextRasterizer::buildQuads(CCGlyphAtlas& atlas, const CCSize& box, const Tint& tint,
                                  std::vector<ccV3F_C4B_T2F_Quad>& quads, std::vector<int>& pages) const
{
    quads.clear();
    pages.clear();
    if (m_glyphs.empty()) return true;
    const float pageSize = (float)atlas.pageSize();
    // The colour is worked out once per layer. Comparing addresses is enough, because the layers
    // sit in one array for the whole walk.
    const Layer* colored = nullptr;
    ccColor4B color = {0, 0, 0, 0};
    return forEachGlyphLayer(atlas, wholeBitmap(), [&](const Layer& layer, const CCAtlasGlyph& g, const GlyphSpan& s) {
        if (colored != &layer) {
            colored = &layer;
            color = layerColor(layer, tint);
        }
        // Spans count down from the top and vertices up from the bottom, so y is taken from the
        // box height: 5 in a box of 40 becomes 35. A flip mirrors positions within the box while
        // each corner keeps its texel, which mirrors the image.
        const float nx0 = tint.flipX ? box.width - s.x0 : s.x0, nx1 = tint.flipX ? box.width - s.x1 : s.x1;
        const float ny0 = tint.flipY ? s.y0 : box.height - s.y0, ny1 = tint.flipY ? s.y1 : box.height - s.y1;
        const float u0 = s.u0 / pageSize, u1 = s.u1 / pageSize, v0 = s.v0 / pageSize, v1 = s.v1 / pageSize;
        ccV3F_C4B_T2F_Quad q;
        q.tl = {vertex3(nx0, ny0, 0), color, tex2(u0, v0)};
        q.bl = {vertex3(nx0, ny1, 0), color, tex2(u0, v1)};
        q.tr = {vertex3(nx1, ny0, 0), color, tex2(u1, v0)};
        q.br = {vertex3(nx1, ny1, 0), color, tex2(u1, v1)};
        quads.push_back(q);
        pages.push_back(g.page);
    });
}

bool CCTextRasterizer::paint(CCGlyphAtlas& atlas, std::vector<uint8_t>& rgba) const
{
    // Starts from transparent black, as the layers are blended over what the buffer holds.
    rgba.assign((size_t)m_width * m_height * 4, 0);
    return paintArea(atlas, rgba.data(), wholeBitmap());
}

// rgba must hold the m_width x m_height bitmap of this arrangement, four bytes per pixel. The area
// is cleared first because blending over old pixels would darken or thicken them; then every glyph
// reaching into it is painted again, cut to the area, including unchanged neighbours.
bool CCTextRasterizer::repaint(CCGlyphAtlas& atlas, uint8_t* rgba, const Area& area) const
{
    const Area a {std::max(area.x0, 0), std::max(area.y0, 0), std::min(area.x1, m_width), std::min(area.y1, m_height)};
    if (a.empty()) return true;
    for (int y = a.y0; y < a.y1; ++y)
        std::fill_n(rgba + ((size_t)y * m_width + a.x0) * 4, (size_t)(a.x1 - a.x0) * 4, uint8_t(0));
    return paintArea(atlas, rgba, a);
}

// A generous rectangle in bitmap coordinates around all layers of a glyph. It must never be
// smaller than what is painted: forEachGlyphLayer() skips glyphs by it, and changedArea() relies
// on it to cover old pixels.
CCTextRasterizer::Area CCTextRasterizer::reachOf(const Placed& p) const
{
    // The outline's and the shadow's atlas glyphs reach this far past the glyph's bitmap
    // (their blank border included); the shadow is moved by its offset.
    const int grow = m_strokeReach + 3 * m_blurRadius + 1;
    const int x = p.x + m_marginX, y = p.y + m_marginY;
    // The offset only widens the side it points to, because outline and fill stay in place: a
    // shadow 3 to the right moves the right edge by 3 and leaves the left one.
    return {x - grow + std::min(0, m_shadowDx), y - grow + std::min(0, m_shadowDy),
            x + p.width + grow + std::max(0, m_shadowDx), y + p.height + grow + std::max(0, m_shadowDy)};
}

// False means that the look or the bitmap's frame differs and the whole picture has to be painted.
// True with an empty area means nothing needs painting.
bool CCTextRasterizer::changedArea(const CCTextRasterizer& before, Area& out) const
{
    out = Area();
    const CCTextRasterizer& b = before;
    const bool sameLook = m_style.fill == b.m_style.fill && m_style.strokeColor == b.m_style.strokeColor
        && m_style.shadow == b.m_style.shadow && m_style.shadowOpacity == b.m_style.shadowOpacity
        && m_strokeSize == b.m_strokeSize && m_strokeReach == b.m_strokeReach && m_blurRadius == b.m_blurRadius
        && m_shadowDx == b.m_shadowDx && m_shadowDy == b.m_shadowDy;
    // The right margin may follow the ink of the last glyph (a "7" after a "1"): a picture
    // one column wider or narrower keeps every other pixel where it was.
    const bool sameBitmap = m_height == b.m_height && m_marginX == b.m_marginX && m_marginY == b.m_marginY
        && m_boxW == b.m_boxW && m_boxH == b.m_boxH && m_clipX0 == b.m_clipX0 && m_clipY0 == b.m_clipY0
        && m_clipX1 == b.m_clipX1 && m_clipY1 == b.m_clipY1;
    if (!sameLook || !sameBitmap) return false;
    // Glyphs kept in place at the start and at the end paint the same pixels in the same
    // order; everything between them is new.
    const size_t oldCount = b.m_glyphs.size(), newCount = m_glyphs.size();
    size_t head = 0;
    while (head < oldCount && head < newCount && m_glyphs[head] == b.m_glyphs[head]) ++head;
    // The tail is counted only among glyphs the head has not taken, so none is matched twice.
    // Going from "128" to "138" with the outer digits in place, head and tail are 1 each and only
    // the middle digit counts as changed.
    size_t tail = 0;
    while (tail < oldCount - head && tail < newCount - head
           && m_glyphs[newCount - 1 - tail] == b.m_glyphs[oldCount - 1 - tail])
        ++tail;
    PixelRect changed;
    auto add = [&](const Area& r) { changed.add(r.x0, r.y0, r.x1, r.y1); };
    // The old glyphs count as well as the new ones, since their pixels have to be cleared.
    for (size_t i = head; i < oldCount - tail; ++i) add(b.reachOf(b.m_glyphs[i]));
    for (size_t i = head; i < newCount - tail; ++i) add(reachOf(m_glyphs[i]));
    // From width 40 to 41 this adds column 40; when the bitmap shrinks, the cut below drops the
    // added columns again. Rows of a buffer painted at the old width start at other offsets than
    // repaint() expects, so they must be carried over to the new width first.
    if (m_width != b.m_width) add({std::min(m_width, b.m_width), 0, std::max(m_width, b.m_width), m_height});
    if (changed.empty()) return true;
    out = {std::max(changed.x0, 0), std::max(changed.y0, 0), std::min(changed.x1, m_width),
           std::min(changed.y1, m_height)};
    if (out.empty()) out = Area();
    return true;
}

// Blends the layers over what rgba holds without clearing it; paint() and repaint() do that
// beforehand.
bool CCTextRasterizer::paintArea(CCGlyphAtlas& atlas, uint8_t* rgba, const Area& area) const
{
    if (m_glyphs.empty()) return true;
    const Layer* current = nullptr;
    const BlendTable* blend = nullptr;
    return forEachGlyphLayer(atlas, area, [&](const Layer& layer, const CCAtlasGlyph& g, const GlyphSpan& s) {
        // The blend table is looked up once per layer, not per glyph, as the walk finishes one
        // layer before the next.
        if (current != &layer) {
            current = &layer;
            blend = &blendTableFor(layerColor(layer, Tint()));
        }
        const uint8_t* page = atlas.pageTexels(g.page);
        if (!page) return;
        const int stride = atlas.pageSize();
        // Glyph texels sit on whole box pixels; the clip keeps them there.
        const int w = (int)std::lround(s.x1 - s.x0), h = (int)std::lround(s.y1 - s.y0);
        const int x = (int)std::lround(s.x0) + m_marginX, y = (int)std::lround(s.y0) + m_marginY;
        const int u = (int)std::lround(s.u0), v = (int)std::lround(s.v0);
        // Columns are accepted or refused for the glyph as a whole, rows one by one below. The
        // spans have already been cut to the bitmap.
        if (x < 0 || x + w > m_width) return;
        for (int row = 0; row < h; ++row) {
            if (y + row < 0 || y + row >= m_height) continue;
            // Coverage is one byte per texel, with rows a full page width apart, while the target
            // has four bytes per pixel and rows of m_width.
            const uint8_t* cover = page + (size_t)(v + row) * stride + u;
            blendRow(&rgba[((size_t)(y + row) * m_width + x) * 4], cover, w, *blend);
        }
    });
}

} // namespace cocos2d
