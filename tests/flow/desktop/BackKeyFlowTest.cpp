// The desktop's keys played through the real program: Escape does what the back control of
// the top screen does, on every screen that has one.
#include "FlowHarness.h"
#include "MenuPaths.h"
#include "RunDump.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

// The menu is entered by frame 420 (see MenuPaths.h); a pushed screen has slid in 30 frames
// after the tap that opened it.
constexpr int kMenuReady = menupaths::kBarTap;
constexpr int kScreenUp = kMenuReady + 2 + menupaths::kSlideFrames;

struct PushedScreen {
    const char* name;
    std::string open; // the tap that opens it from the menu
    int opensAfter;   // frames from that tap to the screen (PLAY plays its loading first)
};

const PushedScreen kPushedScreens[] = {
    {"OptionsScene", std::string("tap ") + menupaths::kOptionsButton, 0},
    {"HelpScene", std::string("tap ") + menupaths::kHelpButton, 0},
    {"Achievements", "tap 706 60", 0},
    {"StoreScene", "tap 683 264", 0},
    {"LevelSelectionScene", "tap 683 384", 90},
};

TEST(BackKeyFlow, EscapeOnAScreenWithABackButtonReturnsToTheMenuBeneath) {
    for (const PushedScreen& screen : kPushedScreens) {
        SCOPED_TRACE(screen.name);
        FlowRun game;
        int up = kScreenUp + screen.opensAfter;
        game.frames = up + 40;
        game.args = {"--set", "saved_accept=1"};
        game.script = {at(kMenuReady, screen.open), at(up, "dump {dir}/up.json"),
                       at(up + 1, "key escape"), at(up + 10, "dump {dir}/back.json")};
        ASSERT_EQ(game.run(), 0) << game.errors();
        EXPECT_EQ(sceneNames(game.dump("up.json")), (Strings{"MenuScene", screen.name}));
        EXPECT_EQ(sceneNames(game.dump("back.json")), Strings{"MenuScene"});
    }
}

// The exit confirmation comes up as from the exit button; Escape again is its No. The game
// does not end on the key.
TEST(BackKeyFlow, EscapeOnTheMenuAsksBeforeLeavingAndEscapeAgainStays) {
    FlowRun game;
    game.frames = kMenuReady + 60;
    game.args = {"--set", "saved_accept=1"};
    game.script = {at(kMenuReady, "key escape"), at(kMenuReady + 10, "dump {dir}/asked.json"),
                   at(kMenuReady + 20, "key escape"),
                   at(kMenuReady + 30, "dump {dir}/stayed.json")};
    ASSERT_EQ(game.run(), 0) << game.errors();
    auto asked = game.dump("asked.json");
    EXPECT_TRUE(contains(labelTexts(asked), "Are you sure?"));
    auto stayed = game.dump("stayed.json");
    EXPECT_EQ(sceneNames(stayed), Strings{"MenuScene"});
    EXPECT_FALSE(contains(labelTexts(stayed), "Are you sure?"));
    EXPECT_EQ(frameOf(game.dump()), kMenuReady + 60);
}

// Only Accept closes the terms: Escape leaves them up and does not reach the menu beneath.
TEST(BackKeyFlow, EscapeDoesNotDismissTheTermsOrReachTheMenuBeneathThem) {
    FlowRun game;
    game.frames = kMenuReady + 30;
    game.script = {at(kMenuReady + 5, "key escape"), at(kMenuReady + 20, "dump {dir}/terms.json")};
    ASSERT_EQ(game.run(), 0) << game.errors();
    auto labels = labelTexts(game.dump("terms.json"));
    EXPECT_TRUE(contains(labels, "Accept"));
    EXPECT_FALSE(contains(labels, "Are you sure?"));
}

// In the store's purchase dialog Escape is its No; a second Escape leaves the store.
TEST(BackKeyFlow, EscapeClosesTheStoreDialogBeforeLeavingTheStore) {
    FlowRun game;
    const int box = kScreenUp + 30; // once the boxes have swung in
    game.frames = box + 80;
    game.args = {"--set", "saved_accept=1", "--set", "saved_coins=2500"};
    game.script = {
        at(kMenuReady, "tap 683 264"),          at(box, "tap 227 400"), // the top-left box
        at(box + 10, "dump {dir}/dialog.json"), at(box + 20, "key escape"),
        at(box + 30, "dump {dir}/closed.json"), at(box + 40, "key escape"),
        at(box + 60, "dump {dir}/left.json")};
    ASSERT_EQ(game.run(), 0) << game.errors();
    EXPECT_TRUE(contains(labelTexts(game.dump("dialog.json")), "Are you sure?"));
    auto closed = game.dump("closed.json");
    EXPECT_EQ(sceneNames(closed), (Strings{"MenuScene", "StoreScene"}));
    EXPECT_FALSE(contains(labelTexts(closed), "Are you sure?"));
    EXPECT_EQ(sceneNames(game.dump("left.json")), Strings{"MenuScene"});
    EXPECT_EQ(savedInt(game.dump(), "saved_coins"), 2500); // nothing bought
}

// In a run Escape is the pause button, and on the pause dialog it is Continue.
TEST(BackKeyFlow, EscapeInARunPausesItAndEscapeOnThePauseDialogContinues) {
    FlowRun game;
    game.frames = 200;
    game.args = {"--level", "1", "--set", "saved_shield=1"};
    game.script = {"60 key escape", "70 dump {dir}/paused.json", "100 key escape",
                   "110 dump {dir}/on.json"};
    ASSERT_EQ(game.run(), 0) << game.errors();
    auto paused = game.dump("paused.json");
    EXPECT_TRUE(flag(runOf(paused), "paused"));
    EXPECT_TRUE(contains(labelTexts(paused), "Continue"));
    auto on = game.dump("on.json");
    EXPECT_FALSE(flag(runOf(on), "paused"));
    EXPECT_GT(number(runOf(on), "distance"), number(runOf(paused), "distance"));
}

// Enter, like Space, is a finger held where no button sits: held for half a second she
// climbs (left alone she dives).
TEST(BackKeyFlow, EnterAndSpaceHeldMakeHerClimbLikeAFinger) {
    for (const char* key : {"space", "enter"}) {
        SCOPED_TRACE(key);
        FlowRun game;
        game.frames = 100;
        game.args = {"--level", "1", "--set", "saved_shield=1"};
        game.script = {"59 dump {dir}/before.json", "90 dump {dir}/held.json"};
        // Pressed again each frame as its release lands.
        for (int f = 60; f < 90; ++f)
            game.script.push_back(at(f, std::string("key ") + key));
        ASSERT_EQ(game.run(), 0) << game.errors();
        auto held = runOf(game.dump("held.json"));
        EXPECT_GT(number(held, "velocity"), 0);
        EXPECT_GT(number(held, "y"), number(runOf(game.dump("before.json")), "y") + 20);
    }
}

} // namespace
