/*
 * Plays the program's first seconds and its command line through FlowRun. A test sets frames,
 * script and arguments, calls run(), and only then reads the dumps, errors or recorded file, since
 * the run is what leaves them. Timed script lines start with the frame they act on, so the checks
 * turn on frame numbers.
 */
#include "FlowHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace {

TEST(StartupFlow, LogoSceneGivesWayAfterThreeAndAHalfSecondsAndAdsAreCached) {
    FlowRun game;
    game.frames = 300;
    // At 60 frames a second 3.5 s is frame 210, so the dumps at 200 and 215 stand on either side
    // of the change.
    game.script = {"190 dump {dir}/f190.json", "200 dump {dir}/f200.json",
                   "215 dump {dir}/f215.json"};
    ASSERT_EQ(game.run(), 0) << game.errors();
    auto f200 = game.dump("f200.json");
    EXPECT_EQ(sceneNames(f200), std::vector<std::string>{"LogoScene"});
    EXPECT_TRUE(hostCalls(f200).empty());
    EXPECT_TRUE(contains(labelTexts(game.dump("f190.json")), "Loading..."));
    auto f215 = game.dump("f215.json");
    EXPECT_FALSE(contains(sceneNames(f215), "LogoScene"));
    EXPECT_EQ(sceneNames(f215).size(), 1u);
    auto calls = hostCalls(f215);
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[0], "requestInterstitial");
    EXPECT_EQ(calls[1], "requestOffers");
    EXPECT_EQ(music(game.dump()), "city-POL-hello-sunshine-short.mp3");
}

TEST(StartupFlow, BackgroundPausesTheLogoSequence) {
    FlowRun game;
    game.frames = 600;
    // The 300 frames in the background, 100 to 400, do not count: the logo that would go at 210
    // goes at 510, between the two dumps.
    game.script = {"100 background", "400 foreground", "500 dump {dir}/f500.json",
                   "515 dump {dir}/f515.json"};
    ASSERT_EQ(game.run(), 0) << game.errors();
    EXPECT_EQ(sceneNames(game.dump("f500.json")), std::vector<std::string>{"LogoScene"});
    EXPECT_FALSE(contains(sceneNames(game.dump("f515.json")), "LogoScene"));
}

TEST(StartupFlow, RecordedTouchesReplayToTheSameDump) {
    FlowRun played;
    played.frames = 260;
    played.script = {"30 tap 500 400", "240 down 100 100", "241 move 120 130", "245 up 120 130"};
    played.args = {"--record", "{dir}/recorded.txt"};
    ASSERT_EQ(played.run(), 0) << played.errors();

    FlowRun replayed;
    // The same length as the recorded run, since the dumps compared below are those of the end.
    replayed.frames = 260;
    std::ifstream recorded(played.path("recorded.txt"));
    for (std::string line; std::getline(recorded, line);)
        replayed.script.push_back(line);
    // The tap counts as two touches, down and up; the down, move and up after it make five.
    ASSERT_EQ(replayed.script.size(), 6u); // comment line + five touches
    ASSERT_EQ(replayed.run(), 0) << replayed.errors();
    EXPECT_EQ(played.dump().dump(), replayed.dump().dump());
}

TEST(StartupFlow, BadCommandLinesAndScriptsExitWithStatusTwo) {
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> script;
        std::string message;
    };
    const Case cases[] = {
        {{"--bogus"}, {}, "unknown option: --bogus"},
        {{"--frames", "ten"}, {}, "--frames"},
        {{"--ads", "always"}, {}, "--ads"},
        {{}, {"10 tap 1"}, "line 1"},
        {{}, {"# fine", "x down 1 2"}, "line 2"},
        {{}, {"5 host videoMsg"}, "line 1"},
        {{}, {"5 jump"}, "unknown command"},
        {{}, {"5 key f5"}, "key needs one of escape, space, enter, f11"},
        {{}, {"5 key escape space"}, "line 1"},
        {{}, {"5 pad x"}, "pad needs one of a, b, back, start, up, down, left, right"},
    };
    for (const auto& c : cases) {
        FlowRun game;
        game.frames = 5;
        game.args = c.args;
        game.script = c.script;
        EXPECT_EQ(game.run(), 2) << c.message;
        EXPECT_NE(game.errors().find(c.message), std::string::npos) << game.errors();
    }
}

} // namespace
