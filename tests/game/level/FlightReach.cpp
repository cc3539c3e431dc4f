/*
 * Turns obstacle records into shapes and searches for a sequence of rising and falling frames that
 * carries the heroine past them. shapeOf places one record, bodyOf collects the circles of her own
 * body, and blockedStarts works out the heights denied to her in each frame, then sweeps the set
 * of reachable heights and velocities through them. Both are counted in sixths of a point, and the
 * velocity changes come from a table built once from flight::nextVelocity.
 */
#include "FlightReach.h"

#include "run/FlightModel.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cmath>
#include <numbers>

namespace level {

std::string pictureInWorld(const std::string& name, bool worldOne) {
    if (worldOne && name == "LamaRotante_0001.png")
        return "Lance.png";
    if (!worldOne && name == "Lance.png")
        return "LamaRotante_0001.png";
    return name;
}

bool isGrid(const std::string& n) {
    return n == "Elettrico_0001.png" || n == "GrigliaVolante_0001.png";
}
bool isBobbing(const std::string& n) {
    return n == "Astrolama_0001.png" || n == "Meteorite_0001.png" || n == "Lapillo_0001.png" ||
           n == "YellowEnemy_0001.png";
}
bool isPickup(const std::string& n) {
    return n == "Ball.png" || n == "PowerUp_0001.png";
}

double Shape::right() const {
    if (!discs.empty()) {
        double r = discs[0].x + discs[0].r;
        for (const Disc& d : discs)
            r = std::max(r, d.x + d.r);
        return r;
    }
    if (radius >= 0)
        return x + radius;
    return x + std::abs(hx * std::cos(angle)) + std::abs(hy * std::sin(angle));
}
double Shape::left() const {
    if (!discs.empty()) {
        double l = discs[0].x - discs[0].r;
        for (const Disc& d : discs)
            l = std::min(l, d.x - d.r);
        return l;
    }
    // Boxes and single discs are symmetric about their centre, so the left edge mirrors the right:
    // x 200 with a right edge of 421 gives -21.
    return 2 * x - right();
}
double Shape::top() const {
    if (!discs.empty()) {
        double t = discs[0].y + discs[0].r;
        for (const Disc& d : discs)
            t = std::max(t, d.y + d.r);
        // Only circles need bob added here; for a box, shapeOf has already put it into hy.
        return t + bob;
    }
    if (radius >= 0)
        return y + radius;
    return y + std::abs(hx * std::sin(angle)) + std::abs(hy * std::cos(angle));
}
double Shape::bottom() const {
    if (!discs.empty()) {
        double b = discs[0].y - discs[0].r;
        for (const Disc& d : discs)
            b = std::min(b, d.y - d.r);
        return b - bob;
    }
    return 2 * y - top();
}

double Shape::distanceTo(double px, double py) const {
    const double dx = px - x, dy = py - y;
    if (radius >= 0)
        return std::max(0.0, std::hypot(dx, dy) - radius);
    // Into the box's own axes; a clockwise angle turns its x axis towards -y.
    const double c = std::cos(angle), s = std::sin(angle);
    // With a quarter turn, hx 100 and hy 10, a point 50 to the right of the centre becomes lx 0
    // and ly 50, which is 40 outside the box. Neither discs nor bob is considered in this method.
    const double lx = dx * c - dy * s;
    const double ly = dx * s + dy * c;
    const double ox = std::max(0.0, std::abs(lx) - hx);
    const double oy = std::max(0.0, std::abs(ly) - hy);
    return std::hypot(ox, oy);
}

bool shapeOf(const BlockReader::structObstacle& o, bool worldOne, const SizeTable& sizes,
             Shape& out, const SpriteLibrary* library) {
    const std::string name = pictureInWorld(o.name, worldOne);
    if (isPickup(name))
        return false;
    const auto it = sizes.find(name);
    if (it == sizes.end())
        return false;
    const PictureSize& p = it->second;
    out = Shape{};
    // Record coordinates are turned into points with y up: a 44-point-high picture at (100, 100)
    // gets its centre at x 200 and y 768 - 100 - 22 = 646.
    out.x = 2.0 * o.x;
    out.y = 768.0 - o.y - p.height / 2; // the record's y is the picture's top edge
    out.hx = p.width * p.pulse / 2;
    out.hy = p.height / 2;
    if (isGrid(name)) {
        out.angle = o.rotation * std::numbers::pi / 180;
        // A spinning grid passes through all angles, so its box becomes the disc through its
        // corners: 360 by 60 gives a radius of about 182.5.
        if (o.flagA)
            out.radius = std::hypot(out.hx, out.hy);
    }
    if (isBobbing(name))
        out.bob = 20;
    const OrvikSprite* sprite = library ? findSprite(*library, name) : nullptr;
    if (!sprite) {
        out.hy += out.bob;
        return true;
    }
    // Circle offsets point right and down; only grids turn theirs with the picture.
    const double a = isGrid(name) ? out.angle : 0;
    const double c = std::cos(a), s = std::sin(a);
    const size_t frames = name == "Lance.png" ? 1 : sprite->frames.size();
    double reach = 0;
    for (size_t f = 0; f < frames && f < sprite->frames.size(); ++f)
        for (const FrameADT::dimStruct& d : sprite->frames[f].circles) {
            // At a quarter turn c is 0 and s is 1, so an offset of (100, 0) lands 100 points below
            // the centre.
            out.discs.push_back({out.x + d.x * c - d.y * s, out.y - d.x * s - d.y * c,
                                 static_cast<double>(d.radius)});
            reach = std::max(reach, std::hypot(d.x, d.y) + d.radius);
        }
    // The circles of a spinning grid sweep a disc about its centre, as wide as the farthest of
    // them reaches: one 150 away with radius 30 gives 180.
    if (out.radius >= 0)
        out.discs = {{out.x, out.y, reach}};
    return !out.discs.empty();
}

std::vector<Disc> bodyOf(const SpriteLibrary& library, const std::vector<std::string>& names) {
    std::vector<Disc> all;
    for (const std::string& n : names)
        if (const OrvikSprite* sprite = findSprite(library, n))
            for (const FrameADT& f : sprite->frames)
                for (const FrameADT::dimStruct& d : f.circles)
                    all.push_back({double(d.x), double(-d.y), double(d.radius)});
    std::vector<Disc> kept;
    for (size_t i = 0; i < all.size(); ++i) {
        bool inside = false;
        // Comparing with circles that are themselves dropped is sound, because whatever contains
        // them contains this one too.
        for (size_t j = 0; j < all.size() && !inside; ++j) {
            if (i == j)
                continue;
            const double gap = std::hypot(all[i].x - all[j].x, all[i].y - all[j].y);
            // Inside another circle; of two equal circles the later one is kept.
            inside = gap + all[i].r < all[j].r || (gap == 0 && all[i].r == all[j].r && i < j);
        }
        if (!inside)
            kept.push_back(all[i]);
    }
    return kept;
}

namespace {

// Her velocities change by whole sixths of a point a frame (lift 30 and gravity 40 points a
// frame per second), so stepping them in sixths is exact; the bounds are her velocity limits
// without blobs.
constexpr int kSub = 6;
constexpr flight::Load kNoBlobs;
constexpr int kVMin = -(kNoBlobs.slots + flight::kFallLimitOverSlots) * kSub;
constexpr int kVMax = (kNoBlobs.slots + flight::kRiseLimitOverSlots) * kSub;
constexpr int kBins = kVMax - kVMin + 1;
constexpr int kCells = 700 * kSub; // covers any height range up to 700 points
using Cells = std::bitset<kCells>;

// The velocity after one frame for every velocity of the grid, from her own flight step.
struct VelocitySteps {
    std::array<int, kBins> rise{}, fall{};
    float worstOffGrid = 0; // how far a stepped velocity lies from the grid, in sixths
};

const VelocitySteps& velocitySteps() {
    static const VelocitySteps steps = [] {
        VelocitySteps out;
        for (int i = 0; i < kBins; ++i) {
            const float v = float(i + kVMin) / kSub;
            for (const bool rising : {false, true}) {
                const float next =
                    flight::nextVelocity(v, rising, kNoBlobs, flight::kFrameSeconds) * kSub;
                const int bin = int(std::lround(next));
                // Records the rounding error, so a lift or gravity that no longer moves in sixths
                // shows up in velocityGridError instead of being rounded away.
                out.worstOffGrid = std::max(out.worstOffGrid, std::fabs(next - float(bin)));
                (rising ? out.rise : out.fall)[size_t(i)] = std::clamp(bin, kVMin, kVMax);
            }
        }
        return out;
    }();
    return steps;
}

// v must lie within kVMin to kVMax, since the index is not checked. The clamp in the table keeps
// the results in that range.
int riseStep(int v) {
    return velocitySteps().rise[size_t(v - kVMin)];
}
int fallStep(int v) {
    return velocitySteps().fall[size_t(v - kVMin)];
}

} // namespace

float velocityGridError() {
    return velocitySteps().worstOffGrid;
}

// Keeps one bitset of heights per velocity and tries both rising and falling from each occupied
// state, so the work per frame stays bounded however many input sequences there are. A start fails
// once no state is left. scrollPerFrame must be above 0, as the frame count divides by it.
std::vector<double> blockedStarts(const std::vector<Shape>& shapes, const FlightSettings& s) {
    const double lo = s.heroineHalfHeight, hi = 768 - s.heroineHalfHeight;
    // A half height of 80 leaves 608 points, so top is 3648, inside the 4200 cells. A range of 700
    // points or more would not fit.
    const int top = static_cast<int>(std::lround((hi - lo) * kSub)); // highest cell index
    double bodyReach = 0; // the body's bounding radius, for boxes
    for (const Disc& b : s.body)
        bodyReach = std::max(bodyReach, std::hypot(b.x, b.y) + b.r);
    const double reach = bodyReach + s.margin;
    double last = 0;
    for (const Shape& sh : shapes)
        last = std::max(last, sh.right());
    // Runs until the farthest right edge has passed her trailing side. With reach 96 and an edge
    // at 600, that is 1024 + 600 - (240 - 96) = 1480 points of scrolling.
    const int frames =
        static_cast<int>(std::ceil((s.entryX + last - (s.heroineX - reach)) / s.scrollPerFrame)) +
        1;

    // Blocked cells per frame, from blocked whole points (a cell is blocked when either
    // neighbouring point is, which errs on the safe side).
    auto blockedAt = [&](int frame) {
        Cells mask;
        const double shift = s.entryX - frame * s.scrollPerFrame;
        std::vector<char> point(static_cast<size_t>(hi - lo) + 2, 0);
        // One entry longer than point, so that closing an interval at the last point stays in
        // bounds.
        std::vector<long> starts(point.size() + 1, 0);
        for (const Shape& sh : shapes) {
            if (sh.left() + shift > s.heroineX + reach || sh.right() + shift < s.heroineX - reach)
                continue;
            Shape moved = sh;
            // Only the centre is moved; the circles keep their block coordinates, which is why
            // shift is added again in dx.
            moved.x += shift;
            if (moved.discs.empty()) {
                for (size_t i = 0; i < point.size(); ++i)
                    if (!point[i] && moved.distanceTo(s.heroineX, lo + i) < reach)
                        point[i] = 1;
                continue;
            }
            // Circle against circle: for each pair the blocked heights of her centre form
            // one interval, marked in a difference array.
            for (const Disc& d : moved.discs)
                for (const Disc& b : s.body) {
                    const double r = d.r + b.r + s.margin;
                    const double dx = d.x + shift - (s.heroineX + b.x);
                    if (std::abs(dx) > r)
                        continue;
                    // With r 100 and dx 60, her centre is blocked up to 80 points above and below.
                    // Adding bob covers the whole wobble at once, whatever its phase.
                    const double half = std::sqrt(r * r - dx * dx) + moved.bob;
                    const double from = d.y - b.y - half - lo, to = d.y - b.y + half - lo;
                    const long n = static_cast<long>(point.size());
                    const long first = std::max(0L, static_cast<long>(std::floor(from)));
                    const long last = std::min(n - 1, static_cast<long>(std::ceil(to)));
                    if (first > last)
                        continue;
                    ++starts[first];
                    --starts[last + 1];
                }
        }
        long open = 0;
        for (size_t i = 0; i < point.size(); ++i) {
            // The running sum counts the intervals covering point i. Intervals 3 to 5 and 5 to 8
            // keep it above zero from 3 through 8.
            open += starts[i];
            if (open)
                point[i] = 1;
        }
        // Cell 13 lies between points 2 and 3 and tests both, while cell 12 falls exactly on point
        // 2 and tests it twice.
        for (int c = 0; c <= top; ++c)
            if (point[c / kSub] || point[(c + kSub - 1) / kSub])
                mask.set(c);
        return mask;
    };
    // The scrolling does not depend on her flight, so the masks are built once and shared by all
    // start heights.
    std::vector<Cells> blocked;
    blocked.reserve(frames);
    for (int f = 0; f < frames; ++f)
        blocked.push_back(blockedAt(f));

    Cells valid;
    for (int c = 0; c <= top; ++c)
        valid.set(c);

    std::vector<double> failures;
    for (double start : s.startHeights) {
        std::vector<Cells> states(kBins), next(kBins);
        // Height 384 with lo 80 becomes cell 1824 at velocity 0. A start must not lie below lo, as
        // a negative cell would turn into a huge index and make set throw.
        states[0 - kVMin].set(static_cast<size_t>(std::lround((start - lo) * kSub)));
        bool alive = true;
        for (int f = 0; f < frames && alive; ++f) {
            alive = false;
            for (Cells& b : states) {
                // Masking comes before moving, so the start height itself is tested in frame 0.
                b &= ~blocked[f];
                alive = alive || b.any();
            }
            if (!alive)
                break;
            // After the swap, next still holds the sets of an earlier frame.
            for (Cells& b : next)
                b.reset();
            for (int vi = 0; vi < kBins; ++vi) {
                const Cells& cur = states[vi];
                if (cur.none())
                    continue;
                const int v = vi + kVMin;
                for (int rising = 0; rising < 2; ++rising) {
                    const int nv = rising ? riseStep(v) : fallStep(v);
                    Cells& dst = next[nv - kVMin];
                    if (nv >= 0) {
                        // Bits shifted past kCells are lost, so an upward step has to stay below
                        // kCells - top for an overshoot to be noticed.
                        const Cells moved = cur << nv;
                        dst |= moved & valid;
                        // Past the top: held there with velocity 0 (rising, or coasting up).
                        if ((moved & ~valid).any())
                            next[0 - kVMin].set(top);
                    } else {
                        dst |= cur >> -nv;
                        // Shifting up by kCells - |nv| keeps just the cells below |nv|. For nv
                        // -10, cell 4 survives, as it would drop to -6, while cell 12 is pushed
                        // out, having moved to 2. Those that survive come to rest on the floor
                        // with velocity 0.
                        const Cells low = cur << (kCells + nv); // cells that fall below 0
                        if (low.any())
                            next[0 - kVMin].set(0);
                    }
                }
            }
            states.swap(next);
        }
        if (!alive)
            failures.push_back(start);
    }
    return failures;
}

} // namespace level
