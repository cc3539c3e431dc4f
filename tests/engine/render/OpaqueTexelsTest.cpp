#include "engine/render/OpaqueTexels.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace engine {
namespace {

constexpr int kSide = 64; // four blocks a side

// An opaque picture with the texel at (x, y) given alpha `alpha`.
Image opaqueWith(int x, int y, uint8_t alpha) {
    Image image;
    image.width = image.height = kSide;
    image.rgba.assign(size_t(kSide) * kSide * 4, 255);
    image.pixel(x, y)[3] = alpha;
    return image;
}

TEST(OpaqueTexels, AWhollyOpaquePictureIsOpaqueEverywhereEvenPastItsEdges) {
    const OpaqueTexels texels(opaqueWith(0, 0, 255));
    EXPECT_TRUE(texels.anyOpaque());
    EXPECT_TRUE(texels.coversOnlyOpaque(0, 0, kSide, kSide));
    EXPECT_TRUE(texels.coversOnlyOpaque(-3.5f, -1, kSide + 2.f, kSide + 0.5f)); // edges repeat
}

// One texel of alpha 254 in the block at (32..47, 16..31): what samples it, or a texel beside
// it through filtering, is not opaque; a rectangle a block away is.
TEST(OpaqueTexels, OneSeeThroughTexelSpoilsWhatCanSampleIt) {
    const OpaqueTexels texels(opaqueWith(40, 20, 254));
    struct Case {
        float x0, y0, x1, y1;
        bool opaque;
        const char* what;
    } cases[] = {
        {40, 20, 41, 21, false, "the texel itself"},
        {0, 0, 64, 64, false, "the whole picture"},
        {41.2f, 0, 60, 15, true, "the blocks above it"},
        {41.2f, 0, 60, 16.2f, false, "filtering reaches the row below the blocks above it"},
        {0, 0, 31, 64, true, "the blocks left of it"},
        {0, 0, 32.2f, 64, false, "filtering reaches the first column of its block"},
        {49, 0, 64, 64, true, "the blocks right of it"},
        {48, 0, 64, 64, false, "filtering reaches the last column of its block"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(texels.coversOnlyOpaque(c.x0, c.y0, c.x1, c.y1), c.opaque) << c.what;
}

TEST(OpaqueTexels, APictureWithoutAWhollyOpaqueBlockKeepsNothing) {
    Image stripes = opaqueWith(0, 0, 255);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; x += 8)
            stripes.pixel(x, y)[3] = 0;
    EXPECT_FALSE(OpaqueTexels(stripes).anyOpaque());
    EXPECT_FALSE(OpaqueTexels(stripes).coversOnlyOpaque(1, 1, 2, 2));
    EXPECT_FALSE(OpaqueTexels(Image{}).coversOnlyOpaque(0, 0, 0, 0));
    EXPECT_FALSE(OpaqueTexels().coversOnlyOpaque(0, 0, 1, 1));
}

// Bands of 5 rows, so blocks straddle them: the see-through texel is found all the same.
TEST(OpaqueTexels, APictureInBandsCountsOnceItsLastBandHasCome) {
    const Image image = opaqueWith(40, 20, 0);
    OpaqueTexels texels(kSide, kSide);
    for (int row = 0; row < kSide; row += 5) {
        EXPECT_FALSE(texels.coversOnlyOpaque(0, 0, 16, 16)) << "before row " << row;
        const int rows = std::min(5, kSide - row);
        texels.addRows(row, rows, image.pixel(0, row));
    }
    EXPECT_TRUE(texels.coversOnlyOpaque(0, 0, 16, 16));
    EXPECT_FALSE(texels.coversOnlyOpaque(40, 20, 41, 21));
    texels.addRows(60, 10, image.pixel(0, 0)); // past the picture: ignored
    EXPECT_TRUE(texels.coversOnlyOpaque(0, 0, 16, 16));
}

// A picture whose size is no multiple of the block: its last, narrower blocks count alone.
TEST(OpaqueTexels, APartBlockAtTheEdgeIsJudgedByItsOwnTexels) {
    Image image;
    image.width = 20;
    image.height = 18;
    image.rgba.assign(20 * 18 * 4, 255);
    image.pixel(2, 2)[3] = 0;
    const OpaqueTexels texels(image);
    EXPECT_TRUE(texels.coversOnlyOpaque(17.5f, 0, 20, 18));
    EXPECT_FALSE(texels.coversOnlyOpaque(0, 0, 20, 18));
}

} // namespace
} // namespace engine
