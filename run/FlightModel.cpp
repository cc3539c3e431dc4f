/*
 * Advances her flight by one frame: step takes the new speed from nextVelocity, then moves her or
 * stops her at a screen edge.
 */
#include "run/FlightModel.h"

#include <algorithm>

namespace flight {

float nextVelocity(float v, bool rising, const Load& load, float dt) {
    if (rising) {
        if (v < -kFastestFallAtHold)
            v = -kFastestFallAtHold;
        const float lift = load.stabilizer ? kStabilizerLift : kLift;
        v += (lift - kLiftLostPerFlyBlob * float(load.flyBlobs)) * dt;
        return std::min(v, float(load.slots + kRiseLimitOverSlots - load.flyBlobs));
    }
    const int g = load.flyBlobs + load.downBlobs;
    v = std::min(v, float(load.slots + kFallLimitOverSlots - g));
    // The halving drops the remainder: three blobs lose 9 / 2 = 4, so gravity is 36 and a 1/60 s
    // frame takes 0.6 off v.
    v -= float(kGravity - (kGravityLostPerTwoBlobs * g) / 2) * dt;
    return std::max(v, float(g - load.slots - kFallLimitOverSlots));
}

void step(State& s, bool rising, const Load& load, const Limits& limits, float dt) {
    s.v = nextVelocity(s.v, rising, load, dt);
    const float h2 = limits.halfHeight, H = limits.screenHeight;
    if (s.y + s.v < h2) {
        s.v = 0;
        // The top stops her only while she holds or still climbs; otherwise she falls away freely.
        s.y = h2;
    } else if (s.y + h2 + s.v > H && (rising || s.v > 0)) {
        s.v = 0;
        s.y = H - h2;
    } else {
        s.y = s.y + s.v;
        if (s.y < h2)
            s.y = h2;
    }
}

} // namespace flight
