/*
 * Does the angle and scroll arithmetic from its arguments alone, keeping no state, so looking
 * ahead changes nothing in an obstacle.
 */
#include "run/ObstacleMotion.h"

#include <cmath>

namespace motion {

float sinDeg(float degrees) {
    return std::sin(degrees * float(M_PI) / 180.f);
}

float cosDeg(float degrees) {
    return std::cos(degrees * float(M_PI) / 180.f);
}

float turned(float angle, float degreesPerSecond, float frames, float dt) {
    return angle + degreesPerSecond * dt * frames;
}

float scrolledX(float x, float scroll, float t) {
    return x + scroll * t;
}

} // namespace motion
