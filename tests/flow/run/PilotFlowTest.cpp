// The built-in pilot flies level 1 to its goal on most seeds, touching the screen like a
// player and nothing else.
#include "FlowHarness.h"

#include <gtest/gtest.h>

#include <string>

namespace {

bool flag(const engine::JsonValue& run, const char* name) {
    const engine::JsonValue* v = run.find(name);
    return v && v->asBool();
}

TEST(PilotFlow, FliesLevelOneToItsGoalOnNineSeedsOfTen) {
    int won = 0;
    std::string report;
    for (int seed = 1; seed <= 10; ++seed) {
        FlowRun game;
        game.frames = 5000;
        game.args = {"--level", "1", "--autopilot", "--seed", std::to_string(seed)};
        ASSERT_EQ(game.run(), 0) << game.errors();
        const engine::JsonValue dump = game.dump();
        const engine::JsonValue* run = dump.find("run");
        ASSERT_TRUE(run && run->isObject()) << "seed " << seed;
        const double metres = run->find("distance")->asNumber();
        const bool goal = flag(*run, "ended") && !flag(*run, "dead") && !flag(*run, "revived");
        won += goal ? 1 : 0;
        report += "seed " + std::to_string(seed) + ": " + std::to_string(int(metres)) + " m" +
                  (goal ? " goal\n" : " short\n");
        // A pilot never opens the pause dialog or freezes the run for good.
        EXPECT_FALSE(flag(*run, "paused"));
    }
    std::printf("%s", report.c_str());
    EXPECT_GE(won, 9) << report;
}

// A player's finger lifted while the pilot holds its own stops her rising; the pilot puts
// its finger down again instead of believing it still lifts her (she used to sit on the
// ground until the first obstacle there, some 400 m in).
TEST(PilotFlow, KeepsFlyingAfterAPlayersTapsDuringTheRun) {
    FlowRun game;
    game.frames = 1500;
    game.args = {"--level", "1", "--autopilot", "--seed", "1"};
    game.script = {"30 tap 600 300", "50 tap 600 300", "70 tap 600 300", "90 tap 600 300"};
    ASSERT_EQ(game.run(), 0) << game.errors();
    const engine::JsonValue dump = game.dump();
    const engine::JsonValue* run = dump.find("run");
    ASSERT_TRUE(run && run->isObject());
    EXPECT_FALSE(flag(*run, "dead")) << "died at " << run->find("distance")->asNumber() << " m";
}

// `--autopilot human` flies the same level otherwise than the pilot, the same way for the
// same seed, and the dump tells the blocks she met and what killed her.
TEST(PilotFlow, HumanLikePilotIsItsOwnFlierRepeatableBySeed) {
    auto fly = [](const std::vector<std::string>& pilot) {
        FlowRun game;
        game.frames = 900;
        game.args = {"--level", "2", "--seed", "3"};
        game.args.insert(game.args.end(), pilot.begin(), pilot.end());
        EXPECT_EQ(game.run(), 0) << game.errors();
        const engine::JsonValue dump = game.dump();
        const engine::JsonValue* run = dump.find("run");
        EXPECT_TRUE(run && run->isObject());
        return run ? *run : engine::JsonValue();
    };
    const engine::JsonValue human = fly({"--autopilot", "human"});
    const engine::JsonValue again = fly({"--autopilot", "human"});
    const engine::JsonValue perfect = fly({"--autopilot"});
    ASSERT_TRUE(human.isObject() && again.isObject() && perfect.isObject());
    EXPECT_EQ(human.find("y")->asNumber(), again.find("y")->asNumber());
    EXPECT_NE(human.find("y")->asNumber(), perfect.find("y")->asNumber());
    const engine::JsonValue* blocks = human.find("blocks");
    ASSERT_TRUE(blocks && blocks->isArray());
    EXPECT_GE(blocks->size(), 1u);
    const engine::JsonValue* deaths = human.find("deaths");
    ASSERT_TRUE(deaths && deaths->isArray());
    EXPECT_EQ(deaths->size(), flag(human, "dead") ? 1u : 0u);
}

} // namespace
