#pragma once

namespace cocos2d {

// Pi and its multiples in float, for angles in radians (easing curves, armature skews).
inline constexpr float kPi = 3.14159265358979f;
inline constexpr float kHalfPi = kPi / 2;
inline constexpr float kTwoPi = kPi * 2;

} // namespace cocos2d
