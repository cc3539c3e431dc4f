#include "AtlasPacker.hpp"

#include "AtlasPlist.hpp"
#include "PngFile.hpp"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <numeric>

namespace assetgen {

namespace {

// Shelf packing: tallest pictures first, left to right, a new shelf when the row is full.
std::optional<PackResult> packShelves(const std::vector<NamedImage>& frames,
                                      const std::vector<std::size_t>& order, int width,
                                      int padding) {
    PackResult result;
    result.places.resize(frames.size());
    int x = 0, y = 0, shelf = 0;
    for (std::size_t i : order) {
        const Image& img = frames[i].image;
        if (img.width > width) return std::nullopt;
        if (x > 0 && x + img.width > width) {
            y += shelf + padding;
            x = 0;
            shelf = 0;
        }
        result.places[i] = {x, y};
        x += img.width + padding;
        shelf = std::max(shelf, img.height);
    }
    result.width = width;
    result.height = std::max(1, y + shelf);
    if (result.height > kMaxTextureSize) return std::nullopt;
    // Round up so the texture size is a multiple of 4, kind to every GPU.
    result.height = std::min(kMaxTextureSize, (result.height + 3) / 4 * 4);
    return result;
}

} // namespace

std::optional<PackResult> packFrames(const std::vector<NamedImage>& frames, int padding) {
    std::vector<std::size_t> order(frames.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const Image& ia = frames[a].image;
        const Image& ib = frames[b].image;
        if (ia.height != ib.height) return ia.height > ib.height;
        return frames[a].name < frames[b].name;
    });
    std::optional<PackResult> best;
    for (int width = 256; width <= kMaxTextureSize; width *= 2) {
        auto packed = packShelves(frames, order, width, padding);
        if (!packed) continue;
        long area = long(packed->width) * packed->height;
        if (!best || area < long(best->width) * best->height) best = packed;
    }
    return best;
}

bool writeAtlas(const std::string& atlas, std::vector<NamedImage> frames, const std::string& dir,
                std::string& error) {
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
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const Placement& p = packed->places[i];
        blit(texture, frames[i].image, p.x, p.y);
        description.frames.push_back(
            {frames[i].name, p.x, p.y, frames[i].image.width, frames[i].image.height, false});
    }
    if (!writePng(dir + "/" + atlas + ".png", texture, error)) return false;
    std::ofstream plist(dir + "/" + atlas + ".plist", std::ios::binary);
    plist << writeAtlasPlist(description);
    if (!plist.good()) {
        error = "atlas " + atlas + ": cannot write " + dir + "/" + atlas + ".plist";
        return false;
    }
    return true;
}

} // namespace assetgen
