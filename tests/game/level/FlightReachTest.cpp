#include "FlightReach.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <numbers>
#include <sstream>

namespace {

using level::FlightSettings;
using level::Shape;

const level::SizeTable kSizes = {
    {"Lance.png", {340, 44, 1.3}},
    {"LamaRotante_0001.png", {180, 180, 1}},
    {"Elettrico_0001.png", {360, 60, 1}},
};

std::vector<Shape> shapesOf(const BlockReader::structBlock& block, bool worldOne = true) {
    std::vector<Shape> shapes;
    for (const auto& o : block.obstacles) {
        Shape s;
        if (level::shapeOf(o, worldOne, kSizes, s))
            shapes.push_back(s);
    }
    return shapes;
}

TEST(FlightReach, FixtureBlocks) {
    std::ifstream in(std::string(SKYVANE_FIXTURE_DIR) + "/level/reach.txt", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    BlockReader reader;
    reader.Parse(text.str());
    ASSERT_EQ(reader.blockCount, 6);

    const FlightSettings s;
    struct Case {
        const char* what;
        std::vector<double> blocked;
    };
    const std::vector<Case> cases = {
        {"open", {}},
        {"wall", {80, 384, 688}},
        {"zig-zag too tight", {80, 384, 688}},
        {"gate too narrow", {80, 384, 688}},
        {"floor post at the start", {80}},
        {"spinning grid", {}},
    };
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(level::blockedStarts(shapesOf(*reader.blocks[i]), s), cases[i].blocked)
            << cases[i].what;
}

TEST(FlightReach, SpinningGridBlocksItsWholeDisc) {
    // A grid lying flat at mid height leaves room above and below; spinning it does not
    // when its turning disc covers what is left.
    BlockReader::structObstacle grid{"Elettrico_0001.png", 300, 354, 0, 0, false, false};
    Shape flat, spinning;
    ASSERT_TRUE(level::shapeOf(grid, true, kSizes, flat));
    grid.flagA = true;
    ASSERT_TRUE(level::shapeOf(grid, true, kSizes, spinning));
    EXPECT_DOUBLE_EQ(flat.top(), 384 + 30);
    EXPECT_NEAR(spinning.top(), 384 + std::hypot(180, 30), 1e-9);
}

TEST(FlightReach, ShapesFollowTheWorldSwapAndTopEdge) {
    BlockReader::structObstacle lance{"Lance.png", 100, 100, 0, 0, false, false};
    Shape inWorldOne, elsewhere;
    ASSERT_TRUE(level::shapeOf(lance, true, kSizes, inWorldOne));
    ASSERT_TRUE(level::shapeOf(lance, false, kSizes, elsewhere));
    EXPECT_DOUBLE_EQ(inWorldOne.x, 200);            // twice the record's x
    EXPECT_DOUBLE_EQ(inWorldOne.y, 768 - 100 - 22); // y names the top edge
    EXPECT_DOUBLE_EQ(inWorldOne.hx, 340 * 1.3 / 2); // with the width pulse
    EXPECT_DOUBLE_EQ(elsewhere.y, 768 - 100 - 90);  // a blade in other worlds
    BlockReader::structObstacle ball{"Ball.png", 100, 100, 0, 0, false, false};
    Shape none;
    EXPECT_FALSE(level::shapeOf(ball, true, kSizes, none)); // pickups are not in the way
}

// The check steps her velocity in sixths of a point; her own step must land on them, or a
// change of lift or gravity would leave the check proving another flight than hers.
TEST(FlightReach, HerFlightStepLandsOnTheSixthsTheCheckStepsIn) {
    EXPECT_LT(level::velocityGridError(), 0.01f);
}

TEST(FlightReach, RotatedBoxDistance) {
    Shape s;
    s.hx = 100;
    s.hy = 10;
    s.angle = std::numbers::pi / 2; // clockwise a quarter turn: the long side points down
    EXPECT_NEAR(s.distanceTo(0, -95), 0, 1e-9);
    EXPECT_NEAR(s.distanceTo(50, 0), 40, 1e-9);
    EXPECT_NEAR(s.distanceTo(0, 130), 30, 1e-9);
}

} // namespace

namespace {

// A post drawn by circles: seven circles of radius 30 down its 360-point length.
SpriteLibrary postLibrary() {
    std::vector<std::unique_ptr<BlockReader::structSpriteCollision>> records;
    auto r = std::make_unique<BlockReader::structSpriteCollision>();
    r->name = "Elettrico_0001.png";
    for (int y = -150; y <= 150; y += 50)
        r->circles.push_back({0, y, 30});
    r->circles.push_back({100, 0, 10}); // a marker off to the right, for the rotation
    records.push_back(std::move(r));
    return buildSpriteLibrary(records);
}

const level::SizeTable kPostSize = {{"Elettrico_0001.png", {100, 360, 1}}};

std::vector<Shape> posts(const SpriteLibrary& lib, std::initializer_list<int> tops) {
    std::vector<Shape> shapes;
    for (int top : tops) {
        Shape s;
        EXPECT_TRUE(level::shapeOf({"Elettrico_0001.png", 300, top, 0, 0, false, false}, true,
                                   kPostSize, s, &lib));
        shapes.push_back(s);
    }
    return shapes;
}

TEST(FlightReach, CircleShapesDecideTheGap) {
    const SpriteLibrary lib = postLibrary();
    const FlightSettings s;
    // A post from the floor and one from the ceiling (a top edge t puts the centre at
    // 588 - t): a 48-point door is shut to a body of radius 56, a 208-point door is open.
    EXPECT_EQ(level::blockedStarts(posts(lib, {408, 0}), s), (std::vector<double>{80, 384, 688}));
    EXPECT_EQ(level::blockedStarts(posts(lib, {488, -80}), s), std::vector<double>{});
}

TEST(FlightReach, GridCirclesTurnWithTheGrid) {
    const SpriteLibrary lib = postLibrary();
    Shape turned;
    ASSERT_TRUE(level::shapeOf({"Elettrico_0001.png", 300, 204, 0, 90, false, false}, true,
                               kPostSize, turned, &lib));
    ASSERT_EQ(turned.discs.size(), 8u);
    // Centre (600, 384); the marker 100 to the right turns a quarter clockwise to below it.
    EXPECT_NEAR(turned.discs[7].x, 600, 1e-9);
    EXPECT_NEAR(turned.discs[7].y, 284, 1e-9);
    EXPECT_NEAR(turned.discs[0].x, 600 + 150, 1e-9); // its top now points right
    EXPECT_NEAR(turned.discs[0].y, 384, 1e-9);
}

} // namespace
