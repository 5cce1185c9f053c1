#pragma once

// Contrast of a text colour against the cream paper of the dialogs, by the WCAG formula, for
// the tests of texts that stand on that paper without an outline to carry them.

#include <algorithm>
#include <cmath>

#include "base/ccTypes.h"

namespace textcontrast {

inline double luminance(const cocos2d::ccColor3B& c)
{
    auto channel = [](unsigned char v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}

// The dialogs' paper, as their nine-slice pictures fill it.
constexpr cocos2d::ccColor3B kPaper {255, 244, 214};

inline double onPaper(const cocos2d::ccColor3B& text)
{
    const double a = luminance(text), b = luminance(kPaper);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

} // namespace textcontrast
