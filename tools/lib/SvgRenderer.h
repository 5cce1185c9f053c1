#pragma once

#include <string>

#include "Image.h"

namespace tools {

// Renders SVG art with librsvg. Size at scale 1 is the document's width and height in
// pixels; other scales render the vector art directly at the scaled size (no resampling).
class SvgRenderer {
public:
    // On failure returns false and sets error to librsvg's reason.
    static bool render(const std::string& path, double scale, Image& out, std::string& error);
};

} // namespace tools
