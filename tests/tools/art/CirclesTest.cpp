// The collision circles written for the block file cover what each frame shows.
#include "ArtTestSupport.hpp"

#include "CircleFitter.hpp"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

using namespace arttest;
using assetgen::Circle;

namespace {

// One sprite's circles as read from the text, before they are placed in a frame. Halving the
// diameter is an integer division, so an odd diameter of 15 gives a radius of 7.
struct Section {
    std::string name;
    std::vector<Circle> offsets; // x, y from the frame centre (y down), r = diameter / 2
};

// The sprite sections as the block reader reads them: header "name|number", then "x|y|d".
std::vector<Section> readSections(const std::string& text) {
    std::vector<Section> sections;
    std::istringstream in(text);
    std::string line;
    // Set by a "<sprite>" line and cleared by the line after it, which is taken as the name line
    // whatever it holds.
    bool header = false;
    while (std::getline(in, line)) {
        if (line == "<sprite>") {
            sections.push_back({});
            header = true;
            continue;
        }
        // Whatever stands before the first "<sprite>" belongs to no section and is skipped.
        if (sections.empty())
            continue;
        std::vector<std::string> f;
        std::stringstream fields(line);
        for (std::string s; std::getline(fields, s, '|');)
            f.push_back(s);
        if (header) {
            sections.back().name = f.empty() ? "" : f[0];
            header = false;
        } else if (f.size() >= 3) {
            // "-10|5|30" becomes x -10, y 5, radius 15. Lines with fewer than three fields are
            // passed over, while a field that is no number makes std::stoi throw and so fails the
            // test.
            sections.back().offsets.push_back(
                {std::stoi(f[0]), std::stoi(f[1]), std::stoi(f[2]) / 2});
        }
    }
    return sections;
}

// Returns the first match, going through the atlases in name order. The frame and *owner point
// into the map, so it must outlive them unchanged; *owner is written just when a frame is found.
const assetgen::AtlasFrame* findFrame(const std::map<std::string, LoadedAtlas>& atlases,
                                      const std::string& name, const LoadedAtlas** owner) {
    for (const auto& [atlasName, atlas] : atlases)
        for (const auto& f : atlas.description.frames)
            if (f.name == name) {
                *owner = &atlas;
                return &f;
            }
    return nullptr;
}

} // namespace

// Places each section's circles on the pixels of its frame and measures the fit, then checks the
// other way round that the frames which need circles have a section.
TEST(Circles, EveryCollidingFrameIsCoveredTightly) {
    std::vector<std::string> errors;
    auto atlases = loadAtlases(SKYVANE_ASSET_DIR, errors);
    std::vector<Section> sections = readSections(readFile(SKYVANE_SPRITE_SECTIONS_FILE));
    // readFile() gives an empty string for a missing file, and the loop would then have nothing to
    // check, so the test stops here.
    ASSERT_FALSE(sections.empty());
    std::set<std::string> names;
    for (const Section& s : sections) {
        names.insert(s.name);
        const LoadedAtlas* atlas = nullptr;
        const assetgen::AtlasFrame* frame = findFrame(atlases, s.name, &atlas);
        if (!frame) {
            ADD_FAILURE() << s.name << " has circles but is in no atlas";
            continue;
        }
        EXPECT_FALSE(s.offsets.empty()) << s.name;
        std::vector<Circle> circles;
        for (const Circle& c : s.offsets) {
            // Moves the circle from offsets around the frame centre to coordinates from the top
            // left corner, which crop() and the coverage measure share. In a frame 100 wide, an
            // offset of -10 becomes x 40.
            Circle p{frame->width / 2 + c.x, frame->height / 2 + c.y, c.r};
            EXPECT_TRUE(p.r > 0 && p.x - p.r >= 0 && p.y - p.r >= 0 && p.x + p.r <= frame->width &&
                        p.y + p.r <= frame->height)
                << s.name << ": circle " << c.x << "|" << c.y << "|" << 2 * c.r
                << " leaves the frame";
            circles.push_back(p);
        }
        auto cover = assetgen::measureCoverage(crop(atlas->texture, *frame), circles);
        // With no opaque pixel the coverage check below would compare 0 with 0 and pass, so such a
        // frame has to fail here.
        ASSERT_GT(cover.opaque, 0) << s.name;
        // The two limits pull against each other: larger circles cover more of the picture but
        // take in more empty space. Of 1000 opaque pixels at least 850 must be covered, and if the
        // circles together span 1200 pixels, at most 300 may be transparent.
        EXPECT_GE(cover.opaqueCovered, 0.85 * cover.opaque) << s.name;
        EXPECT_LE(cover.unionTransparent, 0.25 * cover.unionArea) << s.name;
    }
    // Every animation that can touch the heroine, and her own three, has its frames here.
    const char* required[] = {"Amrel_Frame0001.png",
                              "AmrelUP_Frame0001.png",
                              "AmrelDOWN_Frame0001.png",
                              "Vondra_Frame0001.png",
                              "VondraUP_Frame0001.png",
                              "VondraDOWN_Frame0001.png",
                              "Tisko_Frame0001.png",
                              "TiskoUP_Frame0001.png",
                              "TiskoDOWN_Frame0001.png",
                              "Elettrico_0001.png",
                              "GrigliaVolante_0001.png",
                              "Proiettile_0001.png",
                              "Glooba_1_0001.png",
                              "Astronave_0001.png",
                              "Ball.png",
                              "Glooba_3_0001.png",
                              "LamaRotante_0001.png",
                              "Brambo_0001.png",
                              "Tentacolo_0001.png",
                              "Dinosauro_0001.png",
                              "VioletEnemy_0001.png",
                              "Lumaca_0001.png",
                              "Lance.png",
                              "Astrolama_0001.png",
                              "Meteorite_0001.png",
                              "Lapillo_0001.png",
                              "YellowEnemy_0001.png",
                              "PowerUp_0001.png"};
    // The loop above sees just the sections that exist, so a sprite left out of the file
    // altogether would go unnoticed without this list.
    for (const char* name : required)
        EXPECT_TRUE(names.count(name)) << name << " has no circles";
    // Every frame of the heroines' animations in the atlas has its section.
    for (const auto& [atlasName, atlas] : atlases) {
        for (const auto& f : atlas.description.frames) {
            // rfind(text, 0) == 0 tests for a prefix, so "Amrel" takes in the AmrelUP and
            // AmrelDOWN frames as well.
            bool heroine = f.name.rfind("Amrel", 0) == 0 || f.name.rfind("Vondra", 0) == 0 ||
                           f.name.rfind("Tisko", 0) == 0;
            // The "_Frame0" part keeps other pictures whose names begin the same way out of the
            // check.
            if (heroine && f.name.find("_Frame0") != std::string::npos) {
                EXPECT_TRUE(names.count(f.name)) << f.name << " has no circles";
            }
        }
    }
}

// Runs the fitter on drawn shapes, so that a fault in it shows up apart from the generated art and
// the sections file.
TEST(Circles, FitterCoversSimpleShapesAndIgnoresEmptyOnes) {
    assetgen::Image empty(40, 30);
    // An image with nothing solid must give no circles, not one of zero size.
    EXPECT_TRUE(assetgen::fitCircles(empty, 8).empty());

    // An L-shaped bar with a faint glow that must not count as solid.
    assetgen::Image shape(120, 100);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 120; ++x) {
            // The upright part is 30 x 80 and the foot 100 x 30; they share 30 x 30, so the bar
            // has 2400 + 3000 - 900 = 4500 pixels.
            bool bar = (x >= 10 && x < 40 && y >= 10 && y < 90) ||
                       (x >= 10 && x < 110 && y >= 60 && y < 90);
            // Just alpha is written, as the solid part is told by it. The glow is a strip of 60 x
            // 10 pixels at alpha 60, directly above the bar, where a circle that strays upwards
            // would meet it.
            shape.pixel(x, y)[3] = bar ? 255 : (x < 60 && y < 10 ? 60 : 0);
        }
    auto circles = assetgen::fitCircles(shape, 10);
    ASSERT_FALSE(circles.empty());
    // The second argument of fitCircles() is the largest number of circles it may return.
    EXPECT_LE(circles.size(), 10u);
    auto cover = assetgen::measureCoverage(shape, circles);
    // These are the limits used for the real frames; with 4500 solid pixels at least 3825 must be
    // covered.
    EXPECT_GE(cover.opaqueCovered, 0.85 * cover.opaque);
    EXPECT_LE(cover.unionTransparent, 0.25 * cover.unionArea);
    // Circles may touch the border of the 120 x 100 image but not cross it, the same rule the
    // frames are held to.
    for (const Circle& c : circles)
        EXPECT_TRUE(c.x - c.r >= 0 && c.y - c.r >= 0 && c.x + c.r <= 120 && c.y + c.r <= 100);
}
