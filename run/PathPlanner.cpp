/*
 * Searches for hold-or-release inputs that carry the heroine past hazards given as one list of
 * discs per time step. blockedHeights turns each list into forbidden heights, search expands the
 * reachable flight states layer by layer and traces the chosen end back to the start, and
 * widestMargin repeats the search to see how much extra room a path can keep.
 */
#include "run/PathPlanner.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

namespace plan {

Intervals blockedHeights(const Problem& p, const std::vector<Disc>& hazards, float margin) {
    Intervals out;
    for (const Disc& h : hazards)
        for (const Disc& b : p.body) {
            const float dx = p.heroX + b.x - h.x;
            const float R = b.r + h.r + margin;
            if (std::fabs(dx) > R) continue;
            // At both ends of the blocked range the centres are exactly R apart. With R 5 and dx 3
            // half is 4, so a hazard at height 100 blocks 96 to 104 for a body disc at offset 0.
            const float half = std::sqrt(R * R - dx * dx);
            out.emplace_back(h.y - b.y - half, h.y - b.y + half);
        }
    std::sort(out.begin(), out.end());
    Intervals merged;
    for (const auto& i : out) {
        if (!merged.empty() && i.first <= merged.back().second) merged.back().second = std::max(merged.back().second, i.second);
        else merged.push_back(i);
    }
    return merged;
}

namespace {

bool inside(const Intervals& blocked, float y) {
    for (const auto& i : blocked) {
        // Works only because blockedHeights returns sorted, disjoint intervals.
        if (y < i.first) return false;
        if (y <= i.second) return true;
    }
    return false;
}

struct Node {
    flight::State s;
    int32_t parent;
    uint8_t hold;
};

} // namespace

Result search(const Problem& p, flight::State start, float margin, float preferY) {
    Result result;
    const size_t T = p.hazards.size();
    if (T == 0) {
        result.found = true;
        result.path.push_back(start);
        return result;
    }
    std::vector<Intervals> blocked(T);
    for (size_t t = 0; t < T; ++t) blocked[t] = blockedHeights(p, p.hazards[t], margin);
    if (inside(blocked[0], start.y)) return result;

    std::vector<std::vector<Node>> layers(T);
    layers[0].push_back({start, -1, 0});
    std::unordered_map<int64_t, int32_t> seen;
    for (size_t t = 1; t < T; ++t) {
        seen.clear();
        const auto& prev = layers[t - 1];
        auto& next = layers[t];
        for (size_t i = 0; i < prev.size(); ++i)
            for (uint8_t hold = 0; hold < 2; ++hold) {
                flight::State s = prev[i].s;
                flight::step(s, hold != 0, p.load, p.limits, p.dt);
                if (inside(blocked[t], s.y)) continue;
                // Height cell in the upper half, velocity cell in the lower; the unsigned cast
                // stops a negative velocity from spreading its sign into the height bits. Keeping
                // one state per cell stops the layers from doubling at each step.
                const int64_t key = (int64_t(std::lround(s.y / p.cellHeight)) << 32) ^
                                    int64_t(uint32_t(int32_t(std::lround(s.v / p.cellVelocity))));
                if (!seen.emplace(key, int32_t(next.size())).second) continue;
                next.push_back({s, int32_t(i), hold});
            }
        if (next.empty()) return result;
    }
    const auto& last = layers[T - 1];
    size_t pick = 0;
    float bestDistance = std::numeric_limits<float>::max();
    for (size_t i = 0; i < last.size(); ++i) {
        // A fast ending costs more: 20 away at rest scores 20 and beats 0 away at speed 6, which
        // scores 24.
        const float d = std::fabs(last[i].s.y - preferY) + 4.f * std::fabs(last[i].s.v);
        if (d < bestDistance) {
            bestDistance = d;
            pick = i;
        }
    }
    result.found = true;
    result.path.resize(T);
    result.hold.assign(T, 0);
    int32_t at = int32_t(pick);
    for (size_t t = T; t-- > 0;) {
        const Node& n = layers[t][size_t(at)];
        result.path[t] = n.s;
        // This input leads from path[t - 1] to path[t], so the last entry of hold stays 0.
        if (t > 0) result.hold[t - 1] = n.hold;
        at = n.parent;
    }
    return result;
}

float clearance(const Problem& p, size_t t, float y) {
    float best = std::numeric_limits<float>::max();
    if (t >= p.hazards.size()) return best;
    for (const Disc& h : p.hazards[t])
        for (const Disc& b : p.body) {
            // Measured between the edges, so an overlap gives a negative value.
            const float d = std::hypot(p.heroX + b.x - h.x, y + b.y - h.y) - (b.r + h.r);
            best = std::min(best, d);
        }
    return best;
}

float widestMargin(const Problem& p, flight::State start, float lo, float hi, float precision, Result& best) {
    best = search(p, start, lo, p.limits.screenHeight / 2);
    if (!best.found) return lo - 1;
    float good = lo;
    // Bisection, which takes it that a margin that fails rules out the wider ones. best is always
    // the path found for good; precision must be above zero for the loop to end.
    while (hi - good > precision) {
        const float mid = (good + hi) / 2;
        Result r = search(p, start, mid, p.limits.screenHeight / 2);
        if (r.found) {
            good = mid;
            best = std::move(r);
        } else {
            hi = mid;
        }
    }
    return good;
}

} // namespace plan
