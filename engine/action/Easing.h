/*
 * Reshapes linear progress by plain arithmetic, with no state. Each curve runs from 0 to 1 for a
 * positive rate, though backOut passes 1 on the way.
 */
#pragma once
// Pure easing functions: progress 0..1 in, eased progress out.
#include <cmath>

namespace engine::easing {

inline float easeIn(float t, float rate) {
    return std::pow(t, rate);
}
inline float easeOut(float t, float rate) {
    return std::pow(t, 1.f / rate);
}
inline float easeInOut(float t, float rate) {
    // Doubled so each half spans one unit: t = 0.75 at rate 2 becomes 1.5 and yields 1 - 0.5 *
    // 0.25 = 0.875.
    t *= 2;
    return t < 1 ? 0.5f * std::pow(t, rate) : 1.f - 0.5f * std::pow(2.f - t, rate);
}
inline float sineIn(float t) {
    return 1.f - std::cos(t * 1.57079632679f);
}
inline float sineOut(float t) {
    return std::sin(t * 1.57079632679f);
}
inline float sineInOut(float t) {
    return -0.5f * (std::cos(3.14159265359f * t) - 1.f);
}
inline float backOut(float t) {
    const float overshoot = 1.70158f;
    // Measured back from the end: t = 0.5 becomes -0.5 and gives about 1.088, beyond the target
    // before settling.
    t -= 1;
    return t * t * ((overshoot + 1) * t + overshoot) + 1;
}
// Four parabolas that meet at 1; the added constants are their low points, so each dip is
// shallower: 0.75, 0.9375, 0.984375.
inline float bounceOut(float t) {
    if (t < 1 / 2.75f)
        return 7.5625f * t * t;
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

} // namespace engine::easing
