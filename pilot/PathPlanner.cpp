#include "pilot/PathPlanner.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace plan {

namespace {

// Heights as closed intervals, sorted and merged.
using Intervals = std::vector<std::pair<float, float>>;

void mergeSorted(Intervals& out) {
    std::sort(out.begin(), out.end());
    size_t n = 0;
    for (const auto& i : out) {
        if (n > 0 && i.first <= out[n - 1].second)
            out[n - 1].second = std::max(out[n - 1].second, i.second);
        else
            out[n++] = i;
    }
    out.resize(n);
}

} // namespace

bool decidesAt(const Problem& p, size_t t) {
    const size_t first = size_t(std::max(0, p.firstDecision));
    return t >= first && (t - first) % size_t(std::max(1, p.decisionFrames)) == 0;
}

Reach reachOf(const std::vector<Disc>& body) {
    Reach reach;
    for (const Disc& b : body) {
        reach.x = std::max(reach.x, std::fabs(b.x) + b.r);
        reach.y = std::max(reach.y, std::fabs(b.y) + b.r);
    }
    return reach;
}

bool touchesWithin(const Problem& p, size_t t, float y, float margin, const Reach& reach) {
    if (t >= p.hazards.size())
        return false;
    for (const Disc& h : p.hazards[t]) {
        if (std::fabs(h.x - p.heroX) > reach.x + h.r + margin ||
            std::fabs(h.y - y) > reach.y + h.r + margin)
            continue;
        for (const Disc& b : p.body) {
            const float dx = p.heroX + b.x - h.x, dy = y + b.y - h.y, R = b.r + h.r + margin;
            if (dx * dx + dy * dy < R * R)
                return true;
        }
    }
    return false;
}

namespace {

struct Node {
    flight::State s;
    int32_t parent;
    uint8_t hold;
};

// Scratch of the search, kept between calls so that planning every few frames allocates
// nothing once warm.
// Blocked heights of one frame, a bit per point of height; an interval blocks every point
// it touches, so a height found free is free.
struct HeightMask {
    std::vector<uint64_t> bits;
    void reset(int points) { bits.assign(size_t(points / 64 + 1), 0); }
    void block(float lo, float hi) {
        const int top = int(bits.size()) * 64 - 1;
        const int a = std::max(0, int(std::floor(lo))), b = std::min(top, int(std::ceil(hi)));
        if (a > b)
            return;
        // Whole words at a time: bits a..b inclusive.
        const int first = a >> 6, last = b >> 6;
        const uint64_t head = ~uint64_t(0) << (a & 63);
        const uint64_t tail = ~uint64_t(0) >> (63 - (b & 63));
        if (first == last) {
            bits[size_t(first)] |= head & tail;
            return;
        }
        bits[size_t(first)] |= head;
        for (int w = first + 1; w < last; ++w)
            bits[size_t(w)] = ~uint64_t(0);
        bits[size_t(last)] |= tail;
    }
    bool blocked(float y) const {
        const int lo = int(std::floor(y)), hi = int(std::ceil(y));
        auto at = [&](int i) {
            if (i < 0 || i >= int(bits.size()) * 64)
                return false;
            return ((bits[size_t(i >> 6)] >> (i & 63)) & 1) != 0;
        };
        return at(lo) || at(hi);
    }
};

// The heights of her centre, relative to a hazard's centre, at which her body touches it:
// they depend only on the hazard's sideways offset from her and on its radius (margin
// included), so they are worked out once per cell of the two and kept. A cell covers a point
// of offset and half a point of radius and is taken at its worst (nearest offset, largest
// radius), so a height it calls free is free anywhere in the cell.
class BodyShadows {
  public:
    // Forgets what it knows when the body is another.
    void use(const std::vector<Disc>& body) {
        if (body.size() == body_.size() &&
            std::equal(body.begin(), body.end(), body_.begin(), [](const Disc& a, const Disc& b) {
                return a.x == b.x && a.y == b.y && a.r == b.r;
            }))
            return;
        body_ = body;
        slots_.assign(1024, Slot{});
        used_ = 0;
        pool_.clear();
    }
    struct Span {
        const std::pair<float, float>* begin;
        const std::pair<float, float>* end;
    };
    // Valid until the next call.
    Span at(float offset, float radius) {
        const int32_t offsetCell = int32_t(std::floor(offset));
        const int32_t radiusCell = int32_t(std::ceil(radius * 2));
        const uint64_t key = (uint64_t(uint32_t(offsetCell)) << 32) | uint32_t(radiusCell);
        Slot& slot = find(key);
        if (!slot.filled) {
            slot = {key, uint32_t(pool_.size()), 0, true};
            shadowOf(float(offsetCell), float(radiusCell) / 2);
            slot.count = uint32_t(pool_.size() - slot.first);
            if (++used_ * 2 > slots_.size())
                grow();
        }
        const Slot& found = find(key);
        return {pool_.data() + found.first, pool_.data() + found.first + found.count};
    }

  private:
    // Open addressing over one flat table: the cells are looked up hundreds of times a plan.
    struct Slot {
        uint64_t key = 0;
        uint32_t first = 0, count = 0;
        bool filled = false;
    };
    Slot& find(uint64_t key) {
        // Fibonacci hashing: the top bits of the product depend on every bit of the key.
        const size_t mask = slots_.size() - 1;
        const int bits = std::countr_zero(slots_.size());
        for (size_t i = size_t((key * 0x9E3779B97F4A7C15ull) >> (64 - bits));; i = (i + 1) & mask)
            if (!slots_[i].filled || slots_[i].key == key)
                return slots_[i];
    }
    void grow() {
        std::vector<Slot> old(slots_.size() * 2);
        old.swap(slots_);
        for (const Slot& s : old)
            if (s.filled)
                find(s.key) = s;
    }
    void shadowOf(float offset, float radius) {
        const size_t first = pool_.size();
        for (const Disc& b : body_) {
            // Sideways distance between the circles for an offset in [offset, offset + 1].
            const float far = b.x - offset, near = b.x - offset - 1;
            const float dx =
                near <= 0 && far >= 0 ? 0.f : std::min(std::fabs(far), std::fabs(near));
            const float R = b.r + radius;
            if (dx > R)
                continue;
            const float half = std::sqrt(R * R - dx * dx);
            pool_.emplace_back(-b.y - half, -b.y + half);
        }
        merged_.assign(pool_.begin() + long(first), pool_.end());
        mergeSorted(merged_);
        pool_.resize(first);
        pool_.insert(pool_.end(), merged_.begin(), merged_.end());
    }
    std::vector<Disc> body_;
    std::vector<Slot> slots_ = std::vector<Slot>(1024);
    size_t used_ = 0;
    Intervals pool_, merged_;
};

struct Scratch {
    std::vector<HeightMask> blocked;
    BodyShadows shadows;
    std::vector<std::vector<Node>> layers;
    std::vector<uint32_t> stamps;
    uint32_t generation = 0;
};

void blockHazards(const Problem& p, const std::vector<Disc>& hazards, float margin, float reach,
                  BodyShadows& shadows, HeightMask& mask) {
    for (const Disc& h : hazards) {
        if (std::fabs(h.x - p.heroX) > reach + h.r + margin)
            continue;
        const auto shadow = shadows.at(h.x - p.heroX, h.r + margin);
        for (auto* i = shadow.begin; i != shadow.end; ++i)
            mask.block(h.y + i->first, h.y + i->second);
    }
}

void buildMasks(const Problem& p, float margin, const std::vector<const Timeline*>& extra,
                Scratch& scratch) {
    const size_t T = p.hazards.size();
    auto& blocked = scratch.blocked;
    if (blocked.size() < T)
        blocked.resize(T);
    const int points = int(std::ceil(p.limits.screenHeight)) + 2;
    const float reach = reachOf(p.body).x;
    scratch.shadows.use(p.body);
    for (size_t t = 0; t < T; ++t) {
        blocked[t].reset(points);
        blockHazards(p, p.hazards[t], margin, reach, scratch.shadows, blocked[t]);
        for (const Timeline* more : extra)
            if (more && t < more->size())
                blockHazards(p, (*more)[t], margin, reach, scratch.shadows, blocked[t]);
    }
}

// What both searches begin with. An empty horizon is a path of its start alone; otherwise the
// masks are built, and a blocked start has no path. True when `result` is already the answer.
bool answeredAtStart(const Problem& p, flight::State start, float margin,
                     const std::vector<const Timeline*>& extra, Scratch& scratch, Result& result) {
    if (p.hazards.empty()) {
        result.found = true;
        result.path.push_back(start);
        return true;
    }
    buildMasks(p, margin, extra, scratch);
    return scratch.blocked[0].blocked(start.y);
}

// The cells of height and velocity in which states are merged; each cell has two places, for
// the finger down and up, when the finger changes only every few frames.
struct CellGrid {
    explicit CellGrid(const Problem& p)
        : problem(p), vMin(-float(p.load.slots) - 6.f),
          rows(size_t(p.limits.screenHeight / p.cellHeight) + 2),
          cols(size_t((float(p.load.slots) + 11.f - vMin) / p.cellVelocity) + 2),
          byHold(p.decisionFrames > 1) {}
    size_t places() const { return rows * cols * 2; }
    size_t place(const flight::State& s, uint8_t hold) const {
        const size_t row =
            size_t(std::clamp(int(s.y / problem.cellHeight + 0.5f), 0, int(rows) - 1));
        const size_t col =
            size_t(std::clamp(int((s.v - vMin) / problem.cellVelocity + 0.5f), 0, int(cols) - 1));
        return (row * cols + col) * 2 + (byHold ? hold : 0);
    }
    const Problem& problem;
    float vMin;
    size_t rows, cols;
    bool byHold;
};

} // namespace

Result search(const Problem& p, flight::State start, float margin, float preferY,
              const std::vector<const Timeline*>& extra) {
    thread_local Scratch scratch;
    Result result;
    if (answeredAtStart(p, start, margin, extra, scratch, result))
        return result;
    const size_t T = p.hazards.size();
    const auto& blocked = scratch.blocked;

    // Cells stamped with the layer that took them.
    const CellGrid grid(p);
    auto& stamps = scratch.stamps;
    if (stamps.size() < grid.places())
        stamps.assign(grid.places(), 0);
    auto& layers = scratch.layers;
    if (layers.size() < T)
        layers.resize(T);
    for (size_t t = 0; t < T; ++t)
        layers[t].clear();
    layers[0].push_back({start, -1, p.startHold});
    size_t depth = T;
    for (size_t t = 1; t < T; ++t) {
        const uint32_t stamp = ++scratch.generation;
        if (stamp == 0)
            std::fill(stamps.begin(), stamps.end(), 0);
        const auto& prev = layers[t - 1];
        auto& next = layers[t];
        const bool decide = decidesAt(p, t - 1);
        for (size_t i = 0; i < prev.size(); ++i)
            for (uint8_t hold = 0; hold < 2; ++hold) {
                if (!decide && hold != prev[i].hold)
                    continue;
                flight::State s = prev[i].s;
                flight::step(s, hold != 0, p.load, p.limits, p.dt);
                if (blocked[t].blocked(s.y))
                    continue;
                uint32_t& cell = stamps[grid.place(s, hold)];
                if (cell == stamp)
                    continue;
                cell = stamp;
                next.push_back({s, int32_t(i), hold});
            }
        if (next.empty()) {
            depth = t;
            break;
        }
    }
    const auto& last = layers[depth - 1];
    size_t pick = 0;
    float bestDistance = std::numeric_limits<float>::max();
    for (size_t i = 0; i < last.size(); ++i) {
        const float d = std::fabs(last[i].s.y - preferY) + 4.f * std::fabs(last[i].s.v);
        if (d < bestDistance) {
            bestDistance = d;
            pick = i;
        }
    }
    result.found = depth == T;
    result.reached = depth - 1;
    result.path.resize(depth);
    result.hold.assign(depth, 0);
    int32_t at = int32_t(pick);
    for (size_t t = depth; t-- > 0;) {
        const Node& n = layers[t][size_t(at)];
        result.path[t] = n.s;
        if (t > 0)
            result.hold[t - 1] = n.hold;
        at = n.parent;
    }
    return result;
}

Result searchDepthFirst(const Problem& p, flight::State start, float margin, float preferY,
                        const std::vector<const Timeline*>& extra) {
    thread_local Scratch scratch;
    thread_local std::vector<uint32_t> seen;
    thread_local uint32_t generation = 0;
    Result result;
    if (answeredAtStart(p, start, margin, extra, scratch, result))
        return result;
    const size_t T = p.hazards.size();
    const auto& blocked = scratch.blocked;

    const CellGrid grid(p);
    const size_t perFrame = grid.places();
    if (seen.size() < perFrame * T)
        seen.assign(perFrame * T, 0);
    if (++generation == 0) {
        std::fill(seen.begin(), seen.end(), 0);
        generation = 1;
    }
    struct Frame {
        flight::State s;
        uint8_t hold;  // the choice that led here
        uint8_t tried; // choices tried from here: 0, 1 or 2
    };
    std::vector<Frame> stack;
    stack.reserve(T);
    stack.push_back({start, p.startHold, 0});
    std::vector<Frame> deepest;
    while (!stack.empty()) {
        const size_t t = stack.size() - 1;
        if (t + 1 == T) {
            deepest = stack;
            result.found = true;
            break;
        }
        Frame& here = stack.back();
        const bool decide = decidesAt(p, t);
        const uint8_t choices = decide ? 2 : 1;
        if (here.tried >= choices) {
            if (t + 1 > deepest.size())
                deepest = stack;
            stack.pop_back();
            continue;
        }
        uint8_t hold;
        if (!decide) {
            hold = here.hold;
        } else {
            // Towards the preferred height first, easing off when close to it.
            const float ahead = here.s.y + 8.f * here.s.v;
            const uint8_t first = ahead < preferY ? 1 : 0;
            hold = here.tried == 0 ? first : uint8_t(1 - first);
        }
        ++here.tried;
        flight::State s = here.s;
        flight::step(s, hold != 0, p.load, p.limits, p.dt);
        if (blocked[t + 1].blocked(s.y))
            continue;
        uint32_t& mark = seen[perFrame * (t + 1) + grid.place(s, hold)];
        if (mark == generation)
            continue;
        mark = generation;
        stack.push_back({s, hold, 0});
    }
    if (deepest.empty())
        deepest.push_back({start, p.startHold, 0});
    result.reached = deepest.size() - 1;
    result.path.resize(deepest.size());
    result.hold.assign(deepest.size(), 0);
    for (size_t t = 0; t < deepest.size(); ++t) {
        result.path[t] = deepest[t].s;
        if (t > 0)
            result.hold[t - 1] = deepest[t].hold;
    }
    return result;
}

float clearance(const Problem& p, size_t t, float y) {
    float best = std::numeric_limits<float>::max();
    if (t >= p.hazards.size())
        return best;
    for (const Disc& h : p.hazards[t])
        for (const Disc& b : p.body) {
            const float d = std::hypot(p.heroX + b.x - h.x, y + b.y - h.y) - (b.r + h.r);
            best = std::min(best, d);
        }
    return best;
}

float widestMargin(const Problem& p, flight::State start, float lo, float hi, float precision,
                   Result& best) {
    best = search(p, start, lo, p.limits.screenHeight / 2);
    if (!best.found)
        return lo - 1;
    float good = lo;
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
