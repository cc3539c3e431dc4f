#include "CircleFitter.hpp"

#include <algorithm>
#include <cmath>

namespace assetgen {

namespace {

bool inside(const Circle& c, int px, int py) {
    double dx = px + 0.5 - c.x, dy = py + 0.5 - c.y;
    return dx * dx + dy * dy <= double(c.r) * c.r;
}

// Half-width of a circle's row: pixels px with |px + 0.5 - cx| <= span are inside.
double rowSpan(const Circle& c, int py) {
    double dy = py + 0.5 - c.y;
    double s = double(c.r) * c.r - dy * dy;
    return s < 0 ? -1 : std::sqrt(s);
}

// Per-row prefix sums of a 0/1 grid, for counting pixels inside circles row by row.
struct RowSums {
    int width = 0, height = 0;
    std::vector<int> sums; // (width + 1) per row
    void build(const std::vector<std::uint8_t>& grid, int w, int h) {
        width = w;
        height = h;
        sums.assign(std::size_t(w + 1) * h, 0);
        for (int y = 0; y < h; ++y) {
            int* row = &sums[std::size_t(w + 1) * y];
            for (int x = 0; x < w; ++x)
                row[x + 1] = row[x] + grid[std::size_t(y) * w + x];
        }
    }
    long inCircle(const Circle& c) const {
        long total = 0;
        for (int y = std::max(0, c.y - c.r - 1); y <= std::min(height - 1, c.y + c.r); ++y) {
            double span = rowSpan(c, y);
            if (span < 0)
                continue;
            int x0 = std::max(0, int(std::ceil(c.x - span - 0.5)));
            int x1 = std::min(width - 1, int(std::floor(c.x + span - 0.5)));
            if (x1 >= x0) {
                const int* row = &sums[std::size_t(width + 1) * y];
                total += row[x1 + 1] - row[x0];
            }
        }
        return total;
    }
};

} // namespace

Coverage measureCoverage(const Image& image, const std::vector<Circle>& circles) {
    Coverage result;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            bool opaque = image.alpha(x, y) >= kOpaqueAlpha;
            bool covered = std::any_of(circles.begin(), circles.end(),
                                       [&](const Circle& c) { return inside(c, x, y); });
            result.opaque += opaque;
            result.opaqueCovered += opaque && covered;
            result.unionArea += covered;
            result.unionTransparent += covered && !opaque;
        }
    }
    return result;
}

std::vector<Circle> fitCircles(const Image& image, int maxCircles) {
    const int w = image.width, h = image.height;
    std::vector<std::uint8_t> uncovered(std::size_t(w) * h), freeClear(std::size_t(w) * h);
    long opaqueTotal = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            bool opaque = image.alpha(x, y) >= kOpaqueAlpha;
            uncovered[std::size_t(y) * w + x] = opaque;
            freeClear[std::size_t(y) * w + x] = !opaque;
            opaqueTotal += opaque;
        }
    std::vector<Circle> circles;
    if (opaqueTotal == 0)
        return circles;

    // Chamfer distance (in pixels) from each opaque pixel to the nearest clear one or the edge:
    // the radius of the largest circle centred there that stays on the shape.
    std::vector<float> dist(std::size_t(w) * h);
    const float far = 1e6f;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            bool opaque = uncovered[std::size_t(y) * w + x];
            bool edge = x == 0 || y == 0 || x == w - 1 || y == h - 1;
            dist[std::size_t(y) * w + x] = !opaque ? 0 : (edge ? 1 : far);
        }
    auto at = [&](int x, int y) -> float& { return dist[std::size_t(y) * w + x]; };
    for (int y = 1; y < h; ++y)
        for (int x = 1; x < w - 1; ++x)
            at(x, y) = std::min({at(x, y), at(x - 1, y) + 1, at(x, y - 1) + 1,
                                 at(x - 1, y - 1) + 1.4142f, at(x + 1, y - 1) + 1.4142f});
    for (int y = h - 2; y >= 0; --y)
        for (int x = w - 2; x >= 1; --x)
            at(x, y) = std::min({at(x, y), at(x + 1, y) + 1, at(x, y + 1) + 1,
                                 at(x + 1, y + 1) + 1.4142f, at(x - 1, y + 1) + 1.4142f});

    const int stride = std::max(2, std::min(w, h) / 40);
    const double targetCoverage = 0.93, requiredCoverage = 0.88;
    const std::size_t hardLimit = std::size_t(maxCircles) * 3;
    long covered = 0;
    RowSums open, clear;
    // Transparent area already inside the union does not count again.
    clear.build(freeClear, w, h);
    // Up to maxCircles while short of the target; beyond it only while short of what every
    // frame must reach (thin shapes such as bolts need more, smaller circles).
    auto wanted = [&] {
        if (int(circles.size()) < maxCircles)
            return covered < targetCoverage * opaqueTotal;
        return circles.size() < hardLimit && covered < requiredCoverage * opaqueTotal;
    };
    while (wanted()) {
        open.build(uncovered, w, h);
        Circle best;
        double bestScore = 0;
        for (int y = 0; y < h; y += stride) {
            for (int x = 0; x < w; x += stride) {
                float d = at(x, y);
                if (d < 1.5f)
                    continue;
                int limit = std::min({x, w - x, y, h - y});
                for (double grow : {1.0, 1.2, 1.45, 1.8}) {
                    int r = std::min(limit, int(std::lround(d * grow + (grow > 1 ? 1 : 0))));
                    if (r < 2)
                        continue;
                    Circle c{x, y, r};
                    long gain = open.inCircle(c);
                    if (gain == 0)
                        continue;
                    long waste = clear.inCircle(c);
                    double score = double(gain) - 2.5 * double(waste);
                    if (score > bestScore) {
                        bestScore = score;
                        best = c;
                    }
                }
            }
        }
        // Stop when nothing more is worth a circle (tiny specks are not worth a test each).
        if (bestScore < std::max(4.0, 0.002 * opaqueTotal))
            break;
        circles.push_back(best);
        for (int y = std::max(0, best.y - best.r - 1); y <= std::min(h - 1, best.y + best.r); ++y)
            for (int x = std::max(0, best.x - best.r - 1); x <= std::min(w - 1, best.x + best.r);
                 ++x)
                if (inside(best, x, y)) {
                    std::size_t i = std::size_t(y) * w + x;
                    covered += uncovered[i];
                    uncovered[i] = 0;
                    freeClear[i] = 0;
                }
        clear.build(freeClear, w, h);
    }
    return circles;
}

} // namespace assetgen
