#pragma once
// Where a picture is wholly opaque, in square blocks of texels. What covers only opaque texels
// draws the same pixels with blending as without it, and without blending a renderer need not
// read what lies behind: a device can leave blending off for it.
#include "engine/core/Image.h"

#include <cstdint>
#include <vector>

namespace engine {

class OpaqueTexels {
  public:
    static constexpr int kBlock = 16; // texels along each side of a block

    OpaqueTexels() = default; // knows of no opaque texel
    explicit OpaqueTexels(const Image& image);
    // A picture whose rows come in bands (addRows): nothing is opaque until all have come.
    OpaqueTexels(int width, int height);
    // Rows [firstRow, firstRow + rows) of RGBA pixels, top row first.
    void addRows(int firstRow, int rows, const uint8_t* rgba);

    bool anyOpaque() const { return !table_.empty(); }
    // Whether every texel that sampling the texel rectangle [x0, x1] x [y0, y1] (rows top to
    // bottom) can read is opaque: one texel around it is counted too, for linear filtering,
    // and what lies outside the picture reads its edge.
    bool coversOnlyOpaque(float x0, float y0, float x1, float y1) const;

  private:
    void sumBlocks();
    int width_ = 0, height_ = 0, columns_ = 0, rows_ = 0, rowsToCome_ = 0;
    std::vector<uint8_t> seeThrough_; // per block, while rows are coming
    // Blocks with some texel not opaque, summed over the blocks above and left of each corner
    // ((columns_ + 1) x (rows_ + 1)); empty when no block is opaque.
    std::vector<uint32_t> table_;
};

} // namespace engine
