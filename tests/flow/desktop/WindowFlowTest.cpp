// The desktop window between sessions, played through the real program in a window on SDL's
// offscreen driver: its size is saved as the session ends and opens the next one; headless
// runs ignore it.
#include "FlowHarness.h"
#include "RunDump.h"

#include <gtest/gtest.h>

#include <string>

namespace {

double visibleWidth(const engine::JsonValue& dump) {
    const engine::JsonValue* visible = dump.find("visible");
    const engine::JsonValue* width = visible ? visible->find("width") : nullptr;
    return width ? width->asNumber(-1) : -1;
}

TEST(WindowFlow, AWindowedSessionSavesItsWindowAndTheNextOpensAtIt) {
    FlowRun first;
    first.windowed = true;
    first.frames = 10;
    first.args = {"--size", "1000x600"};
    ASSERT_EQ(first.run(), 0) << first.errors();
    auto saved = first.dump();
    EXPECT_EQ(savedInt(saved, "saved_window_width"), 1000);
    EXPECT_EQ(savedInt(saved, "saved_window_height"), 600);
    EXPECT_FALSE(savedBool(saved, "saved_window_fullscreen"));

    FlowRun next;
    next.windowed = true;
    next.frames = 10;
    next.args = {"--set", "saved_window_width=1000", "--set", "saved_window_height=600"};
    ASSERT_EQ(next.run(), 0) << next.errors();
    EXPECT_EQ(visibleWidth(next.dump()), visibleWidth(saved));

    FlowRun fresh;
    fresh.windowed = true;
    fresh.frames = 10;
    ASSERT_EQ(fresh.run(), 0) << fresh.errors();
    EXPECT_NE(visibleWidth(fresh.dump()), visibleWidth(saved)); // the default window is wider
}

// F11 covers the display and is saved at once; the window's own size is kept for its return.
// A second F11 brings it back.
TEST(WindowFlow, FElevenSwitchesFullScreenAndTheSaveRemembersItWithTheWindowSize) {
    FlowRun game;
    game.windowed = true;
    game.frames = 30;
    game.args = {"--size", "1000x600"};
    game.script = {"3 key f11", "8 dump {dir}/full.json", "13 key f11", "18 dump {dir}/back.json"};
    ASSERT_EQ(game.run(), 0) << game.errors();
    auto full = game.dump("full.json");
    EXPECT_TRUE(savedBool(full, "saved_window_fullscreen"));
    EXPECT_EQ(savedInt(full, "saved_window_width"), 1000);
    EXPECT_EQ(savedInt(full, "saved_window_height"), 600);
    auto back = game.dump("back.json");
    EXPECT_FALSE(savedBool(back, "saved_window_fullscreen"));
    EXPECT_NE(visibleWidth(back), visibleWidth(full)); // the display is not 1000 x 600
    EXPECT_EQ(savedInt(game.dump(), "saved_window_width"), 1000);
}

// Making the window's renderer can make the window again, which SDL reports as the window
// hidden and shown; that is not the player leaving, so a level started straight away plays.
TEST(WindowFlow, ALevelStartedWithTheWindowPlaysWithoutAPause) {
    FlowRun game;
    game.windowed = true;
    game.frames = 120;
    game.args = {"--level", "1"};
    ASSERT_EQ(game.run(), 0) << game.errors();
    const engine::JsonValue dump = game.dump();
    const engine::JsonValue& run = runOf(dump);
    ASSERT_TRUE(run.isObject());
    EXPECT_FALSE(flag(run, "paused"));
    EXPECT_GT(number(run, "distance"), 0);
}

TEST(WindowFlow, AHeadlessRunNeitherOpensAtNorWritesTheSavedWindow) {
    FlowRun plain;
    plain.frames = 10;
    ASSERT_EQ(plain.run(), 0) << plain.errors();
    EXPECT_EQ(savedInt(plain.dump(), "saved_window_width"), -1);

    FlowRun game;
    game.frames = 10;
    game.args = {"--set", "saved_window_width=1000", "--set", "saved_window_height=600"};
    ASSERT_EQ(game.run(), 0) << game.errors();
    EXPECT_EQ(visibleWidth(game.dump()), visibleWidth(plain.dump()));
}

} // namespace
