#include "label/CCTextRasterizer.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "base/ccMacros.h"
#include "label/CCFontFace.h"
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

int roundi(float v) { return (int)std::floor(bounded(v) + 0.5f); }

int ceili(float v) { return (int)std::ceil(bounded(v)); }

int floorDiv2(int v) { return v >= 0 ? v / 2 : -((-v + 1) / 2); }

struct Rect {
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

// One box-blur pass over the rectangle [x0, x1) x [y0, y1) of a w-wide buffer, along rows or
// columns; values outside the rectangle count as zero. Columns are summed side by side, a row
// at a time, which keeps the memory access sequential.
void boxBlur(std::vector<uint16_t>& buf, std::vector<uint16_t>& tmp, std::vector<uint32_t>& sums, int w, int x0, int y0,
             int x1, int y1, int r, bool rows)
{
    const uint32_t scale = (1u << 16) / (uint32_t)(2 * r + 1) + 1; // (sum * scale) >> 16 == sum / window
    if (rows) {
        const int len = x1 - x0;
        for (int y = y0; y < y1; ++y) {
            const uint16_t* in = buf.data() + (size_t)y * w + x0;
            uint16_t* out = tmp.data() + (size_t)y * w + x0;
            uint32_t sum = 0;
            for (int i = 0; i < std::min(r, len); ++i) sum += in[i];
            for (int i = 0; i < len; ++i) {
                if (i + r < len) sum += in[i + r];
                if (i - r - 1 >= 0) sum -= in[i - r - 1];
                out[i] = (uint16_t)((sum * scale) >> 16);
            }
        }
    } else {
        const int cols = x1 - x0, len = y1 - y0;
        sums.assign((size_t)cols, 0);
        auto row = [&](std::vector<uint16_t>& b, int i) { return b.data() + (size_t)(y0 + i) * w + x0; };
        for (int i = 0; i < std::min(r, len); ++i) {
            const uint16_t* in = row(buf, i);
            for (int x = 0; x < cols; ++x) sums[(size_t)x] += in[x];
        }
        for (int i = 0; i < len; ++i) {
            if (i + r < len) {
                const uint16_t* in = row(buf, i + r);
                for (int x = 0; x < cols; ++x) sums[(size_t)x] += in[x];
            }
            if (i - r - 1 >= 0) {
                const uint16_t* in = row(buf, i - r - 1);
                for (int x = 0; x < cols; ++x) sums[(size_t)x] -= in[x];
            }
            uint16_t* out = row(tmp, i);
            for (int x = 0; x < cols; ++x) out[x] = (uint16_t)((sums[(size_t)x] * scale) >> 16);
        }
    }
    buf.swap(tmp);
}

// Work buffers reused between renderings (labels render on the main thread only).
struct Scratch {
    std::vector<uint8_t> cover, outline, body;
    std::vector<uint16_t> shadow, tmp;
    std::vector<uint32_t> sums;
};

Scratch& scratch()
{
    static Scratch s;
    return s;
}

} // namespace

void CCTextRasterizer::arrange(const CCTextLayout& layout, const CCSize& box, bool clipWidth, bool clipHeight,
                               CCTextAlignment hAlign, CCVerticalTextAlignment vAlign, const CCTextStyle& style)
{
    m_glyphs.clear();
    m_style = style;
    m_boxW = std::max(0, ceili(box.width - 0.001f));
    m_boxH = std::max(0, ceili(box.height - 0.001f));
    m_width = m_height = m_marginX = m_marginY = 0;

    const std::vector<CCTextLine>& lines = layout.lines();
    const int lineHeight = layout.lineHeight();
    const int blockHeight = lineHeight * (int)lines.size();
    int top = 0;
    if (vAlign == kCCVerticalTextAlignmentCenter)
        top = floorDiv2(m_boxH - blockHeight);
    else if (vAlign == kCCVerticalTextAlignmentBottom)
        top = m_boxH - blockHeight;

    const int slack = std::max(1, lineHeight / 4);
    m_clipX0 = clipWidth ? -slack : INT_MIN / 4;
    m_clipX1 = clipWidth ? m_boxW + slack : INT_MAX / 4;
    m_clipY0 = clipHeight ? -slack : INT_MIN / 4;
    m_clipY1 = clipHeight ? m_boxH + slack : INT_MAX / 4;

    Rect ink;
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
            if (bm.width <= 0 || bm.height <= 0) continue;
            Placed p {&bm, roundi(lineX + g.x) + bm.left, baseline - roundi(g.y) - bm.top};
            int x0 = std::max(p.x, m_clipX0), y0 = std::max(p.y, m_clipY0);
            int x1 = std::min(p.x + bm.width, m_clipX1), y1 = std::min(p.y + bm.height, m_clipY1);
            if (x0 >= x1 || y0 >= y1) continue;
            ink.add(x0, y0, x1, y1);
            m_glyphs.push_back(p);
        }
    }
    if (m_glyphs.empty()) return;
    m_inkX0 = ink.x0;
    m_inkY0 = ink.y0;
    m_inkX1 = ink.x1;
    m_inkY1 = ink.y1;

    m_strokeReach = style.stroke && style.strokeSize > 0 ? ceili(style.strokeSize + 0.5f) : 0;
    m_shadowDx = style.shadow ? roundi(style.shadowOffset.width) : 0;
    m_shadowDy = style.shadow ? -roundi(style.shadowOffset.height) : 0;
    m_blurRadius = style.shadow && style.shadowBlur > 0 ? std::max(1, roundi(style.shadowBlur / 2)) : 0;

    Rect all;
    all.add(0, 0, m_boxW, m_boxH);
    const int s = m_strokeReach;
    all.add(ink.x0 - s, ink.y0 - s, ink.x1 + s, ink.y1 + s);
    if (style.shadow) {
        const int b = 3 * m_blurRadius;
        all.add(ink.x0 - s + m_shadowDx - b, ink.y0 - s + m_shadowDy - b, ink.x1 + s + m_shadowDx + b,
                ink.y1 + s + m_shadowDy + b);
    }
    m_marginX = std::max(0, -all.x0);
    m_marginY = std::max(0, -all.y0);
    m_width = m_marginX + m_boxW + std::max(0, all.x1 - m_boxW);
    m_height = m_marginY + m_boxH + std::max(0, all.y1 - m_boxH);
    if (m_width > kMaxSide || m_height > kMaxSide) {
        CCLOG("CCLabelTTF: text bitmap %d x %d cut to %d x %d", m_width, m_height, std::min(m_width, kMaxSide),
              std::min(m_height, kMaxSide));
        m_width = std::min(m_width, kMaxSide);
        m_height = std::min(m_height, kMaxSide);
    }
}

void CCTextRasterizer::render(std::vector<uint8_t>& rgba) const
{
    const int w = m_width, h = m_height;
    rgba.assign((size_t)w * h * 4, 0);
    if (m_glyphs.empty() || w <= 0 || h <= 0) return;

    // Coverage of all glyphs (overlaps keep the stronger value).
    Scratch& work = scratch();
    std::vector<uint8_t>& cover = work.cover;
    cover.assign((size_t)w * h, 0);
    const int cx0 = std::max(0, m_clipX0 + m_marginX), cy0 = std::max(0, m_clipY0 + m_marginY);
    const int cx1 = (int)std::min<long long>(w, (long long)m_clipX1 + m_marginX);
    const int cy1 = (int)std::min<long long>(h, (long long)m_clipY1 + m_marginY);
    for (const Placed& p : m_glyphs) {
        const CCGlyphBitmap& bm = *p.bitmap;
        int ox = p.x + m_marginX, oy = p.y + m_marginY;
        int x0 = std::max(ox, cx0), x1 = std::min(ox + bm.width, cx1);
        int y0 = std::max(oy, cy0), y1 = std::min(oy + bm.height, cy1);
        for (int y = y0; y < y1; ++y) {
            const uint8_t* src = &bm.coverage[(size_t)(y - oy) * bm.width + (x0 - ox)];
            uint8_t* dst = &cover[(size_t)y * w + x0];
            for (int x = x0; x < x1; ++x, ++src, ++dst) *dst = std::max(*dst, *src);
        }
    }

    const ccColor3B fill = m_style.fill;
    if (!m_strokeReach && !m_style.shadow) {
        for (size_t i = 0; i < cover.size(); ++i) {
            unsigned a = cover[i];
            if (!a) continue;
            uint8_t* px = &rgba[i * 4];
            px[0] = (uint8_t)(fill.r * a / 255);
            px[1] = (uint8_t)(fill.g * a / 255);
            px[2] = (uint8_t)(fill.b * a / 255);
            px[3] = (uint8_t)a;
        }
        return;
    }

    // Ink bounds in bitmap coordinates; everything outside is empty.
    const int ix0 = std::max(0, m_inkX0 + m_marginX), iy0 = std::max(0, m_inkY0 + m_marginY);
    const int ix1 = std::min(w, m_inkX1 + m_marginX), iy1 = std::min(h, m_inkY1 + m_marginY);

    // Outline: the coverage grown by a disc of the stroke size (soft edge of one pixel),
    // spread from every covered pixel.
    std::vector<uint8_t>& outline = work.outline;
    outline.clear();
    if (m_strokeReach) {
        struct Tap {
            int dx, dy, weight;
        };
        std::vector<Tap> taps;
        const float r = m_style.strokeSize;
        for (int dy = -m_strokeReach; dy <= m_strokeReach; ++dy) {
            for (int dx = -m_strokeReach; dx <= m_strokeReach; ++dx) {
                float wgt = std::clamp(r + 0.5f - std::sqrt((float)(dx * dx + dy * dy)), 0.f, 1.f);
                if (wgt > 0) taps.push_back({dx, dy, (int)std::lround(wgt * 256)});
            }
        }
        outline.assign(cover.size(), 0);
        for (int y = iy0; y < iy1; ++y) {
            for (int x = ix0; x < ix1; ++x) {
                int a = cover[(size_t)y * w + x];
                if (!a) continue;
                for (const Tap& t : taps) {
                    int tx = x + t.dx, ty = y + t.dy;
                    if ((unsigned)tx >= (unsigned)w || (unsigned)ty >= (unsigned)h) continue;
                    uint8_t v = (uint8_t)std::min(255, (a * t.weight) >> 8);
                    uint8_t& o = outline[(size_t)ty * w + tx];
                    if (v > o) o = v;
                }
            }
        }
    }

    // Text body: fill over outline, premultiplied.
    const ccColor3B sc = m_style.strokeColor;
    std::vector<uint8_t>& bodyAlpha = work.body;
    bodyAlpha.assign(cover.size(), 0);
    for (size_t i = 0; i < cover.size(); ++i) {
        unsigned a = cover[i];
        unsigned o = outline.empty() ? 0 : outline[i] * (255 - a) / 255;
        unsigned b = a + o;
        if (!b) continue;
        uint8_t* px = &rgba[i * 4];
        px[0] = (uint8_t)((fill.r * a + sc.r * o) / 255);
        px[1] = (uint8_t)((fill.g * a + sc.g * o) / 255);
        px[2] = (uint8_t)((fill.b * a + sc.b * o) / 255);
        px[3] = (uint8_t)b;
        bodyAlpha[i] = (uint8_t)b;
    }
    if (!m_style.shadow) return;

    // Black shadow of the body, moved, blurred and faded, under the body. Only the region it
    // can reach is worked on.
    const int spread = 3 * m_blurRadius;
    const int sx0 = std::max(0, ix0 - m_strokeReach + m_shadowDx - spread);
    const int sy0 = std::max(0, iy0 - m_strokeReach + m_shadowDy - spread);
    const int sx1 = std::min(w, ix1 + m_strokeReach + m_shadowDx + spread);
    const int sy1 = std::min(h, iy1 + m_strokeReach + m_shadowDy + spread);
    if (sx0 >= sx1 || sy0 >= sy1) return;
    std::vector<uint16_t>& shadow = work.shadow;
    std::vector<uint16_t>& tmp = work.tmp;
    shadow.assign((size_t)w * h, 0);
    tmp.assign((size_t)w * h, 0);
    for (int y = sy0; y < sy1; ++y) {
        int sy = y - m_shadowDy;
        if (sy < 0 || sy >= h) continue;
        for (int x = sx0; x < sx1; ++x) {
            int sx = x - m_shadowDx;
            if (sx >= 0 && sx < w) shadow[(size_t)y * w + x] = bodyAlpha[(size_t)sy * w + sx];
        }
    }
    if (m_blurRadius > 0) {
        for (int pass = 0; pass < 3; ++pass) {
            boxBlur(shadow, tmp, work.sums, w, sx0, sy0, sx1, sy1, m_blurRadius, true);
            boxBlur(shadow, tmp, work.sums, w, sx0, sy0, sx1, sy1, m_blurRadius, false);
        }
    }
    const unsigned opacity = (unsigned)std::lround(std::clamp(m_style.shadowOpacity, 0.f, 1.f) * 255);
    for (int y = sy0; y < sy1; ++y) {
        for (int x = sx0; x < sx1; ++x) {
            size_t i = (size_t)y * w + x;
            unsigned s = shadow[i] * opacity / 255;
            if (!s) continue;
            unsigned b = bodyAlpha[i];
            rgba[i * 4 + 3] = (uint8_t)(b + s * (255 - b) / 255);
        }
    }
}

} // namespace cocos2d
