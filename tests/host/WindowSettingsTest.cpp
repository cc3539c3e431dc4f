#include "host/desktop/WindowSettings.h"

#include <gtest/gtest.h>

namespace {

using window_settings::WindowState;

TEST(WindowSettings, TheSavedWindowOpensUnlessSizeIsGivenOrTheSavedSizeIsOutOfBounds) {
    const WindowState fallback{1366, 768, false};
    struct Case {
        const char* why;
        bool sizeGiven;
        WindowState saved, expected;
    };
    const Case cases[] = {
        {"never saved", false, {0, 0, false}, {1366, 768, false}},
        {"saved", false, {1000, 600, true}, {1000, 600, true}},
        {"--size wins over the saved size, not over full screen",
         true,
         {1000, 600, true},
         {1366, 768, true}},
        {"too narrow", false, {100, 600, false}, {1366, 768, false}},
        {"too low", false, {1000, 100, false}, {1366, 768, false}},
        {"too large", false, {20000, 600, false}, {1366, 768, false}},
        {"negative", false, {-1000, 600, true}, {1366, 768, true}},
        {"smallest",
         false,
         {window_settings::kMinWidth, window_settings::kMinHeight, false},
         {window_settings::kMinWidth, window_settings::kMinHeight, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        WindowState chosen = window_settings::choose(c.sizeGiven, fallback, c.saved);
        EXPECT_EQ(chosen.width, c.expected.width);
        EXPECT_EQ(chosen.height, c.expected.height);
        EXPECT_EQ(chosen.fullscreen, c.expected.fullscreen);
    }
}

} // namespace
