#pragma once
// Circle geometry shared by the obstacles, the gems, the laser and the pilot. Frame circles
// are offsets from a sprite's position with y pointing down the screen; everything placed
// here is in screen points with y up.
#include "engine/core/Geometry.h"
#include "run/FrameADT.h"

#include <vector>

namespace collision {

struct Circle {
    float x = 0, y = 0, r = 0;
};

using CircleList = std::vector<FrameADT::dimStruct>;

// The circle `c` of a sprite at (X, Y). With `rotate`, the offset turns with the sprite's
// clockwise rotation of `degrees`.
Circle place(const FrameADT::dimStruct& c, float X, float Y, float degrees = 0,
             bool rotate = false);

// Two circles touch when their centres are at most r1 + r2 apart (touching edges count).
bool touches(const Circle& a, engine::Vec2 p, float radius);

// True when any circle of `list`, placed at (X, Y), touches the circle (p, radius).
bool anyTouches(const CircleList& list, float X, float Y, float degrees, bool rotate,
                engine::Vec2 p, float radius);

// Distance between the edges of the closest pair; negative when they overlap.
float clearance(const Circle& a, const Circle& b);

// A horizontal beam from (x, y) to (x + length, y) touches circle c when
// x - r <= cx <= x + length + r and |y - cy| < r.
bool beamTouches(const Circle& c, float x, float y, float length);

} // namespace collision
