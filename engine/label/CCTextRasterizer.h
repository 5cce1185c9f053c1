#pragma once

#include <cstdint>
#include <vector>

#include "base/CCGeometry.h"
#include "base/ccTypes.h"
#include "label/CCGlyphAtlas.h"

namespace cocos2d {

class CCFontFace;
class CCGlyphAtlas;
class CCTextLayout;

// How a TTF label paints its glyphs: fill colour, an optional outline and an optional drop
// shadow (offset in pixels with y up, blur radius in pixels, opacity 0..1).
struct CCTextStyle {
    ccColor3B fill = {255, 255, 255};
    bool stroke = false;
    ccColor3B strokeColor = {0, 0, 0};
    float strokeSize = 0.f;
    bool shadow = false;
    CCSize shadowOffset;
    float shadowBlur = 0.f;
    float shadowOpacity = 1.f;
};

// Places laid-out lines in a text box and turns them into textured quads from the glyph
// atlas. The text's bitmap is the box plus margins wide enough for glyphs that reach outside
// their advance, the outline and the shadow (a shadow below the text only widens the bottom
// margin); nothing is drawn outside it. With a fixed box, ink further than a quarter line
// outside the box is cut off. Outlines and blurs are limited to CCGlyphAtlas::kMaxReach.
class CCTextRasterizer {
public:
    // box: the label's content size; clipWidth/clipHeight: whether that side was given.
    void arrange(const CCTextLayout& layout, const CCSize& box, bool clipWidth, bool clipHeight, CCTextAlignment hAlign,
                 CCVerticalTextAlignment vAlign, const CCTextStyle& style);

    bool empty() const { return m_glyphs.empty(); }
    int width() const { return m_width; }
    int height() const { return m_height; }
    // Where the box's top-left corner lies in the bitmap (the left and top margins).
    int marginX() const { return m_marginX; }
    int marginY() const { return m_marginY; }

    // How the quads are tinted and turned: the node's colour and opacity (the colour is
    // multiplied by the opacity too when premultiply is set, as for any premultiplied sprite)
    // and its flips.
    struct Tint {
        ccColor3B color = {255, 255, 255};
        unsigned char opacity = 255;
        bool premultiply = true;
        bool flipX = false;
        bool flipY = false;
    };
    // The quads of the arranged text in the node space of a label with this content size
    // (box bottom-left at the origin): every glyph's shadow, then every outline, then every
    // fill, each with the index of the atlas page it samples. False when the atlas started
    // over on the way: the quads are incomplete, call again.
    bool buildQuads(CCGlyphAtlas& atlas, const CCSize& box, const Tint& tint, std::vector<ccV3F_C4B_T2F_Quad>& quads,
                    std::vector<int>& pages) const;
    // The same layers painted on the CPU: the text's bitmap (width() x height(), rows from
    // the top) as premultiplied RGBA, untinted, as the quads would blend it over transparent
    // black. False when the atlas started over on the way: call again.
    bool paint(CCGlyphAtlas& atlas, std::vector<uint8_t>& rgba) const;

    // A rectangle of the text's bitmap in pixels, rows from the top; x1 and y1 excluded.
    struct Area {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool empty() const { return x0 >= x1 || y0 >= y1; }
    };
    // Where the letters are drawn, outline included, in box coordinates (rows from the box's
    // top); with the drop shadow, where any of the text's layers is. Empty for no glyph.
    Area letters() const { return m_letters; }
    Area ink() const;
    // Where a picture of this arrangement differs from one of `before`: the reach of every
    // glyph that moved, changed, came or went, and the columns one of them has and the other
    // not. False when the two do not compare (another bitmap height or margin, box or look):
    // the whole picture is new.
    bool changedArea(const CCTextRasterizer& before, Area& out) const;
    // Paints only `area` of a picture made by paint() (rgba holds width() x height() pixels),
    // exactly as paint() would paint it; the rest is left alone. False as for paint().
    bool repaint(CCGlyphAtlas& atlas, uint8_t* rgba, const Area& area) const;

private:
    // One way of painting every glyph: shadow, outline or fill.
    struct Layer {
        CCGlyphVariant variant;
        ccColor3B color;
        float alpha;
        int dx, dy, grow;
    };
    // Where a glyph's layer lands in box coordinates (y down) and the texels it takes.
    struct GlyphSpan {
        float x0, x1, y0, y1;
        float u0, u1, v0, v1;
    };
    // The style's layers from the bottom up; returns how many.
    int layers(Layer (&out)[3]) const;
    static ccColor4B layerColor(const Layer& layer, const Tint& tint);
    // Calls visit(layer, atlasGlyph, span) for every glyph of every layer, bottom up, cut to
    // the bitmap and to `area` (bitmap pixels); false when the atlas started over on the way.
    template <typename Visit>
    bool forEachGlyphLayer(CCGlyphAtlas& atlas, const Area& area, Visit&& visit) const;
    Area wholeBitmap() const { return {0, 0, m_width, m_height}; }
    // Blends every layer's glyphs that fall in `area` into rgba (width() x height()).
    bool paintArea(CCGlyphAtlas& atlas, uint8_t* rgba, const Area& area) const;

    struct Placed {
        CCFontFace* face;
        uint32_t glyph;
        int x, y;          // top-left of the glyph's bitmap in box coordinates (y down)
        int width, height; // the glyph's bitmap
        bool operator==(const Placed& o) const
        {
            return face == o.face && glyph == o.glyph && x == o.x && y == o.y && width == o.width && height == o.height;
        }
    };
    // Every pixel any layer of the glyph may touch, in bitmap pixels (not cut to the bitmap).
    Area reachOf(const Placed& p) const;
    std::vector<Placed> m_glyphs;
    Area m_letters;
    CCTextStyle m_style;
    int m_boxW = 0, m_boxH = 0;
    int m_marginX = 0, m_marginY = 0;
    int m_width = 0, m_height = 0;
    // Ink clip rectangle in box coordinates.
    int m_clipX0 = 0, m_clipY0 = 0, m_clipX1 = 0, m_clipY1 = 0;
    float m_strokeSize = 0.f;
    int m_strokeReach = 0;
    int m_blurRadius = 0;
    int m_shadowDx = 0, m_shadowDy = 0;
};

} // namespace cocos2d
