/*
 * Packs named pictures into one texture and writes it as a PNG with a plist that tells where each
 * frame lies. Candidate texture sizes are tried from the smallest area upwards, and the first that
 * holds all the frames wins. Placements are stored by the frame's index in the input vector, not
 * by packing order, and the writer depends on that when it pairs pictures with positions.
 */
#include "AtlasPacker.hpp"

#include "AtlasPlist.hpp"
#include "PngFile.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <numeric>

namespace assetgen {

namespace {

// Covers x up to but not including x + w, and likewise for y, so rectangles that merely touch do
// not overlap.
struct Rect {
    int x, y, w, h;
};

// Equal rectangles contain each other, which the pruning in packMaxRects has to allow for.
bool contains(const Rect& a, const Rect& b) {
    return b.x >= a.x && b.y >= a.y && b.x + b.w <= a.x + a.w && b.y + b.h <= a.y + a.h;
}

// MaxRects bin packing (best short side fit). Each picture occupies its size plus the padding
// on its right and bottom; the bin is as much larger, so the texture edges need no padding.
std::optional<PackResult> packMaxRects(const std::vector<NamedImage>& frames,
                                       const std::vector<std::size_t>& order, int width, int height,
                                       int padding) {
    PackResult result;
    result.width = width;
    result.height = height;
    result.places.resize(frames.size());
    // With width 256 and padding 2 the bin is 258 wide, so a picture 256 wide, taking 258, still
    // fits exactly.
    std::vector<Rect> free{{0, 0, width + padding, height + padding}};
    for (std::size_t i : order) {
        int w = frames[i].image.width + padding, h = frames[i].image.height + padding;
        int bestShort = 1 << 30, bestLong = 1 << 30;
        Rect best{0, 0, 0, 0};
        for (const Rect& f : free) {
            if (f.w < w || f.h < h)
                continue;
            // A 60 x 40 piece in a 100 x 50 space leaves 40 and 10, so the short side is 10 and
            // the long side 40. The smallest short side wins, and the long side breaks ties.
            int shortSide = std::min(f.w - w, f.h - h), longSide = std::max(f.w - w, f.h - h);
            if (shortSide < bestShort || (shortSide == bestShort && longSide < bestLong)) {
                bestShort = shortSide;
                bestLong = longSide;
                best = {f.x, f.y, w, h};
            }
        }
        // The width is still 0 when no free rectangle was large enough. One frame without a place
        // rejects the whole texture size.
        if (best.w == 0)
            return std::nullopt;
        result.places[i] = {best.x, best.y};
        // Free rectangles may overlap one another, so the placed piece must be cut out of each one
        // it touches, not just the one it was put in. Each cut leaves up to four strips of full
        // height or width: a 60 x 40 piece in the corner of a 100 x 100 space leaves 40 x 100 on
        // the right and 100 x 60 below, sharing a corner.
        std::vector<Rect> next;
        for (const Rect& f : free) {
            bool overlaps = best.x < f.x + f.w && best.x + best.w > f.x && best.y < f.y + f.h &&
                            best.y + best.h > f.y;
            if (!overlaps) {
                next.push_back(f);
                continue;
            }
            if (best.x > f.x)
                next.push_back({f.x, f.y, best.x - f.x, f.h});
            if (best.x + best.w < f.x + f.w)
                next.push_back({best.x + best.w, f.y, f.x + f.w - best.x - best.w, f.h});
            if (best.y > f.y)
                next.push_back({f.x, f.y, f.w, best.y - f.y});
            if (best.y + best.h < f.y + f.h)
                next.push_back({f.x, best.y + best.h, f.w, f.y + f.h - best.y - best.h});
        }
        // Drops rectangles that lie inside another, which would only slow later searches. Of two
        // equal ones the earlier stays: the a < b test spares it, while the later one is still
        // found redundant. Without that test both would go and their space would be lost.
        free.clear();
        for (std::size_t a = 0; a < next.size(); ++a) {
            bool redundant = false;
            for (std::size_t b = 0; b < next.size() && !redundant; ++b)
                if (a != b && contains(next[b], next[a]) && !(contains(next[a], next[b]) && a < b))
                    redundant = true;
            if (!redundant)
                free.push_back(next[a]);
        }
    }
    return result;
}

// Every texture size (sides multiples of kTextureSideStep up to kMaxTextureSize) that could hold
// the frames, smallest area first; of equal areas the squarer first, then the wider. Sizes
// narrower or lower than the largest frame, or smaller than the frames' padded area, are left
// out: no packing fits them.
std::vector<std::pair<int, int>> textureSizesFor(const std::vector<NamedImage>& frames,
                                                 int padding) {
    int widest = 0, highest = 0;
    long long area = 0;
    for (const NamedImage& f : frames) {
        widest = std::max(widest, f.image.width);
        highest = std::max(highest, f.image.height);
        area += (long long)(f.image.width + padding) * (f.image.height + padding);
    }
    std::vector<std::pair<int, int>> sizes;
    for (int w = kTextureSideStep; w <= kMaxTextureSize; w += kTextureSideStep)
        for (int h = kTextureSideStep; h <= kMaxTextureSize; h += kTextureSideStep)
            if (w >= widest && h >= highest && (long long)(w + padding) * (h + padding) >= area)
                sizes.push_back({w, h});
    // 512 x 512 sorts before 1024 x 256, which sorts before 256 x 1024.
    std::sort(sizes.begin(), sizes.end(), [](auto a, auto b) {
        long long areaA = (long long)a.first * a.second, areaB = (long long)b.first * b.second;
        if (areaA != areaB)
            return areaA < areaB;
        int skewA = std::abs(a.first - a.second), skewB = std::abs(b.first - b.second);
        if (skewA != skewB)
            return skewA < skewB;
        return a.first > b.first;
    });
    return sizes;
}

} // namespace

// Sorts indices rather than frames, so the caller's vector keeps its order. Returns nullopt when
// no texture size holds all the frames.
std::optional<PackResult> packFrames(const std::vector<NamedImage>& frames, int padding) {
    std::vector<std::size_t> order(frames.size());
    std::iota(order.begin(), order.end(), 0);
    // Frames with the longest side go first, while large free spaces remain: 30 x 100 comes before
    // 90 x 90. Height and then name settle ties, so frames with distinct names pack the same way
    // whatever their input order.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const Image& ia = frames[a].image;
        const Image& ib = frames[b].image;
        int sa = std::max(ia.width, ia.height), sb = std::max(ib.width, ib.height);
        if (sa != sb)
            return sa > sb;
        if (ia.height != ib.height)
            return ia.height > ib.height;
        return frames[a].name < frames[b].name;
    });
    for (auto [w, h] : textureSizesFor(frames, padding)) {
        if (auto packed = packMaxRects(frames, order, w, h, padding))
            return packed;
    }
    return std::nullopt;
}

bool writeAtlas(const std::string& atlas, std::vector<NamedImage> frames, const std::string& dir,
                std::string& error) {
    // Sorting puts equal names side by side, so comparing neighbours finds all duplicates. It also
    // fixes the order of the frames in the plist.
    std::sort(frames.begin(), frames.end(),
              [](const NamedImage& a, const NamedImage& b) { return a.name < b.name; });
    for (std::size_t i = 1; i < frames.size(); ++i) {
        if (frames[i].name == frames[i - 1].name) {
            error = "atlas " + atlas + ": frame " + frames[i].name + " appears twice";
            return false;
        }
    }
    auto packed = packFrames(frames, kFramePadding);
    if (!packed) {
        // Four 1024-wide background tiles only fit a 2048 texture edge to edge. They are drawn
        // overlapping their neighbours by 2 points, which hides any bleeding at their sides.
        packed = packFrames(frames, 0);
        if (packed)
            std::fprintf(stderr, "art: atlas %s packed without padding to fit 2048 x 2048\n",
                         atlas.c_str());
    }
    if (!packed) {
        error = "atlas " + atlas + ": its " + std::to_string(frames.size()) +
                " frames do not fit in a 2048 x 2048 texture";
        return false;
    }
    Image texture(packed->width, packed->height);
    AtlasDescription description;
    description.textureFileName = atlas + ".png";
    description.textureWidth = packed->width;
    description.textureHeight = packed->height;
    // The frames must not be reordered after packing, since places[i] belongs to frames[i]. The
    // sizes recorded are those of the pictures, without the padding.
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const Placement& p = packed->places[i];
        blit(texture, frames[i].image, p.x, p.y);
        description.frames.push_back(
            {frames[i].name, p.x, p.y, frames[i].image.width, frames[i].image.height, false});
    }
    // The plist is written only once the PNG has succeeded; if the plist then fails, the new PNG
    // stays on disk.
    if (!writePng(dir + "/" + atlas + ".png", texture, error))
        return false;
    std::ofstream plist(dir + "/" + atlas + ".plist", std::ios::binary);
    plist << writeAtlasPlist(description);
    if (!plist.good()) {
        error = "atlas " + atlas + ": cannot write " + dir + "/" + atlas + ".plist";
        return false;
    }
    return true;
}

} // namespace assetgen
