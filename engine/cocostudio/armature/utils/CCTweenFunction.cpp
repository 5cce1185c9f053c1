/*
 * Computes easing curves as stateless functions of progress t, where 0 is the start and 1 the end.
 * A switch on the easing kind picks the curve and hands optional parameters to the elastic, back
 * and custom ones; the older from/change form first divides time by duration and then scales the
 * result. The in-out curves join two half-size pieces at t = 0.5.
 */
#include "cocostudio/armature/utils/CCTweenFunction.h"

#include "base/ccMath.h"

#include <cmath>

namespace cocos2d {
namespace extension {

float CCTweenFunction::tweenTo(float from, float change, float time, float duration, CCTweenType type)
{
    // A zero or negative duration counts as finished, which also avoids the division. Otherwise
    // from 10, change 20, time 1 of 4 with Quad_EaseIn gives t = 0.25, eased 0.0625, result 11.25.
    float t = duration > 0 ? time / duration : 1.f;
    return from + change * tweenTo(t, type);
}

float CCTweenFunction::tweenTo(float t, CCTweenType type, const float* p, int n)
{
    switch (type) {
    case CUSTOM_EASING: return customEase(t, p, n);
    case Linear: return linear(t);

    case Sine_EaseIn: return sineEaseIn(t);
    case Sine_EaseOut: return sineEaseOut(t);
    case Sine_EaseInOut: return sineEaseInOut(t);

    case Quad_EaseIn: return quadEaseIn(t);
    case Quad_EaseOut: return quadEaseOut(t);
    case Quad_EaseInOut: return quadEaseInOut(t);

    case Cubic_EaseIn: return cubicEaseIn(t);
    case Cubic_EaseOut: return cubicEaseOut(t);
    case Cubic_EaseInOut: return cubicEaseInOut(t);

    case Quart_EaseIn: return quartEaseIn(t);
    case Quart_EaseOut: return quartEaseOut(t);
    case Quart_EaseInOut: return quartEaseInOut(t);

    case Quint_EaseIn: return quintEaseIn(t);
    case Quint_EaseOut: return quintEaseOut(t);
    case Quint_EaseInOut: return quintEaseInOut(t);

    case Expo_EaseIn: return expoEaseIn(t);
    case Expo_EaseOut: return expoEaseOut(t);
    case Expo_EaseInOut: return expoEaseInOut(t);

    case Circ_EaseIn: return circEaseIn(t);
    case Circ_EaseOut: return circEaseOut(t);
    case Circ_EaseInOut: return circEaseInOut(t);

    // Without a parameter the shorter call is used, so the default period or overshoot declared in
    // the header applies.
    case Elastic_EaseIn: return n > 0 && p ? elasticEaseIn(t, p[0]) : elasticEaseIn(t);
    case Elastic_EaseOut: return n > 0 && p ? elasticEaseOut(t, p[0]) : elasticEaseOut(t);
    case Elastic_EaseInOut: return n > 0 && p ? elasticEaseInOut(t, p[0]) : elasticEaseInOut(t);

    case Back_EaseIn: return n > 0 && p ? backEaseIn(t, p[0]) : backEaseIn(t);
    case Back_EaseOut: return n > 0 && p ? backEaseOut(t, p[0]) : backEaseOut(t);
    case Back_EaseInOut: return n > 0 && p ? backEaseInOut(t, p[0]) : backEaseInOut(t);

    case Bounce_EaseIn: return bounceEaseIn(t);
    case Bounce_EaseOut: return bounceEaseOut(t);
    case Bounce_EaseInOut: return bounceEaseInOut(t);

    // TWEEN_EASING_MAX and numbers outside the enum end up here.
    default: return linear(t);
    }
}

float CCTweenFunction::linear(float t) { return t; }

float CCTweenFunction::sineEaseIn(float t) { return 1 - std::cos(t * kHalfPi); }
float CCTweenFunction::sineEaseOut(float t) { return std::sin(t * kHalfPi); }
float CCTweenFunction::sineEaseInOut(float t) { return -0.5f * (std::cos(kPi * t) - 1); }

float CCTweenFunction::quadEaseIn(float t) { return t * t; }
float CCTweenFunction::quadEaseOut(float t) { return -t * (t - 2); }
float CCTweenFunction::quadEaseInOut(float t)
{
    // Doubling t gives each half its own 0..1 range. For t = 0.75 the second half gets 0.5 and
    // returns -0.5 * (0.5 * -1.5 - 1) = 0.875.
    t *= 2;
    if (t < 1) return 0.5f * t * t;
    t -= 1;
    return -0.5f * (t * (t - 2) - 1);
}

float CCTweenFunction::cubicEaseIn(float t) { return t * t * t; }
float CCTweenFunction::cubicEaseOut(float t)
{
    t -= 1;
    return t * t * t + 1;
}
float CCTweenFunction::cubicEaseInOut(float t)
{
    t *= 2;
    if (t < 1) return 0.5f * t * t * t;
    // Shifts the second half to -1..0, so the cube rises from -1 to 0 and the result from 0.5 to
    // 1; t = 0.75 gives 0.9375.
    t -= 2;
    return 0.5f * (t * t * t + 2);
}

float CCTweenFunction::quartEaseIn(float t) { return t * t * t * t; }
float CCTweenFunction::quartEaseOut(float t)
{
    t -= 1;
    // An even power loses the sign of t - 1, so the curve is negated here, unlike the cubic and
    // quintic ones.
    return -(t * t * t * t - 1);
}
float CCTweenFunction::quartEaseInOut(float t)
{
    t *= 2;
    if (t < 1) return 0.5f * t * t * t * t;
    t -= 2;
    return -0.5f * (t * t * t * t - 2);
}

float CCTweenFunction::quintEaseIn(float t) { return t * t * t * t * t; }
float CCTweenFunction::quintEaseOut(float t)
{
    t -= 1;
    return t * t * t * t * t + 1;
}
float CCTweenFunction::quintEaseInOut(float t)
{
    t *= 2;
    if (t < 1) return 0.5f * t * t * t * t * t;
    t -= 2;
    return 0.5f * (t * t * t * t * t + 2);
}

// The power is still about 0.001 at t = 0, so the start is pinned to exactly 0; the ease-out pins
// its end at 1 for the same reason.
float CCTweenFunction::expoEaseIn(float t) { return t <= 0 ? 0 : std::pow(2.f, 10 * (t - 1)); }
float CCTweenFunction::expoEaseOut(float t) { return t >= 1 ? 1 : 1 - std::pow(2.f, -10 * t); }
float CCTweenFunction::expoEaseInOut(float t)
{
    if (t <= 0 || t >= 1) return t <= 0 ? 0 : 1;
    t *= 2;
    if (t < 1) return 0.5f * std::pow(2.f, 10 * (t - 1));
    return 0.5f * (2 - std::pow(2.f, -10 * (t - 1)));
}

// The clamp keeps the square root real when t runs slightly past 1.
float CCTweenFunction::circEaseIn(float t) { return 1 - std::sqrt(std::fmax(0.f, 1 - t * t)); }
float CCTweenFunction::circEaseOut(float t)
{
    t -= 1;
    return std::sqrt(std::fmax(0.f, 1 - t * t));
}
float CCTweenFunction::circEaseInOut(float t)
{
    t *= 2;
    if (t < 1) return -0.5f * (std::sqrt(std::fmax(0.f, 1 - t * t)) - 1);
    t -= 2;
    return 0.5f * (std::sqrt(std::fmax(0.f, 1 - t * t)) + 1);
}

float CCTweenFunction::elasticEaseIn(float t, float period)
{
    if (t <= 0 || t >= 1) return t <= 0 ? 0 : 1;
    // The period is a divisor below, so a non-positive one is replaced by the default.
    if (period <= 0) period = 0.3f;
    // A quarter-period shift puts the sine at -1 when the shifted t is 0, so the curve reaches
    // exactly 1 at the end without a jump.
    float s = period / 4;
    t -= 1;
    return -std::pow(2.f, 10 * t) * std::sin((t - s) * 2 * kPi / period);
}

float CCTweenFunction::elasticEaseOut(float t, float period)
{
    if (t <= 0 || t >= 1) return t <= 0 ? 0 : 1;
    if (period <= 0) period = 0.3f;
    float s = period / 4;
    return std::pow(2.f, -10 * t) * std::sin((t - s) * 2 * kPi / period) + 1;
}

float CCTweenFunction::elasticEaseInOut(float t, float period)
{
    if (t <= 0 || t >= 1) return t <= 0 ? 0 : 1;
    if (period <= 0) period = 0.45f;
    float s = period / 4;
    // Maps t to -1..1; both branches give 0.5 at the midpoint, so the halves meet.
    t = t * 2 - 1;
    if (t < 0) return -0.5f * std::pow(2.f, 10 * t) * std::sin((t - s) * 2 * kPi / period);
    return std::pow(2.f, -10 * t) * std::sin((t - s) * 2 * kPi / period) * 0.5f + 1;
}

// Dips below 0 before rising: t = 0.5 with overshoot 1.70158 gives about -0.088. An overshoot of 0
// leaves a plain cubic.
float CCTweenFunction::backEaseIn(float t, float o) { return t * t * ((o + 1) * t - o); }
float CCTweenFunction::backEaseOut(float t, float o)
{
    t -= 1;
    return t * t * ((o + 1) * t + o) + 1;
}
float CCTweenFunction::backEaseInOut(float t, float o)
{
    // Each half is drawn at half height, so the overshoot is enlarged to keep the dip near the 10%
    // of the one-way curves.
    o *= 1.525f;
    t *= 2;
    if (t < 1) return 0.5f * (t * t * ((o + 1) * t - o));
    t -= 2;
    return 0.5f * (t * t * ((o + 1) * t + o) + 2);
}

// Four parabolas of equal curvature meet at height 1, the floor of the bounce. The later three dip
// to 0.75, 0.9375 and 0.984375, each rebound a quarter as high as the one before.
float CCTweenFunction::bounceEaseOut(float t)
{
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) {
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
// The ease-out run backwards and upside down, so the small bounces come first.
float CCTweenFunction::bounceEaseIn(float t) { return 1 - bounceEaseOut(1 - t); }
float CCTweenFunction::bounceEaseInOut(float t)
{
    if (t < 0.5f) return bounceEaseIn(t * 2) * 0.5f;
    return bounceEaseOut(t * 2 - 1) * 0.5f + 0.5f;
}

float CCTweenFunction::customEase(float t, const float* p, int n)
{
    if (!p || n < 8) return t;
    float u = 1 - t;
    // Cubic Bernstein sum over the odd entries of p, with t itself as the curve parameter. Heights
    // 0, 0, 1, 1 at t = 0.25 give 0.140625 + 0.015625 = 0.15625. The ends are p[1] and p[7],
    // whatever their values.
    return p[1] * u * u * u + 3 * p[3] * t * u * u + 3 * p[5] * t * t * u + p[7] * t * t * t;
}

} // namespace extension
} // namespace cocos2d
