#pragma once

#include <cstdint>
#include <vector>

#include "base/CCGeometry.h"
#include "base/ccTypes.h"

namespace cocos2d {

class CCTextLayout;
struct CCGlyphBitmap;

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

// Places laid-out lines in a text box and paints them into a premultiplied RGBA bitmap.
// The bitmap is the box plus margins wide enough for glyphs that reach outside their
// advance, the outline and the shadow (a shadow below the text only widens the bottom
// margin). With a fixed box, ink further than a quarter line outside the box is cut off.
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

    // width() x height() premultiplied RGBA pixels, rows top-down.
    void render(std::vector<uint8_t>& rgba) const;

private:
    struct Placed {
        const CCGlyphBitmap* bitmap;
        int x, y; // top-left in box coordinates (y down)
    };
    std::vector<Placed> m_glyphs;
    CCTextStyle m_style;
    int m_boxW = 0, m_boxH = 0;
    int m_marginX = 0, m_marginY = 0;
    int m_width = 0, m_height = 0;
    // Ink clip rectangle in box coordinates.
    int m_clipX0 = 0, m_clipY0 = 0, m_clipX1 = 0, m_clipY1 = 0;
    int m_strokeReach = 0;
    int m_blurRadius = 0;
    int m_shadowDx = 0, m_shadowDy = 0;
    // Bounding box of the glyph coverage in box coordinates (x0, y0 inclusive; x1, y1 not).
    int m_inkX0 = 0, m_inkY0 = 0, m_inkX1 = 0, m_inkY1 = 0;
};

} // namespace cocos2d
