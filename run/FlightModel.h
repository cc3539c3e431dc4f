#pragma once
// The heroine's vertical flight: lift while the finger holds, gravity while it does not,
// both weakened by the blobs she carries, the velocity limits and the resting places at the
// bottom and the top of the screen. The one home of these rules: the heroine's frame step,
// the pilot's planner and the block fairness proof all call this step.
namespace flight {

// The game's clock: frames of 1/60 s.
constexpr float kFramesPerSecond = 60;
constexpr float kFrameSeconds = 1.f / kFramesPerSecond;

// Velocities are in points per frame, up positive; lift and gravity change them by so many
// points per frame in a second.
constexpr float kLift = 30;           // holding
constexpr float kStabilizerLift = 50; // holding with the stabilizer power-up
constexpr float kLiftLostPerFlyBlob = 2;
constexpr int kGravity = 40; // not holding
// Gravity lost for every two blobs of either kind (in whole points: three blobs lose four).
constexpr int kGravityLostPerTwoBlobs = 3;
// A hold first cuts a fall to at most this speed, so she turns at once.
constexpr float kFastestFallAtHold = 5;
// Rising, she reaches at most (slots + this - fly blobs) points a frame; falling or coasting,
// at most (slots + this - blobs) either way.
constexpr int kRiseLimitOverSlots = 10;
constexpr int kFallLimitOverSlots = 5;

struct Load {
    int flyBlobs = 0;
    int downBlobs = 0;
    bool stabilizer = false;
    int slots = 15; // blob slots of each kind
};

struct State {
    float y = 0;
    float v = 0; // points per frame, up positive
};

struct Limits {
    float halfHeight = 80; // half her picture's height
    float screenHeight = 768;
};

// Her velocity after one frame with the finger down (`rising`) or up.
float nextVelocity(float v, bool rising, const Load& load, float dt);

// One frame: velocity first, then position against the limits.
void step(State& s, bool rising, const Load& load, const Limits& limits, float dt);

} // namespace flight
