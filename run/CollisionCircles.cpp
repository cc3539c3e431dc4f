/*
 * Places frame circles on the screen and tests them for contact; anyTouches sends them through
 * place and touches until one hits.
 */
#include "run/CollisionCircles.h"

#include <cmath>

namespace collision {

Circle place(const FrameADT::dimStruct& c, float X, float Y, float degrees, bool rotate) {
    const float x = float(c.x), y = float(c.y);
    if (!rotate)
        return {X + x, Y - y, float(c.radius)};
    const float a = degrees * float(M_PI) / 180.f;
    const float ca = std::cos(a), sa = std::sin(a);
    // With y up, clockwise turns are negative: at 90 degrees an offset of 10 to the right lands at
    // (X, Y - 10).
    return {X + x * ca - y * sa, Y - x * sa - y * ca, float(c.radius)};
}

bool touches(const Circle& a, engine::Vec2 p, float radius) {
    const float dx = a.x - p.x, dy = a.y - p.y, r = a.r + radius;
    // Comparing squares spares the square root and holds because radii are not negative.
    return dx * dx + dy * dy <= r * r;
}

bool anyTouches(const CircleList& list, float X, float Y, float degrees, bool rotate,
                engine::Vec2 p, float radius) {
    for (const auto& c : list)
        if (touches(place(c, X, Y, degrees, rotate), p, radius))
            return true;
    return false;
}

float clearance(const Circle& a, const Circle& b) {
    return std::hypot(a.x - b.x, a.y - b.y) - (a.r + b.r);
}

bool beamTouches(const Circle& c, float x, float y, float length) {
    return x - c.r <= c.x && c.x <= x + length + c.r && std::fabs(y - c.y) < c.r;
}

} // namespace collision
