#pragma once
#include "Image.hpp"

#include <optional>
#include <string>
#include <vector>

namespace assetgen {

struct NamedImage {
    std::string name; // frame name, "<Picture>.png"
    Image image;
};

struct Placement {
    int x = 0, y = 0;
};

struct PackResult {
    int width = 0, height = 0;
    std::vector<Placement> places; // same order as the input
};

constexpr int kMaxTextureSize = 2048;
constexpr int kTextureSideStep = 64; // texture sides are multiples of this
constexpr int kFramePadding = 2;

// Places the pictures on the texture of the smallest area (sides multiples of 64 up to 2048)
// they fit, with `padding` transparent pixels between neighbours; nullopt when they do not fit
// in 2048 x 2048.
std::optional<PackResult> packFrames(const std::vector<NamedImage>& frames, int padding);

// Packs (with kFramePadding, or edge to edge when only that fits) and writes "<dir>/<atlas>.png" and "<dir>/<atlas>.plist"; false with a reason naming
// the atlas when the frames do not fit or a file cannot be written.
bool writeAtlas(const std::string& atlas, std::vector<NamedImage> frames, const std::string& dir,
                std::string& error);

} // namespace assetgen
