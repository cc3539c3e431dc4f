#include "run/FlightModel.h"

#include <algorithm>

namespace flight {

void step(State& s, bool rising, const Load& load, const Limits& limits, float dt) {
    if (rising) {
        if (s.v < -5)
            s.v = -5;
        const float lift = load.stabilizer ? 50.f : 30.f;
        s.v += (lift - 2.f * float(load.flyBlobs)) * dt;
        s.v = std::min(s.v, float(load.slots + 10 - load.flyBlobs));
    } else {
        const int g = load.flyBlobs + load.downBlobs;
        s.v = std::min(s.v, float(load.slots + 5 - g));
        s.v -= float(40 - (3 * g) / 2) * dt;
        s.v = std::max(s.v, float(g - load.slots - 5));
    }
    const float h2 = limits.halfHeight, H = limits.screenHeight;
    if (s.y + s.v < h2) {
        s.v = 0;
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
