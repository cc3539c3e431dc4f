#include "host/desktop/CommandLine.h"
#include "host/desktop/Script.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(CommandLine, ReadsEveryOption) {
    CommandLine c;
    std::string error;
    ASSERT_TRUE(parseCommandLine({"--headless", "--frames",         "10",       "--seed",
                                  "5",          "--size",           "1024x768", "--language",
                                  "12",         "--wall-clock",     "1000",     "--ads",
                                  "off",        "--level",          "3",        "--autopilot",
                                  "--set",      "saved_coins=2500", "--set",    "name=a=b"},
                                 c, error))
        << error;
    EXPECT_TRUE(c.headless);
    EXPECT_EQ(*c.frames, 10u);
    EXPECT_EQ(c.seed, 5u);
    EXPECT_EQ(c.width, 1024);
    EXPECT_EQ(*c.language, 12);
    EXPECT_EQ(c.wallClock, 1000.0);
    EXPECT_EQ(c.adsMode(), AdsMode::Off);
    EXPECT_EQ(*c.level, 3);
    EXPECT_TRUE(c.autopilot);
    ASSERT_EQ(c.settings.size(), 2u);
    EXPECT_EQ(c.settings[1].second, "a=b");
}

TEST(CommandLine, AutopilotTakesAnOptionalKindWithoutSwallowingTheNextOption) {
    struct Case {
        std::vector<std::string> args;
        bool human;
        int level;
    } cases[] = {
        {{"--autopilot"}, false, 0},
        {{"--autopilot", "--level", "3"}, false, 3},
        {{"--autopilot", "human"}, true, 0},
        {{"--autopilot", "human", "--level", "4"}, true, 4},
        {{"--level", "5", "--autopilot", "human"}, true, 5},
    };
    for (const auto& c : cases) {
        CommandLine line;
        std::string error;
        ASSERT_TRUE(parseCommandLine(c.args, line, error)) << error;
        EXPECT_TRUE(line.autopilot);
        EXPECT_EQ(line.humanPilot, c.human) << c.args.size();
        EXPECT_EQ(line.level.value_or(0), c.level);
    }
    CommandLine line;
    std::string error;
    EXPECT_FALSE(parseCommandLine({"--autopilot", "robot"}, line, error));
    EXPECT_NE(error.find("robot"), std::string::npos) << error;
}

TEST(CommandLine, DefaultsFollowTheMode) {
    CommandLine c;
    std::string error;
    ASSERT_TRUE(parseCommandLine({}, c, error));
    EXPECT_EQ(c.adsMode(), AdsMode::Sim);
    EXPECT_EQ(c.wallClock, 1767225600.0);
    c.headless = true;
    EXPECT_EQ(c.adsMode(), AdsMode::Manual);
}

TEST(CommandLine, RefusesValuesOutsideTheirRangeNamingTheOption) {
    struct Case {
        std::vector<std::string> args;
        const char* option;
    } cases[] = {
        {{"--wall-clock", "1e300"}, "--wall-clock"},
        {{"--wall-clock", "253402300800"}, "--wall-clock"}, // one second past 9999-12-31
        {{"--wall-clock", "-1"}, "--wall-clock"},
        {{"--wall-clock", "nan"}, "--wall-clock"},
        {{"--ad-latency", "1e300"}, "--ad-latency"},
        {{"--ad-fill", "101"}, "--ad-fill"},
        {{"--level", "33"}, "--level"},
        {{"--size", "0x768"}, "--size"},
        {{"--frames", "-5"}, "--frames"},
    };
    for (const auto& c : cases) {
        CommandLine line;
        std::string error;
        EXPECT_FALSE(parseCommandLine(c.args, line, error)) << c.args[1];
        EXPECT_NE(error.find(c.option), std::string::npos) << error;
    }
    CommandLine line;
    std::string error;
    EXPECT_TRUE(
        parseCommandLine({"--wall-clock", "253402300799", "--ad-latency", "86400"}, line, error))
        << error;
}

TEST(Script, TapsBecomeDownAndUpAndEventsSortByFrame) {
    std::vector<ScriptEvent> events;
    std::string error;
    ASSERT_TRUE(
        parseScript("20 dump a.json\n# comment\n10 tap 5 6  # trailing\n10 host videoMsg 1\n"
                    "11 host closeInterstitialCallBack\n",
                    events, error))
        << error;
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[0].kind, ScriptEvent::Kind::Down);
    EXPECT_EQ(events[1].kind, ScriptEvent::Kind::Host);
    EXPECT_EQ(events[2].frame, 11u);
    EXPECT_EQ(events[2].kind, ScriptEvent::Kind::Up);
    EXPECT_EQ(events[4].kind, ScriptEvent::Kind::Dump);
}

TEST(Script, AKeyIsPressedAndReleasedOnTheNextFrame) {
    std::vector<ScriptEvent> events;
    std::string error;
    ASSERT_TRUE(parseScript("7 key enter\n8 key escape\n", events, error)) << error;
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].kind, ScriptEvent::Kind::KeyDown);
    // The release of Enter comes before Escape's press on frame 8: lines keep their order.
    EXPECT_EQ(events[1].kind, ScriptEvent::Kind::KeyUp);
    EXPECT_EQ(events[1].frame, 8u);
    EXPECT_EQ(events[1].argument, events[0].argument);
    EXPECT_EQ(events[2].kind, ScriptEvent::Kind::KeyDown);
    EXPECT_NE(events[2].argument, events[0].argument);
    EXPECT_EQ(events[3].frame, 9u);
}

// Every name of the key and pad lines parses, each to a code of its own within its line.
TEST(Script, EveryKeyAndPadButtonNameIsPressedAndReleasedOnTheNextFrame) {
    struct Line {
        const char* command;
        std::vector<const char*> names;
        ScriptEvent::Kind down, up;
    };
    const Line lines[] = {
        {"key",
         {"escape", "space", "enter", "f11", "up", "down", "left", "right", "tab"},
         ScriptEvent::Kind::KeyDown,
         ScriptEvent::Kind::KeyUp},
        {"pad",
         {"a", "b", "back", "start", "up", "down", "left", "right"},
         ScriptEvent::Kind::PadDown,
         ScriptEvent::Kind::PadUp},
    };
    for (const Line& line : lines) {
        std::set<int> codes;
        for (const char* name : line.names) {
            SCOPED_TRACE(std::string(line.command) + " " + name);
            std::vector<ScriptEvent> events;
            std::string error;
            ASSERT_TRUE(parseScript(std::string("4 ") + line.command + " " + name, events, error))
                << error;
            ASSERT_EQ(events.size(), 2u);
            EXPECT_EQ(events[0].kind, line.down);
            EXPECT_EQ(events[1].kind, line.up);
            EXPECT_EQ(events[1].frame, 5u);
            EXPECT_EQ(events[1].argument, events[0].argument);
            codes.insert(events[0].argument);
        }
        EXPECT_EQ(codes.size(), line.names.size());
    }
}

} // namespace
