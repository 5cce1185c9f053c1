#pragma once

#include <string>
#include <vector>

#include "Image.h"

namespace tools {

struct PackOptions {
    int padding = 2;     // transparent pixels between neighbouring regions
    int extrude = 1;     // edge pixels repeated around each region against filtering bleed
    bool rotate = false; // allow regions stored turned 90 degrees clockwise
    int maxSize = 2048;
    // Off: the atlas is cut down to the regions it holds (the engine takes any texture size);
    // a power-of-two atlas is mostly empty rows, and every one of them costs texture memory.
    bool powerOfTwo = true;
};

// Where one region went: (x, y) is the top-left of the stored pixels; a rotated region occupies
// h x w there (w, h being its unrotated size).
struct PackedRect {
    int x = 0;
    int y = 0;
    bool rotated = false;
};

// Places rectangles into the smallest power-of-two atlas that holds them (stb_rect_pack's
// skyline packer), then, unless options.powerOfTwo, cuts the atlas down to what is used.
// With rotation allowed it also tries storing tall regions turned and keeps the smaller atlas.
class SheetPacker {
public:
    // sizes: unrotated (w, h) of each region. Returns false when they do not fit maxSize.
    static bool pack(const std::vector<std::pair<int, int>>& sizes, const PackOptions& options,
                     std::vector<PackedRect>& out, int& atlasWidth, int& atlasHeight);

    // The trimmed part of an image as the sprite sheet stores it: the opaque bounds, grown by
    // a pixel where needed so that the untrimmed and trimmed sizes differ by an even amount.
    // That keeps the frame offset a whole number of pixels. A blank image keeps a tiny centred rect.
    static IntRect trimRect(const Image& image);

    // Frame offset (y up) of a trimmed region inside an untrimmed image of size (w, h).
    static void frameOffset(const IntRect& trim, int w, int h, int& offsetX, int& offsetY);
};

} // namespace tools
