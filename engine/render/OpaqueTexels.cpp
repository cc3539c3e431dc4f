/*
 * Tells in constant time whether a rectangle of a picture reads only opaque texels, using a summed
 * table over square blocks. addRows marks each block that holds a see-through texel; when the last
 * row has come, sumBlocks turns the marks into the table and drops them. Until then the table is
 * empty and coversOnlyOpaque answers false. One see-through texel spoils its whole block.
 */
#include "engine/render/OpaqueTexels.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr uint8_t kOpaque = 255;

// Whether `count` RGBA texels from `p` all have full alpha.
bool opaqueSpan(const uint8_t* p, int count) {
    uint8_t all = kOpaque;
    for (int x = 0; x < count; ++x, p += 4)
        all &= p[3];
    return all == kOpaque;
}

} // namespace

OpaqueTexels::OpaqueTexels(int width, int height) {
    if (width <= 0 || height <= 0)
        return;
    width_ = width;
    height_ = height;
    // Rounds up, so 20 texels make (20 + 15) / 16 = 2 columns, the last one 4 texels wide.
    columns_ = (width_ + kBlock - 1) / kBlock;
    rows_ = (height_ + kBlock - 1) / kBlock;
    rowsToCome_ = height_;
    seeThrough_.assign(size_t(columns_) * size_t(rows_), 0);
}

OpaqueTexels::OpaqueTexels(const Image& image) : OpaqueTexels(image.width, image.height) {
    if (image.rgba.size() >= size_t(image.width) * size_t(image.height) * 4)
        addRows(0, image.height, image.rgba.data());
}

void OpaqueTexels::addRows(int firstRow, int rows, const uint8_t* rgba) {
    // Only the number of rows is counted, so each row must be given just once. After the last one
    // the marks are gone, and further rows are refused here.
    if (rowsToCome_ <= 0 || rows <= 0 || firstRow < 0 || firstRow + rows > height_)
        return;
    for (int y = firstRow; y < firstRow + rows; ++y) {
        const uint8_t* row = rgba + size_t(y - firstRow) * size_t(width_) * 4;
        uint8_t* blocks = &seeThrough_[size_t(y / kBlock) * size_t(columns_)];
        for (int bx = 0; bx < columns_; ++bx)
            if (!blocks[bx])
                blocks[bx] = !opaqueSpan(row + size_t(bx) * kBlock * 4,
                                         std::min(kBlock, width_ - bx * kBlock));
    }
    rowsToCome_ -= rows;
    if (rowsToCome_ <= 0)
        sumBlocks();
}

void OpaqueTexels::sumBlocks() {
    std::vector<uint8_t> seeThrough;
    seeThrough.swap(seeThrough_);
    if (std::all_of(seeThrough.begin(), seeThrough.end(), [](uint8_t b) { return b != 0; }))
        return; // nothing to remember: every block has a see-through texel
    const size_t stride = size_t(columns_) + 1;
    // The extra first row and column stay zero, so sums at the top and left edges need no special
    // case.
    table_.assign(stride * (size_t(rows_) + 1), 0);
    for (int by = 0; by < rows_; ++by)
        for (int bx = 0; bx < columns_; ++bx)
            table_[(size_t(by) + 1) * stride + size_t(bx) + 1] =
                seeThrough[size_t(by) * size_t(columns_) + size_t(bx)] +
                table_[size_t(by) * stride + size_t(bx) + 1] +
                table_[(size_t(by) + 1) * stride + size_t(bx)] -
                table_[size_t(by) * stride + size_t(bx)];
}

bool OpaqueTexels::coversOnlyOpaque(float x0, float y0, float x1, float y1) const {
    // Written as negated comparisons so that NaN is refused too.
    if (table_.empty() || !(x0 <= x1) || !(y0 <= y1))
        return false;
    // Texels a filtered sample anywhere in the rectangle may read, clamped to the picture.
    auto first = [](float at, int size) {
        return std::clamp(int(std::floor(at)) - 1, 0, size - 1);
    };
    auto last = [](float at, int size) { return std::clamp(int(std::ceil(at)), 0, size - 1); };
    // The second index of each pair is one past the last block. In a picture 48 wide, 16 to 32
    // reads texels 15 to 32, so blocks 0 to 2.
    const int bx0 = first(x0, width_) / kBlock, bx1 = last(x1, width_) / kBlock + 1;
    const int by0 = first(y0, height_) / kBlock, by1 = last(y1, height_) / kBlock + 1;
    const size_t stride = size_t(columns_) + 1;
    auto at = [&](int bx, int by) { return table_[size_t(by) * stride + size_t(bx)]; };
    // Unsigned steps may wrap on the way, but the final count is exact.
    return at(bx1, by1) - at(bx0, by1) - at(bx1, by0) + at(bx0, by0) == 0;
}

} // namespace engine
