#pragma once

#include <string>
#include <vector>

namespace kitchen {

// Whether bytes are a whole PNG or JPEG picture: every row of pixels decodes (libpng,
// libjpeg) without an error or a sign of corrupt data, and nothing follows its end. A
// header that only looks right, followed by anything else, does not pass.
class PictureCheck {
public:
    // Pictures larger than this on a side are not decoded.
    static constexpr unsigned kMaxSide = 4096;

    // Empty when the picture passes; otherwise what is wrong with it.
    static std::string problem(const std::vector<unsigned char>& bytes);
};

} // namespace kitchen
