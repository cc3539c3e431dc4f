// Every generated atlas parses, fits the texture limit and keeps its frames apart.
#include "ArtTestSupport.hpp"

#include "AtlasPacker.hpp"

#include <gtest/gtest.h>

using namespace arttest;

// An atlas that fails to load is left out of the map, so its errors are turned into failures first
// and the loop below covers those that did load.
TEST(Atlas, EveryAtlasParsesAndItsFramesLieInsideTheTexture) {
    std::vector<std::string> errors;
    auto atlases = loadAtlases(SKYVANE_ASSET_DIR, errors);
    for (const std::string& e : errors)
        ADD_FAILURE() << e;
    // Without this list an empty asset directory would pass, as the loops over errors and atlases
    // would have nothing to check.
    for (const char* name : {"skv-0", "skv-1", "skv-2", "skv-3", "skv-4", "world1-2", "world4-5"})
        EXPECT_TRUE(atlases.count(name)) << name << " was not generated";
    for (const auto& [name, atlas] : atlases) {
        const auto& d = atlas.description;
        // The map key comes from the plist's file name, so this ties the plist to a texture of the
        // same name.
        EXPECT_EQ(d.textureFileName, name + ".png");
        EXPECT_EQ(d.textureWidth, atlas.texture.width) << name;
        EXPECT_EQ(d.textureHeight, atlas.texture.height) << name;
        EXPECT_LE(d.textureWidth, 2048) << name;
        EXPECT_LE(d.textureHeight, 2048) << name;
        EXPECT_FALSE(d.frames.empty()) << name;
        for (std::size_t i = 0; i < d.frames.size(); ++i) {
            const auto& f = d.frames[i];
            EXPECT_TRUE(f.x >= 0 && f.y >= 0 && f.width > 0 && f.height > 0 &&
                        f.x + f.width <= d.textureWidth && f.y + f.height <= d.textureHeight)
                << name << ": " << f.name << " lies outside the texture";
            // Starting at i + 1 tests each pair once and keeps a frame from being compared with
            // itself.
            for (std::size_t j = i + 1; j < d.frames.size(); ++j) {
                const auto& g = d.frames[j];
                // The comparisons are strict, so frames that share an edge pass: with one at x 0,
                // width 10, and the next at x 10, the test 10 < 0 + 10 is false and there is no
                // overlap.
                bool overlap = f.x < g.x + g.width && g.x < f.x + f.width && f.y < g.y + g.height &&
                               g.y < f.y + f.height;
                EXPECT_FALSE(overlap) << name << ": " << f.name << " overlaps " << g.name;
            }
        }
    }
}

TEST(Atlas, DamagedPlistIsRefusedWithAReason) {
    // In turn: empty text, an empty frame list with no metadata, a frame rectangle with three
    // numbers instead of four, and text that breaks off inside a frame.
    const char* cases[] = {
        "",
        "<plist><dict><key>frames</key><dict></dict></dict></plist>",
        "<plist><dict><key>frames</key><dict><key>A.png</key><dict><key>frame</key>"
        "<string>{{1,2},{3}}</string></dict></dict><key>metadata</key><dict>"
        "<key>textureFileName</key><string>a.png</string><key>size</key><string>{8,8}</string>"
        "</dict></dict></plist>",
        "<plist><dict><key>frames</key><dict><key>A.png</key><dict><key>frame</key>",
    };
    for (const char* text : cases) {
        // A new string for each case, so a message left by the previous one cannot satisfy the
        // check below.
        std::string error;
        EXPECT_FALSE(assetgen::parseAtlasPlist(text, error).has_value()) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

TEST(Atlas, PackerKeepsPaddingAndRefusesWhatCannotFit) {
    std::vector<assetgen::NamedImage> frames;
    // Forty different sizes: widths run from 60 to 177 in steps of 3, and heights take each value
    // from 50 to 89 once, in mixed order.
    for (int i = 0; i < 40; ++i)
        frames.push_back({std::to_string(i), assetgen::Image(60 + i * 3, 50 + (i * 7) % 40)});
    auto packed = assetgen::packFrames(frames, assetgen::kFramePadding);
    ASSERT_TRUE(packed.has_value());
    for (std::size_t i = 0; i < frames.size(); ++i)
        for (std::size_t j = i + 1; j < frames.size(); ++j) {
            // places is read with the same index as frames, so the packer must return positions in
            // input order, whatever order it packs in.
            auto a = packed->places[i], b = packed->places[j];
            const auto &ia = frames[i].image, &ib = frames[j].image;
            int pad = assetgen::kFramePadding;
            // A gap of the full padding along one axis is enough; the frames may line up on the
            // other.
            bool apart = a.x + ia.width + pad <= b.x || b.x + ib.width + pad <= a.x ||
                         a.y + ia.height + pad <= b.y || b.y + ib.height + pad <= a.y;
            EXPECT_TRUE(apart) << i << " and " << j << " touch";
        }
    std::vector<assetgen::NamedImage> tooMany;
    // Four squares of 1024 already fill a 2048 x 2048 texture, so the fifth has no room even with
    // no padding.
    for (int i = 0; i < 5; ++i)
        tooMany.push_back({std::to_string(i), assetgen::Image(1024, 1024)});
    EXPECT_FALSE(assetgen::packFrames(tooMany, 0).has_value());
}

TEST(Atlas, PackerChoosesTheSmallestTextureItFitsWithSidesInStepsOf64) {
    // The expected sides are multiples of 64: 100 rounds up to 128. Three frames of 300 in a row
    // take 960 x 320 = 307200 pixels, less than the 640 x 640 = 409600 of a two by two layout. The
    // last two cases fix how ties in area are broken.
    struct Case {
        const char* what;
        int count, side; // that many square frames of that side
        int width, height;
    } cases[] = {
        {"one frame: its sides rounded up", 1, 100, 128, 128},
        {"three in a row rather than a square", 3, 300, 960, 320},
        {"two: of equal areas, the wider", 2, 500, 1024, 512},
        {"four: of equal areas, the squarer", 4, 500, 1024, 1024},
    };
    for (const Case& c : cases) {
        std::vector<assetgen::NamedImage> frames;
        for (int i = 0; i < c.count; ++i)
            frames.push_back({std::to_string(i), assetgen::Image(c.side, c.side)});
        auto packed = assetgen::packFrames(frames, assetgen::kFramePadding);
        ASSERT_TRUE(packed.has_value()) << c.what;
        EXPECT_EQ(packed->width, c.width) << c.what;
        EXPECT_EQ(packed->height, c.height) << c.what;
    }
}
