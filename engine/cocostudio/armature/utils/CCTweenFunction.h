#pragma once

#include "cocostudio/armature/CCArmatureDefine.h"

namespace cocos2d {
namespace extension {

// Easing kinds as numbered in the armature format (`twE`).
enum CCTweenType {
    CUSTOM_EASING = -1,

    Linear,

    Sine_EaseIn,
    Sine_EaseOut,
    Sine_EaseInOut,

    Quad_EaseIn,
    Quad_EaseOut,
    Quad_EaseInOut,

    Cubic_EaseIn,
    Cubic_EaseOut,
    Cubic_EaseInOut,

    Quart_EaseIn,
    Quart_EaseOut,
    Quart_EaseInOut,

    Quint_EaseIn,
    Quint_EaseOut,
    Quint_EaseInOut,

    Expo_EaseIn,
    Expo_EaseOut,
    Expo_EaseInOut,

    Circ_EaseIn,
    Circ_EaseOut,
    Circ_EaseInOut,

    Elastic_EaseIn,
    Elastic_EaseOut,
    Elastic_EaseInOut,

    Back_EaseIn,
    Back_EaseOut,
    Back_EaseInOut,

    Bounce_EaseIn,
    Bounce_EaseOut,
    Bounce_EaseInOut,

    // "Use the movement's easing" as a play() argument; no easing as a frame value.
    TWEEN_EASING_MAX = 10000
};

// Maps linear progress (0..1) through an easing curve. Unknown kinds are linear.
class CCTweenFunction {
public:
    // params: the frame's `twEP` values (elastic period, back overshoot, or the 8 values of a
    // custom cubic curve); null or too few values fall back to the defaults / linear.
    static float tweenTo(float time, CCTweenType type, const float* params = nullptr, int paramCount = 0);
    // The older form: from + change * ease(time / duration).
    static float tweenTo(float from, float change, float time, float duration, CCTweenType type);

    static float linear(float time);

    static float sineEaseIn(float time);
    static float sineEaseOut(float time);
    static float sineEaseInOut(float time);

    static float quadEaseIn(float time);
    static float quadEaseOut(float time);
    static float quadEaseInOut(float time);

    static float cubicEaseIn(float time);
    static float cubicEaseOut(float time);
    static float cubicEaseInOut(float time);

    static float quartEaseIn(float time);
    static float quartEaseOut(float time);
    static float quartEaseInOut(float time);

    static float quintEaseIn(float time);
    static float quintEaseOut(float time);
    static float quintEaseInOut(float time);

    static float expoEaseIn(float time);
    static float expoEaseOut(float time);
    static float expoEaseInOut(float time);

    static float circEaseIn(float time);
    static float circEaseOut(float time);
    static float circEaseInOut(float time);

    static float elasticEaseIn(float time, float period = 0.3f);
    static float elasticEaseOut(float time, float period = 0.3f);
    static float elasticEaseInOut(float time, float period = 0.45f);

    static float backEaseIn(float time, float overshoot = 1.70158f);
    static float backEaseOut(float time, float overshoot = 1.70158f);
    static float backEaseInOut(float time, float overshoot = 1.70158f);

    static float bounceEaseIn(float time);
    static float bounceEaseOut(float time);
    static float bounceEaseInOut(float time);

    // Cubic curve through (0, p[1]), (p[2], p[3]), (p[4], p[5]), (1, p[7]) evaluated at
    // time; linear without 8 values.
    static float customEase(float time, const float* params, int paramCount);
};

} // namespace extension
} // namespace cocos2d
