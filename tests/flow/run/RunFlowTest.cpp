// `--level N` runs: the heroine under the finger, the distance at the scroll speed and the
// level's goal at its length cut to whole tiles.
#include "FlowHarness.h"
#include "RunDump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

std::string dumpName(int frame) {
    char name[32];
    std::snprintf(name, sizeof name, "d%d.json", frame);
    return name;
}

TEST(RunFlow, HoldingKeepsHerAtTheTopAndReleasingRestsHerAtTheBottom) {
    FlowRun game;
    game.frames = 460;
    game.args = {"--level", "1", "--set", "saved_shield=1"}; // 30 s of shield: nothing can stop her
    game.script = {"30 down 600 300", "200 dump {dir}/held.json", "260 dump {dir}/still.json",
                   "261 up 600 300", "450 dump {dir}/rest.json"};
    ASSERT_EQ(game.run(), 0) << game.errors();
    // Amrel's picture is 160 points high: the top rest is 768 - 80, the bottom 80.
    for (const char* name : {"held.json", "still.json"}) {
        SCOPED_TRACE(name);
        auto run = runOf(game.dump(name));
        EXPECT_DOUBLE_EQ(number(run, "y"), 688);
        EXPECT_DOUBLE_EQ(number(run, "velocity"), 0);
        EXPECT_FALSE(flag(run, "dead"));
    }
    auto rest = runOf(game.dump("rest.json"));
    EXPECT_DOUBLE_EQ(number(rest, "y"), 80);
    EXPECT_DOUBLE_EQ(number(rest, "velocity"), 0);
    EXPECT_EQ(game.dump("rest.json").find("sounds")->find("flap.ogg")->asNumber(), 1);
}

TEST(RunFlow, WithToggleFlightATapLiftsHerAndTheNextTapRestsHer) {
    FlowRun game;
    game.frames = 460;
    game.args = {"--level", "1", "--set", "saved_shield=1", "--set", "saved_toggle_flight=true"};
    game.script = {"30 tap 600 300", "200 dump {dir}/lifted.json", "261 tap 600 300",
                   "450 dump {dir}/rest.json"};
    ASSERT_EQ(game.run(), 0) << game.errors();
    auto lifted = runOf(game.dump("lifted.json"));
    EXPECT_DOUBLE_EQ(number(lifted, "y"), 688);
    EXPECT_FALSE(flag(lifted, "dead"));
    EXPECT_DOUBLE_EQ(number(runOf(game.dump("rest.json")), "y"), 80);
}

TEST(RunFlow, DistanceGrowsAtTheScrollSpeed) {
    FlowRun game;
    game.frames = 130;
    game.args = {"--level", "1", "--set", "saved_shield=1"};
    game.script = {"0 dump {dir}/f0.json", "60 dump {dir}/f60.json", "120 dump {dir}/f120.json"};
    ASSERT_EQ(game.run(), 0) << game.errors();
    auto f0 = game.dump("f0.json");
    EXPECT_EQ(sceneNames(f0), std::vector<std::string>{"MainScene"});
    auto a = runOf(game.dump("f60.json")), b = runOf(game.dump("f120.json"));
    // Level 1 starts at 1000 parallax points per second, 50 points to the metre, and speeds
    // up only after 50 m.
    EXPECT_EQ(number(a, "speed"), -1000);
    EXPECT_EQ(number(b, "speed"), -1000);
    EXPECT_NEAR(number(b, "distance") - number(a, "distance"), 20.0, 1e-3);
    EXPECT_NEAR(number(a, "distance"), 61 * 1000.0 / 60 / 50, 1e-2);
    EXPECT_FALSE(flag(b, "paused"));
    EXPECT_FALSE(flag(b, "ended"));
    // The HUD counts whole metres.
    bool shown = false;
    for (const std::string& text : labelTexts(game.dump("f120.json")))
        shown =
            shown || text == std::to_string(int(number(b, "distance") - 1000.0 / 60 / 50)) + " m";
    EXPECT_TRUE(shown);
}

TEST(RunFlow, TheSlowerGameFliesEightTenthsOfTheDistanceEachSecond) {
    auto metresInASecond = [](bool slow) {
        FlowRun game;
        game.frames = 130;
        game.args = {"--level", "1",
                     "--set",   "saved_shield=1",
                     "--set",   std::string("saved_slow_game=") + (slow ? "true" : "false")};
        game.script = {"60 dump {dir}/a.json", "120 dump {dir}/b.json"};
        EXPECT_EQ(game.run(), 0) << game.errors();
        return number(runOf(game.dump("b.json")), "distance") -
               number(runOf(game.dump("a.json")), "distance");
    };
    double full = metresInASecond(false), slowed = metresInASecond(true);
    EXPECT_NEAR(full, 20.0, 1e-3);
    EXPECT_NEAR(slowed, 0.8 * full, 1e-4);
}

TEST(RunFlow, LevelGoalIsDetectedAtTheFirstRecycleBeyondItsLength) {
    FlowRun game;
    game.frames = 3100;
    game.args = {"--level",         "1",     "--autopilot",     "--set",
                 "saved_mystery=1", "--set", "saved_powerups=3"};
    for (int f = 2500; f <= 3000; f += 5) {
        char line[64];
        std::snprintf(line, sizeof line, "%d dump {dir}/%s", f, dumpName(f).c_str());
        game.script.push_back(line);
    }
    ASSERT_EQ(game.run(), 0) << game.errors();
    double detectedAt = -1;
    for (int f = 2500; f <= 3000 && detectedAt < 0; f += 5) {
        auto dump = game.dump(dumpName(f));
        if (music(dump) == "win-POL-new-way-short.mp3")
            detectedAt = number(runOf(dump), "distance");
    }
    ASSERT_GT(detectedAt, 0) << "the level end never fired";
    // 1000 m cut to whole 1024-point tiles is 983 m; the goal is checked when a tile is
    // recycled, every (1024 - 2) / 0.4 / 50 = 51.1 m.
    EXPECT_GT(detectedAt, 983);
    EXPECT_LE(detectedAt, 983 + 51.1);
    auto final = game.dump();
    EXPECT_TRUE(flag(runOf(final), "ended"));
}

TEST(RunFlow, PauseDialogContinuesAndLeavesForTheMenu) {
    FlowRun game;
    game.frames = 140;
    game.args = {"--level", "1", "--set", "saved_shield=1"};
    // The pause button in the top left corner; Continue at the middle, 50 above the centre;
    // the exit button in the bottom right corner.
    game.script = {"60 tap 30 740",  "70 dump {dir}/paused.json",   "80 dump {dir}/later.json",
                   "90 tap 683 434", "100 dump {dir}/resumed.json", "110 tap 30 740",
                   "120 tap 1350 20"};
    ASSERT_EQ(game.run(), 0) << game.errors();
    auto paused = game.dump("paused.json");
    EXPECT_TRUE(flag(runOf(paused), "paused"));
    auto labels = labelTexts(paused);
    EXPECT_NE(std::find(labels.begin(), labels.end(), "Continue"), labels.end());
    EXPECT_EQ(number(runOf(game.dump("later.json")), "distance"),
              number(runOf(paused), "distance"));
    auto resumed = game.dump("resumed.json");
    EXPECT_FALSE(flag(runOf(resumed), "paused"));
    EXPECT_GT(number(runOf(resumed), "distance"), number(runOf(paused), "distance"));
    auto left = game.dump();
    EXPECT_EQ(sceneNames(left), std::vector<std::string>{"MenuScene"});
    EXPECT_TRUE(runOf(left).isNull());
    EXPECT_EQ(music(left), "city-POL-hello-sunshine-short.mp3");
    // The dialog asks for an interstitial at once, so that one is ready if the player leaves.
    EXPECT_EQ(hostCalls(paused), std::vector<std::string>{"requestInterstitial"});
}

} // namespace
