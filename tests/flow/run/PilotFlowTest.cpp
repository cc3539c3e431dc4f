// The built-in pilot flies levels to their goal, through the missile waves, touching the
// screen like a player and nothing else.
#include "FlowHarness.h"
#include "RunDump.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// How often a dump says a sound was played (0 when never).
int played(const engine::JsonValue& dump, const char* sound) {
    const engine::JsonValue* sounds = dump.find("sounds");
    const engine::JsonValue* count = sounds ? sounds->find(sound) : nullptr;
    return count ? int(count->asNumber()) : 0;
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

// Level 24 is long (5,000 m, some 140 s): a missile wave every 20 s, each missile aiming at
// her height. The pilot reads every warning, keeps off the lane and reaches the goal without
// a missile or an enemy touching her.
TEST(PilotFlow, WinsALongLevelThroughItsMissileWavesUntouched) {
    constexpr int kSeeds = 3;
    std::vector<std::unique_ptr<FlowRun>> games;
    std::vector<pid_t> started;
    for (int seed = 1; seed <= kSeeds; ++seed) {
        auto game = std::make_unique<FlowRun>();
        game->frames = 12000;
        game->args = {"--level", "24", "--autopilot", "--seed", std::to_string(seed)};
        started.push_back(game->start());
        games.push_back(std::move(game));
    }
    for (int i = 0; i < kSeeds; ++i) {
        const std::string seed = "seed " + std::to_string(i + 1);
        ASSERT_EQ(games[size_t(i)]->finish(started[size_t(i)]), 0)
            << seed << games[size_t(i)]->errors();
        const engine::JsonValue dump = games[size_t(i)]->dump();
        const engine::JsonValue& run = runOf(dump);
        EXPECT_TRUE(flag(run, "ended") && !flag(run, "dead") && !flag(run, "revived"))
            << seed << ": short of the goal at " << number(run, "distance") << " m";
        EXPECT_GE(played(dump, "missile_launch.ogg"), 5) << seed << ": too few missiles came";
        EXPECT_EQ(played(dump, "rocket_explode_1.ogg"), 0) << seed << ": a missile hit her";
        EXPECT_EQ(played(dump, "fruit_splat_4.ogg"), 0) << seed << ": an enemy splatted on her";
    }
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
