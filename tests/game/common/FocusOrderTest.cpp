// Where arrows and Tab take focus among buttons, by their places alone.
#include "common/FocusOrder.h"

#include <gtest/gtest.h>

namespace {

using engine::Rect;
using focus_order::Direction;

// A menu as the game lays one out: a wide button over another, and a bar of round buttons
// below, the bar's middle a little lower than its neighbours.
const std::vector<Rect> kMenu = {
    Rect(660, 60, 110, 110),  // 0: bar, left
    Rect(523, 324, 320, 120), // 1: PLAY
    Rect(840, 50, 110, 110),  // 2: bar, middle, lower
    Rect(523, 204, 320, 120), // 3: SHOP
    Rect(1020, 60, 110, 110), // 4: bar, right
};

TEST(FocusOrder, ButtonsAreReadInRowsFromTheTopAndLeftToRightWithinARow) {
    EXPECT_EQ(focus_order::readingOrder(kMenu), (std::vector<size_t>{1, 3, 0, 2, 4}));
    EXPECT_TRUE(focus_order::readingOrder({}).empty());
}

TEST(FocusOrder, AnArrowGoesToTheNearestButtonThatWayPreferringOneInLine) {
    struct Case {
        size_t from;
        Direction direction;
        std::optional<size_t> to;
    };
    const Case cases[] = {
        {1, Direction::Down, 3}, // PLAY to SHOP, straight below
        {3, Direction::Down, 0}, // SHOP to the bar button most in line
        {3, Direction::Up, 1},
        {0, Direction::Right, 2},
        {2, Direction::Right, 4},
        {4, Direction::Left, 2},
        {1, Direction::Up, std::nullopt}, // nothing above: focus stays
        {0, Direction::Left, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.from << " way " << int(c.direction));
        EXPECT_EQ(focus_order::nearest(kMenu, c.from, c.direction), c.to);
    }
}

// A button beside, a little closer but far off the line, loses to one straight ahead.
TEST(FocusOrder, AButtonInLineBeatsACloserOneFarAside) {
    const std::vector<Rect> boxes = {Rect(0, 0, 10, 10), Rect(0, 200, 10, 10),
                                     Rect(150, 60, 10, 10)};
    EXPECT_EQ(focus_order::nearest(boxes, 0, Direction::Up), 1u);
}

} // namespace
