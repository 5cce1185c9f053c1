#pragma once

#include <string>

#include "base/CCGeometry.h"
#include "base/ccTypes.h"

namespace cocos2d {

// Drop shadow of a TTF label: offset in points (y up, so a negative y falls below the text),
// blur radius in points, opacity 0..1 (values above 1 are read on the 0..255 scale).
struct ccFontShadow {
    bool m_shadowEnabled = false;
    CCSize m_shadowOffset;
    float m_shadowBlur = 0.f;
    float m_shadowOpacity = 0.f;
};

// Outline of a TTF label, drawn outside the glyphs, m_strokeSize points wide.
struct ccFontStroke {
    bool m_strokeEnabled = false;
    ccColor3B m_strokeColor = {0, 0, 0};
    float m_strokeSize = 0.f;
};

// Everything a TTF label needs to render its text.
struct ccFontDefinition {
    std::string m_fontName;
    int m_fontSize = 0;
    CCTextAlignment m_alignment = kCCTextAlignmentCenter;
    CCVerticalTextAlignment m_vertAlignment = kCCVerticalTextAlignmentTop;
    CCSize m_dimensions;
    ccColor3B m_fontFillColor = {255, 255, 255};
    ccFontShadow m_shadow;
    ccFontStroke m_stroke;
};

} // namespace cocos2d
