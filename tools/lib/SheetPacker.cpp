/*
 * Computes where image regions go in an atlas, and how an image is trimmed before packing. pack
 * enlarges each size to a cell with room for extrusion and padding, and packCells tries
 * power-of-two sheets in order of area until stb_rect_pack places every cell. With rotation on, a
 * second layout is tried and the smaller one kept. trimRect and frameOffset belong together: the
 * offset comes out whole because of the parity that trimRect enforces.
 */
#include "SheetPacker.h"

#include <algorithm>
#include <cstdlib>

#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_rect_pack.h>

namespace tools {

namespace {

bool tryPack(const std::vector<std::pair<int, int>>& cells, int w, int h, std::vector<stbrp_rect>& rects)
{
    // One node per pixel of width lets the packer work at full width resolution. The context
    // points into this vector, so it has to live until packing is done.
    std::vector<stbrp_node> nodes((size_t)w);
    stbrp_context context;
    stbrp_init_target(&context, w, h, nodes.data(), (int)nodes.size());
    rects.assign(cells.size(), stbrp_rect {});
    for (size_t i = 0; i < cells.size(); ++i) {
        // The id ties a placed rectangle back to its input index, which pack uses to fill its
        // output.
        rects[i].id = (int)i;
        rects[i].w = cells[i].first;
        rects[i].h = cells[i].second;
    }
    return stbrp_pack_rects(&context, rects.data(), (int)rects.size()) == 1;
}

// Smallest power-of-two atlas holding the cells; false when none up to maxSize does.
bool packCells(const std::vector<std::pair<int, int>>& cells, int maxSize, std::vector<stbrp_rect>& rects, int& outW,
               int& outH)
{
    // Total area, widest and tallest cell rule out sheets that cannot work before any packing is
    // tried. The sum is 64-bit because many large cells could overflow an int.
    long long area = 0;
    int widest = 1, tallest = 1;
    for (auto [w, h] : cells) {
        area += (long long)w * h;
        widest = std::max(widest, w);
        tallest = std::max(tallest, h);
    }
    std::vector<std::pair<int, int>> candidates;
    for (int w = 16; w <= maxSize; w *= 2)
        for (int h = 16; h <= maxSize; h *= 2)
            if (w >= widest && h >= tallest && (long long)w * h >= area && w <= 2 * h && h <= 2 * w)
                candidates.emplace_back(w, h);
    // Lopsided sizes only when nothing squarer fits (a strip of tall images, say).
    for (int w = 16; w <= maxSize; w *= 2)
        for (int h = 16; h <= maxSize; h *= 2)
            if (w >= widest && h >= tallest && (long long)w * h >= area && (w > 2 * h || h > 2 * w))
                candidates.emplace_back(w, h);
    // Smaller area goes first, whatever the shape: 128 x 16 (2048) is tried before 64 x 64 (4096).
    // At equal area the squarer sheet wins, so 32 x 32 precedes 64 x 16. Full ties such as 32 x 64
    // and 64 x 32 keep the loop order, narrower first.
    std::stable_sort(candidates.begin(), candidates.end(), [](auto a, auto b) {
        long long areaA = (long long)a.first * a.second, areaB = (long long)b.first * b.second;
        if (areaA != areaB) return areaA < areaB;
        return std::abs(a.first - a.second) < std::abs(b.first - b.second);
    });
    for (auto [w, h] : candidates) {
        if (tryPack(cells, w, h, rects)) {
            outW = w;
            outH = h;
            return true;
        }
    }
    return false;
}

} // namespace

// out[i] describes sizes[i]. On false, out and the atlas size are left as they were.
bool SheetPacker::pack(const std::vector<std::pair<int, int>>& sizes, const PackOptions& options,
                       std::vector<PackedRect>& out, int& atlasWidth, int& atlasHeight)
{
    // Extrusion is needed on both sides, padding once per cell. With the defaults that is 2 * 1 +
    // 2 = 4, so a 10 x 20 region takes a 14 x 24 cell.
    int border = 2 * options.extrude + options.padding;
    auto cellsFor = [&](const std::vector<bool>& turned) {
        std::vector<std::pair<int, int>> cells;
        for (size_t i = 0; i < sizes.size(); ++i) {
            auto [w, h] = sizes[i];
            if (turned[i]) std::swap(w, h);
            cells.emplace_back(w + border, h + border);
        }
        return cells;
    };

    std::vector<bool> plain(sizes.size(), false);
    std::vector<stbrp_rect> bestRects;
    int bestW = 0, bestH = 0;
    std::vector<bool> bestTurned = plain;
    bool found = packCells(cellsFor(plain), options.maxSize, bestRects, bestW, bestH);

    if (options.rotate) {
        std::vector<bool> turned(sizes.size());
        bool any = false;
        for (size_t i = 0; i < sizes.size(); ++i) {
            // Turning is all or nothing: every region taller than wide is laid on its side; square
            // and wide ones stay.
            turned[i] = sizes[i].second > sizes[i].first;
            any = any || turned[i];
        }
        std::vector<stbrp_rect> rects;
        int w = 0, h = 0;
        // The turned layout must be strictly smaller, so at equal area regions stay upright. Areas
        // are compared as power-of-two sheets, before any cutting down.
        if (any && packCells(cellsFor(turned), options.maxSize, rects, w, h)
            && (!found || (long long)w * h < (long long)bestW * bestH)) {
            found = true;
            bestRects = std::move(rects);
            bestW = w;
            bestH = h;
            bestTurned = turned;
        }
    }
    if (!found) return false;

    out.assign(sizes.size(), PackedRect {});
    int usedW = 1, usedH = 1;
    for (const auto& r : bestRects) {
        // The cell starts with the extruded border, so the region's own pixels begin that far
        // inside it; the padding lies to the right and below.
        out[(size_t)r.id].x = r.x + options.extrude;
        out[(size_t)r.id].y = r.y + options.extrude;
        out[(size_t)r.id].rotated = bestTurned[(size_t)r.id];
        usedW = std::max(usedW, r.x + r.w);
        usedH = std::max(usedH, r.y + r.h);
    }
    // The used size includes the last cells' border. A single 10 x 20 region with default padding
    // and extrusion gives 16 x 32, or 14 x 24 when powerOfTwo is off.
    atlasWidth = options.powerOfTwo ? bestW : std::min(bestW, usedW);
    atlasHeight = options.powerOfTwo ? bestH : std::min(bestH, usedH);
    return true;
}

IntRect SheetPacker::trimRect(const Image& image)
{
    int W = image.width(), H = image.height();
    IntRect r = image.opaqueBounds();
    if (r.w == 0 || r.h == 0) {
        // The side of the blank rect has the parity of the image side, so it centres exactly: a 5
        // x 8 image gives x 2, y 3, size 1 x 2. The min below keeps it inside an image with a zero
        // side.
        int w = (W % 2) ? 1 : 2, h = (H % 2) ? 1 : 2;
        w = std::min(w, W);
        h = std::min(h, H);
        return {(W - w) / 2, (H - h) / 2, w, h};
    }
    // Grows to the right if there is room, otherwise to the left. With W 10, x 3 and w 7 the
    // difference is 3 and the right edge is reached, giving x 2 and w 8. An odd difference means
    // at least one free column, so x cannot drop below 0.
    if ((W - r.w) % 2) {
        if (r.x + r.w < W)
            r.w++;
        else {
            r.x--;
            r.w++;
        }
    }
    if ((H - r.h) % 2) {
        if (r.y + r.h < H)
            r.h++;
        else {
            r.y--;
            r.h++;
        }
    }
    return r;
}

void SheetPacker::frameOffset(const IntRect& trim, int w, int h, int& offsetX, int& offsetY)
{
    // Centre of the trimmed part minus centre of the whole image; the parity rule in trimRect
    // makes both differences even.
    offsetX = (2 * trim.x + trim.w - w) / 2;
    // Image rows count downwards and the offset upwards, hence the reversed signs. For trim {3, 1,
    // 6, 4} in a 10 x 8 image both offsets are 1: right of and above the centre.
    offsetY = (h - 2 * trim.y - trim.h) / 2;
}

} // namespace tools
