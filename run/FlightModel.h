#pragma once
// The heroine's vertical flight step as a pure function: lift or gravity weakened by blobs,
// the velocity limits and the resting places at the bottom and the top of the screen. The
// pilot and the block checks predict her with it; it mirrors the heroine's own frame step.
namespace flight {

struct Load {
    int flyBlobs = 0;
    int downBlobs = 0;
    bool stabilizer = false;
    int slots = 15;
};

struct State {
    float y = 0;
    float v = 0; // points per frame, up positive
};

struct Limits {
    float halfHeight = 80; // half her picture's height
    float screenHeight = 768;
};

// One frame: velocity first, then position against the limits.
void step(State& s, bool rising, const Load& load, const Limits& limits, float dt);

} // namespace flight
