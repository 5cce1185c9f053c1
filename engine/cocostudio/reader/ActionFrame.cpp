/*
 * Shapes the progress between two key frames and writes the blended value to a node. ease runs a
 * frame's own curve through easeTime, and the result goes to apply as k, because apply does no
 * easing itself. Each apply blends from the earlier frame's value to its own; when the earlier
 * frame is null or of another kind, it sets its own value outright and k has no effect. Back and
 * elastic curves leave the range 0 to 1 on the way, so k may overshoot.
 */
#include "cocostudio/reader/ActionFrame.h"

#include <algorithm>
#include <cmath>

#include "base/ccMath.h"
#include "nodes/CCNode.h"
#include "nodes/CCRGBAProtocol.h"

namespace cocos2d::extension {

namespace {

// Four parabolas of equal steepness, shifted so that neighbours meet at 1: at t = 1/2.75 the first
// gives 7.5625 / 7.5625 = 1. The later ones dip to 0.75, 0.9375 and 0.984375, and the last ends on
// 1 at t = 1.
float bounceOut(float t)
{
    if (t < 1.f / 2.75f) return 7.5625f * t * t;
    if (t < 2.f / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

// A sine wave whose swing grows (in) or dies away (out) by powers of two. The ends return early
// because the wave does not quite reach them: easing in would start near -0.0005 instead of 0.
float elastic(float t, bool in, bool out)
{
    if (t <= 0.f || t >= 1.f) return t;
    if (in && out) {
        const float period = 0.3f * 1.5f, s = period / 4.f;
        // Progress now runs from -1 to 1, so the swing grows up to the middle and fades after it;
        // both formulas give 0.5 at the middle.
        t = t * 2.f - 1.f;
        if (t < 0.f) return -0.5f * std::pow(2.f, 10.f * t) * std::sin((t - s) * 2.f * kPi / period);
        return std::pow(2.f, -10.f * t) * std::sin((t - s) * 2.f * kPi / period) * 0.5f + 1.f;
    }
    const float period = 0.3f, s = period / 4.f;
    if (in) {
        t -= 1.f;
        return -std::pow(2.f, 10.f * t) * std::sin((t - s) * 2.f * kPi / period);
    }
    return std::pow(2.f, -10.f * t) * std::sin((t - s) * 2.f * kPi / period) + 1.f;
}

// t^power eased in, out or both.
float power(float t, float p, int mode)
{
    // Mode 0 eases in, 1 out, anything else both. For p = 2 and t = 0.25 these give 0.0625, 0.4375
    // and 0.125.
    switch (mode) {
    case 0: return std::pow(t, p);
    case 1: return 1.f - std::pow(1.f - t, p);
    default: return t < 0.5f ? std::pow(2.f * t, p) / 2.f : 1.f - std::pow(2.f * (1.f - t), p) / 2.f;
    }
}

ccColor3B lerpColor(const ccColor3B& a, const ccColor3B& b, float k)
{
    // The difference is taken as int, so falling channels work: 200 to 100 at k = 0.25 gives 175.
    // The clamp keeps an overshooting k from wrapping the byte.
    auto c = [k](GLubyte x, GLubyte y) { return (GLubyte)std::clamp(std::lround(x + (y - x) * k), 0L, 255L); };
    return ccc3(c(a.r, b.r), c(a.g, b.g), c(a.b, b.b));
}

} // namespace

float ActionFrame::ease(float t) const { return easeTime(m_easingType, t, m_easingParameter); }

float ActionFrame::easeTime(int type, float t, const std::vector<float>& params)
{
    // Progress outside the range holds at the ends, which also lets the exact comparisons with 0
    // and 1 below work.
    t = std::clamp(t, 0.f, 1.f);
    switch (type) {
    case FrameEase_Custom:
        // A cubic Bezier over the progress, through the y values of its four points.
        if (params.size() >= 8) {
            // t is used directly as the curve parameter, and only the odd entries are read. With y
            // values 0, 0, 1, 1, t = 0.5 gives 0.375 + 0.125 = 0.5. Fewer than eight entries mean
            // linear progress.
            float u = 1.f - t;
            return params[1] * u * u * u + 3.f * params[3] * t * u * u + 3.f * params[5] * t * t * u
                + params[7] * t * t * t;
        }
        return t;
    case FrameEase_Sine_EaseIn: return 1.f - std::cos(t * kPi / 2.f);
    case FrameEase_Sine_EaseOut: return std::sin(t * kPi / 2.f);
    case FrameEase_Sine_EaseInOut: return -0.5f * (std::cos(kPi * t) - 1.f);
    case FrameEase_Quad_EaseIn:
    case FrameEase_Quad_EaseOut:
    // The offset from the first of the three types is the mode for power, so in, out and in-out
    // must stay consecutive in the enum.
    case FrameEase_Quad_EaseInOut: return power(t, 2.f, type - FrameEase_Quad_EaseIn);
    case FrameEase_Cubic_EaseIn:
    case FrameEase_Cubic_EaseOut:
    case FrameEase_Cubic_EaseInOut: return power(t, 3.f, type - FrameEase_Cubic_EaseIn);
    case FrameEase_Quart_EaseIn:
    case FrameEase_Quart_EaseOut:
    case FrameEase_Quart_EaseInOut: return power(t, 4.f, type - FrameEase_Quart_EaseIn);
    case FrameEase_Quint_EaseIn:
    case FrameEase_Quint_EaseOut:
    case FrameEase_Quint_EaseInOut: return power(t, 5.f, type - FrameEase_Quint_EaseIn);
    // The power alone would give about 0.001 at t = 0, so the start is set exactly.
    case FrameEase_Expo_EaseIn: return t == 0.f ? 0.f : std::pow(2.f, 10.f * (t - 1.f));
    case FrameEase_Expo_EaseOut: return t == 1.f ? 1.f : 1.f - std::pow(2.f, -10.f * t);
    case FrameEase_Expo_EaseInOut:
        if (t == 0.f || t == 1.f) return t;
        return t < 0.5f ? 0.5f * std::pow(2.f, 10.f * (2.f * t - 1.f))
                        : 0.5f * (2.f - std::pow(2.f, -10.f * (2.f * t - 1.f)));
    case FrameEase_Circ_EaseIn: return 1.f - std::sqrt(1.f - t * t);
    case FrameEase_Circ_EaseOut: return std::sqrt(1.f - (t - 1.f) * (t - 1.f));
    case FrameEase_Circ_EaseInOut:
        return t < 0.5f ? (1.f - std::sqrt(1.f - 4.f * t * t)) / 2.f
                        : (std::sqrt(1.f - (2.f * t - 2.f) * (2.f * t - 2.f)) + 1.f) / 2.f;
    case FrameEase_Elastic_EaseIn: return elastic(t, true, false);
    case FrameEase_Elastic_EaseOut: return elastic(t, false, true);
    case FrameEase_Elastic_EaseInOut: return elastic(t, true, true);
    case FrameEase_Back_EaseIn: {
        const float o = 1.70158f;
        // Pulls back below 0 first: t = 0.5 gives about -0.088.
        return t * t * ((o + 1.f) * t - o);
    }
    case FrameEase_Back_EaseOut: {
        const float o = 1.70158f;
        t -= 1.f;
        return t * t * ((o + 1.f) * t + o) + 1.f;
    }
    case FrameEase_Back_EaseInOut: {
        const float o = 1.70158f * 1.525f;
        t *= 2.f;
        if (t < 1.f) return t * t * ((o + 1.f) * t - o) / 2.f;
        // The second half runs from -1 to 0 and joins the first at 0.5.
        t -= 2.f;
        return (t * t * ((o + 1.f) * t + o)) / 2.f + 1.f;
    }
    case FrameEase_Bounce_EaseIn: return 1.f - bounceOut(1.f - t);
    case FrameEase_Bounce_EaseOut: return bounceOut(t);
    case FrameEase_Bounce_EaseInOut:
        return t < 0.5f ? (1.f - bounceOut(1.f - 2.f * t)) / 2.f : (bounceOut(2.f * t - 1.f) + 1.f) / 2.f;
    // Linear and unknown types leave the progress unchanged.
    default: return t;
    }
}

void ActionMoveFrame::apply(CCNode* node, const ActionFrame* from, float k) const
{
    auto* src = dynamic_cast<const ActionMoveFrame*>(from);
    if (!src) {
        node->setPosition(m_position);
        return;
    }
    const CCPoint& a = src->m_position;
    node->setPosition(CCPoint(a.x + (m_position.x - a.x) * k, a.y + (m_position.y - a.y) * k));
}

void ActionScaleFrame::apply(CCNode* node, const ActionFrame* from, float k) const
{
    auto* src = dynamic_cast<const ActionScaleFrame*>(from);
    if (!src) {
        node->setScaleX(m_scaleX);
        node->setScaleY(m_scaleY);
        return;
    }
    node->setScaleX(src->m_scaleX + (m_scaleX - src->m_scaleX) * k);
    node->setScaleY(src->m_scaleY + (m_scaleY - src->m_scaleY) * k);
}

void ActionRotationFrame::apply(CCNode* node, const ActionFrame* from, float k) const
{
    auto* src = dynamic_cast<const ActionRotationFrame*>(from);
    if (!src) {
        node->setRotation(m_rotation);
        return;
    }
    float start = std::fmod(src->m_rotation, 360.f);
    float diff = m_rotation - start;
    diff = std::fmod(diff, 360.f);
    // The remainder lies between -360 and 360, so one correction yields the short way round. From
    // 350 to 10 the difference is -340, which becomes 20; the node ends at 370, the same direction
    // as 10.
    if (diff > 180.f) diff -= 360.f;
    if (diff < -180.f) diff += 360.f;
    node->setRotation(start + diff * k);
}

void ActionFadeFrame::apply(CCNode* node, const ActionFrame* from, float k) const
{
    auto* rgba = dynamic_cast<CCRGBAProtocol*>(node);
    // A node without colour and opacity support is left untouched.
    if (!rgba) return;
    auto* src = dynamic_cast<const ActionFadeFrame*>(from);
    int value = !src ? m_opacity : (int)std::lround(src->m_opacity + (m_opacity - src->m_opacity) * k);
    // Clamped before the cast, since 260 would otherwise wrap to 4.
    rgba->setOpacity((GLubyte)std::clamp(value, 0, 255));
}

void ActionTintFrame::apply(CCNode* node, const ActionFrame* from, float k) const
{
    auto* rgba = dynamic_cast<CCRGBAProtocol*>(node);
    if (!rgba) return;
    auto* src = dynamic_cast<const ActionTintFrame*>(from);
    rgba->setColor(!src ? m_color : lerpColor(src->m_color, m_color, k));
}

} // namespace cocos2d::extension
