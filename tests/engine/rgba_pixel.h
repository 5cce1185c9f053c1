#pragma once

namespace engine_test {

// One RGBA pixel, as read back from GL or written to a picture. The drawing tests' helpers
// (gfx_test, label_test) share it, so that a file using both names one type.
struct Rgba {
    int r, g, b, a;
};

} // namespace engine_test
