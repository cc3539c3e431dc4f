// A run and the world around it, played through the real program: the app sent to the
// background in the middle of a flight, and an interstitial that turns up while she flies.
#include "FlowHarness.h"
#include "RunDump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

int shows(const engine::JsonValue& dump) {
    auto calls = hostCalls(dump);
    return int(std::count(calls.begin(), calls.end(), "showInterstitial"));
}

// The pause button in the top left corner; Continue 50 above the centre; the exit button in
// the bottom right corner.
const char* const kPause = "tap 30 740";
const char* const kContinue = "tap 683 434";
const char* const kExit = "tap 1350 20";

std::string at(int frame, const std::string& line) {
    return std::to_string(frame) + " " + line;
}

// Away for 20 s in the middle of a flight: back on the pause dialog, where she was, and
// Continue flies on.
TEST(RunLifecycleFlow, BackFromTheBackgroundTheRunWaitsOnItsPauseDialog) {
    FlowRun game;
    game.frames = 1400;
    game.args = {"--level", "1", "--set", "saved_shield=1"};
    game.script = {"60 dump {dir}/before.json", "61 background",
                   "70 dump {dir}/away.json",   "1260 foreground",
                   "1270 dump {dir}/back.json", at(1280, kContinue),
                   "1340 dump {dir}/on.json"};
    ASSERT_EQ(game.run(), 0) << game.errors();
    auto before = runOf(game.dump("before.json"));
    for (const char* name : {"away.json", "back.json"}) {
        SCOPED_TRACE(name);
        auto dump = game.dump(name);
        EXPECT_TRUE(flag(runOf(dump), "paused"));
        EXPECT_TRUE(contains(labelTexts(dump), "Continue"));
        EXPECT_NEAR(number(runOf(dump), "distance"), number(before, "distance"), 0.5);
    }
    auto on = runOf(game.dump("on.json"));
    EXPECT_FALSE(flag(on, "paused"));
    EXPECT_FALSE(flag(on, "dead"));
    EXPECT_GT(number(on, "distance"), number(before, "distance") + 15);
}

// The interstitial the pause dialog keeps ready goes stale while the run stays paused for
// five minutes; the next pause asks for a fresh one, which loads while she flies. It waits:
// no ad goes up over the run, and the exit to the menu shows it there, once.
TEST(RunLifecycleFlow, AnInterstitialThatLoadsDuringARunWaitsForTheMenu) {
    FlowRun game;
    const int stale = 10 + 60 * 305;
    game.frames = stale + 400;
    game.args = {"--level", "1", "--ads", "sim", "--set", "saved_shield=1"};
    game.script = {at(10, kPause), // asks for an interstitial, filled a second later
                   at(stale, kContinue),
                   at(stale + 10, kPause), // finds it stale: a fresh one is to be shown at once
                   at(stale + 20, kContinue),
                   at(stale + 120, "dump {dir}/flying.json"),
                   at(stale + 130, kPause),
                   at(stale + 140, "dump {dir}/paused.json"),
                   at(stale + 150, kExit),
                   at(stale + 160, "dump {dir}/menu.json")};
    ASSERT_EQ(game.run(), 0) << game.errors();
    for (const char* name : {"flying.json", "paused.json"}) {
        SCOPED_TRACE(name);
        auto dump = game.dump(name);
        EXPECT_EQ(sceneNames(dump).back(), "MainScene");
        EXPECT_FALSE(contains(labelTexts(dump), "Advertisement"));
        EXPECT_EQ(shows(dump), 0);
        EXPECT_EQ(hostCalls(dump),
                  (std::vector<std::string>{"requestInterstitial", "requestInterstitial"}));
    }
    EXPECT_FALSE(flag(runOf(game.dump("flying.json")), "paused"));
    auto menu = game.dump("menu.json");
    EXPECT_EQ(sceneNames(menu).back(), "MenuScene");
    EXPECT_TRUE(contains(labelTexts(menu), "Advertisement"));
    EXPECT_EQ(shows(menu), 1);
}

// The same wait at the end of a won level: the interstitial goes up over the results, and
// the app, sent to the background for it, stops counting there until the ad is closed.
TEST(RunLifecycleFlow, AnInterstitialOverTheResultsHoldsThemUntilItIsClosed) {
    FlowRun game;
    const int stale = 10 + 60 * 305;
    const int covered = stale + 3300; // the pilot has won about 2800 frames after the stale check
    game.frames = covered + 300;
    game.args = {"--level", "1", "--autopilot", "--ads", "sim"};
    game.script = {at(10, kPause),
                   at(stale, kContinue),
                   at(stale + 10, kPause),
                   at(stale + 20, kContinue),
                   at(stale + 1000, "dump {dir}/flying.json"),
                   at(covered, "dump {dir}/covered.json"),
                   at(covered + 100, "dump {dir}/later.json"),
                   at(covered + 110, "tap 1346 748"), // the ad's close control
                   at(covered + 290, "dump {dir}/closed.json")};
    ASSERT_EQ(game.run(), 0) << game.errors();
    EXPECT_EQ(shows(game.dump("flying.json")), 0);
    auto ad = game.dump("covered.json");
    EXPECT_EQ(sceneNames(ad), (std::vector<std::string>{"MainScene", "GameoverScene"}));
    EXPECT_TRUE(contains(labelTexts(ad), "Advertisement"));
    EXPECT_EQ(shows(ad), 1);
    // Level 1 is 1000 m long: the distance counter stops short of it under the ad.
    EXPECT_FALSE(contains(labelTexts(ad), "1000"));
    EXPECT_EQ(labelTexts(game.dump("later.json")), labelTexts(ad));
    auto closed = game.dump("closed.json");
    EXPECT_FALSE(contains(labelTexts(closed), "Advertisement"));
    EXPECT_TRUE(contains(labelTexts(closed), "1000"));
}

} // namespace
