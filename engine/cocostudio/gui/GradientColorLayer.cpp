/*
 * Colours the four corners of a colour layer so that it fades from a start to an end colour along
 * a vector. The setters store their value and call updateColor, which rebuilds the corners from
 * the stored fields and the displayed colour and opacity.
 */
#include "cocostudio/gui/GradientColorLayer.h"

#include <cmath>

namespace cocos2d::extension {

GradientColorLayer* GradientColorLayer::create(const ccColor3B& start, const ccColor3B& end)
{
    auto* layer = new GradientColorLayer();
    layer->m_startColor = start;
    layer->m_endColor = end;
    if (layer->initWithColor(ccc4(255, 255, 255, 255), 0.f, 0.f)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

void GradientColorLayer::setStartColor(const ccColor3B& color)
{
    m_startColor = color;
    updateColor();
}

void GradientColorLayer::setEndColor(const ccColor3B& color)
{
    m_endColor = color;
    updateColor();
}

void GradientColorLayer::setVector(const CCPoint& vector)
{
    m_vector = vector;
    updateColor();
}

void GradientColorLayer::updateColor()
{
    CCPoint dir = m_vector;
    float len = std::sqrt(dir.x * dir.x + dir.y * dir.y);
    // A zero vector has no direction, so the fade falls back to straight down and the division by
    // the length stays valid.
    if (len <= 0.f) {
        dir = CCPoint(0.f, -1.f);
        len = 1.f;
    }
    // Unit direction stretched so the corners reach the full start and end colours.
    const float c = std::sqrt(2.0f);
    CCPoint u(dir.x / len, dir.y / len);
    // For (1, -1), u is (0.707, -0.707) and k is 1. For (0, -1), k is 1.414, which lengthens u to
    // (0, -1.414).
    float k = c / (std::fabs(u.x) + std::fabs(u.y));
    u = CCPoint(u.x * k, u.y * k);

    auto channel = [](GLubyte v, GLubyte tint) { return (v / 255.f) * (tint / 255.f); };
    const float a = _displayedOpacity / 255.f;
    ccColor4F s = {channel(m_startColor.r, _displayedColor.r), channel(m_startColor.g, _displayedColor.g),
                   channel(m_startColor.b, _displayedColor.b), a};
    ccColor4F e = {channel(m_endColor.r, _displayedColor.r), channel(m_endColor.g, _displayedColor.g),
                   channel(m_endColor.b, _displayedColor.b), a};
    auto mix = [&](float f) {
        return ccColor4F {e.r + (s.r - e.r) * f, e.g + (s.g - e.g) * f, e.b + (s.b - e.b) * f, a};
    };
    // Corners in CCLayerColor order: bottom-left, bottom-right, top-left, top-right.
    m_pSquareColors[0] = mix((c + u.x + u.y) / (2.0f * c));
    // The factor is 1 at the start colour and 0 at the end colour. With (1, -1) this corner gets
    // 0, the top left 1 and the other two 0.5.
    m_pSquareColors[1] = mix((c - u.x + u.y) / (2.0f * c));
    m_pSquareColors[2] = mix((c + u.x - u.y) / (2.0f * c));
    m_pSquareColors[3] = mix((c - u.x - u.y) / (2.0f * c));
}

} // namespace cocos2d::extension
