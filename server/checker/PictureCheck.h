#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace kitchen {

// Whether bytes are a whole PNG or JPEG picture: every row of pixels decodes (libpng,
// libjpeg) without an error or a sign of corrupt data, nothing follows its end, and it
// carries little besides its picture: a few KB of text, profiles and application data at
// most, and compressed pixels that make the rows the picture has and no more. A header
// that only looks right, followed by anything else, does not pass.
class PictureCheck {
public:
    // Pictures larger than this on a side are not decoded.
    static constexpr unsigned kMaxSide = 4096;
    // What a picture may carry that is not picture: PNG's ancillary chunks, JPEG's comments
    // and application segments, with their headers. A colour profile and a few words fit;
    // the game's own shares carry none.
    static constexpr size_t kMaxAncillaryBytes = 8 * 1024;

    // Empty when the picture passes; otherwise what is wrong with it.
    static std::string problem(const std::vector<unsigned char>& bytes);
};

} // namespace kitchen
