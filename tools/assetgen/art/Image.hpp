#pragma once
#include <cstdint>
#include <vector>

namespace assetgen {

// A picture in memory: RGBA, 8 bits a channel, straight (not premultiplied) alpha, rows top down.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    Image() = default;
    Image(int w, int h) : width(w), height(h), rgba(static_cast<std::size_t>(w) * h * 4, 0) {}
    std::uint8_t alpha(int x, int y) const {
        return rgba[(static_cast<std::size_t>(y) * width + x) * 4 + 3];
    }
    std::uint8_t* pixel(int x, int y) { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
    const std::uint8_t* pixel(int x, int y) const {
        return &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
    }
};

// Copies src into dst with its top left corner at (x, y); pixels outside dst are dropped.
void blit(Image& dst, const Image& src, int x, int y);

} // namespace assetgen
