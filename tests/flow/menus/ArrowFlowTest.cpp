#include "FlowHarness.h"
#include "Screenshot.h"

#include <gtest/gtest.h>

// The forward arrow is a picture of its own, lit as the back arrow is: its shine runs along
// the top and its darker rim along the bottom, whichever corner it sits in.
namespace {

using screenshot::Box;
using screenshot::Pixel;

// The arrow buttons' orange face under the white shine stroke, and their darker rim.
const Pixel kShine = [](const uint8_t* p) {
    return p[0] >= 245 && p[1] >= 205 && p[2] >= 150 && p[2] <= 235;
};
const Pixel kRim = [](const uint8_t* p) {
    return p[0] >= 150 && p[0] <= 200 && p[1] >= 90 && p[1] <= 135 && p[2] <= 60;
};
const Pixel kArrowWhite = [](const uint8_t* p) {
    return p[0] >= 250 && p[1] >= 250 && p[2] >= 250;
};

struct Look {
    double shineY = 0, rimY = 0; // mean heights in the box
    int shine = 0, rim = 0;
    int nearLeft = 0, nearRight = 0; // white column heights at 30 % and 75 % across the arrow
};

Look lookAt(const engine::Image& image, Box box) {
    Look look;
    screenshot::forEach(image, box, kShine, [&](int, int y) { look.shineY += y, ++look.shine; });
    screenshot::forEach(image, box, kRim, [&](int, int y) { look.rimY += y, ++look.rim; });
    if (look.shine)
        look.shineY /= look.shine;
    if (look.rim)
        look.rimY /= look.rim;
    int left = box.x1, right = box.x0;
    screenshot::forEach(image, box, kArrowWhite,
                        [&](int x, int) { left = std::min(left, x), right = std::max(right, x); });
    auto columnHeight = [&](int x) {
        return screenshot::count(image, {x, box.y0, x + 1, box.y1}, kArrowWhite);
    };
    look.nearLeft = columnHeight(left + (right - left) * 3 / 10);
    look.nearRight = columnHeight(left + (right - left) * 3 / 4);
    return look;
}

TEST(ArrowFlow, TheMapsNextPageArrowPointsRightWithItsShineOnTop) {
    FlowRun game;
    game.frames = 570;
    game.args = {"--set", "saved_accept=1"};
    game.script = {"420 tap 683 384", "560 screenshot {dir}/map.png"};
    engine::Image image = screenshot::runAndRead(game, "map.png");
    ASSERT_FALSE(image.empty());
    const Box corner{1366 - 150, 0, 1366, 124}; // the 150 x 124 picture in the bottom-right corner
    Look forward = lookAt(image, corner);
    ASSERT_GT(forward.shine, 100);
    ASSERT_GT(forward.rim, 100);
    EXPECT_GT(forward.shineY, 124 * 3 / 4) << "the shine runs along the top";
    EXPECT_LT(forward.rimY, 124 / 4) << "the rim runs along the bottom";
    EXPECT_GT(forward.nearRight, forward.nearLeft + 10) << "the head is on the right";

    // The back arrow in the top-left corner is lit from the same side and points the other way.
    Look back = lookAt(image, {0, 768 - 124, 150, 768});
    EXPECT_GT(back.shineY, back.rimY);
    EXPECT_GT(back.nearLeft, back.nearRight + 10) << "its head is on the left";
}

} // namespace
