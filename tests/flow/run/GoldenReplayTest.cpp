// Level-32 runs flown by the pilots with fixed seeds and wall clock are the same runs every
// time: their state every few seconds, reduced to the run's own fields, equals the stored
// replay. Any change of a motion rule, a timing or the pilot's flight shows here at once.
// A deliberate change is blessed by writing the stored replay again:
//   SKYVANE_BLESS=1 ctest --preset release -R GoldenReplay
#include "FlowHarness.h"
#include "RunDump.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kLevel = 32;
constexpr int kFrames = 9000; // the level's end with room for the results screen
constexpr int kEvery = 300;   // a state every five seconds of play
const char* const kWallClock = "1700000000";
const std::string kStored = SKYVANE_FIXTURE_DIR "/replay/level32.txt";

struct Flight {
    const char* pilot; // "" for the pilot, "human" for the human-like one
    int seed;
};
// Both pilots over five seeds: a change in one prediction of the pilot shows in some of them.
constexpr Flight kFlights[] = {{"", 1},      {"", 2},      {"", 3},      {"", 4},
                               {"", 5},      {"human", 1}, {"human", 2}, {"human", 3},
                               {"human", 4}, {"human", 5}};

// One line of the run's fields in a dump: where she is, what she carries, what she met.
std::string reduce(int frame, const engine::JsonValue& dump) {
    const engine::JsonValue& run = runOf(dump);
    char line[256];
    if (!run.isObject()) {
        std::snprintf(line, sizeof line, "%5d no run", frame);
        return line;
    }
    std::snprintf(line, sizeof line,
                  "%5d distance %.2f y %.2f velocity %.3f speed %d gems %d blobs %d/%d "
                  "enemies %d bonuses %d%s%s%s",
                  frame, number(run, "distance"), number(run, "y"), number(run, "velocity"),
                  int(number(run, "speed")), int(number(run, "gems")), int(number(run, "flyBlobs")),
                  int(number(run, "downBlobs")), int(number(run, "enemiesPassed")),
                  int(number(run, "bonusesCollected")), flag(run, "dead") ? " dead" : "",
                  flag(run, "revived") ? " revived" : "", flag(run, "ended") ? " ended" : "");
    std::string out = line;
    if (const engine::JsonValue* blocks = run.find("blocks"); blocks && blocks->isArray()) {
        out += " blocks";
        for (const engine::JsonValue& block : blocks->items())
            out += " " + std::to_string(int(block.asNumber()));
    }
    if (const engine::JsonValue* deaths = run.find("deaths"); deaths && deaths->isArray())
        out += " deaths " + std::to_string(deaths->size());
    return out;
}

std::vector<std::string> readLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#')
            lines.push_back(line);
    return lines;
}

std::string title(const Flight& flight) {
    return std::string("== level ") + std::to_string(kLevel) + " seed " +
           std::to_string(flight.seed) + (*flight.pilot ? " human-like pilot" : " pilot");
}

TEST(GoldenReplay, PilotRunsOfLevel32WithFixedSeedsRepeatTheStoredReplay) {
    std::vector<std::unique_ptr<FlowRun>> games;
    std::vector<pid_t> started;
    for (const Flight& flight : kFlights) {
        auto game = std::make_unique<FlowRun>();
        game->frames = kFrames;
        game->args = {"--level",      std::to_string(kLevel),
                      "--seed",       std::to_string(flight.seed),
                      "--wall-clock", kWallClock,
                      "--autopilot"};
        if (*flight.pilot)
            game->args.push_back(flight.pilot);
        for (int f = kEvery; f < kFrames; f += kEvery)
            game->script.push_back(std::to_string(f) + " dump {dir}/replay-" + std::to_string(f) +
                                   ".json");
        started.push_back(game->start());
        games.push_back(std::move(game));
    }
    std::vector<std::string> replay;
    for (size_t i = 0; i < games.size(); ++i) {
        ASSERT_EQ(games[i]->finish(started[i]), 0) << title(kFlights[i]) << games[i]->errors();
        replay.push_back(title(kFlights[i]));
        for (int f = kEvery; f < kFrames; f += kEvery)
            replay.push_back(reduce(f, games[i]->dump("replay-" + std::to_string(f) + ".json")));
        replay.push_back(reduce(kFrames, games[i]->dump()));
    }

    if (std::getenv("SKYVANE_BLESS")) {
        std::ofstream out(kStored);
        out << "# Pilot runs of level " << kLevel << ": the run's state every " << kEvery
            << " frames (tests/flow/run/GoldenReplayTest.cpp)\n";
        for (const std::string& line : replay)
            out << line << "\n";
        ASSERT_TRUE(out.good()) << "could not write " << kStored;
        std::printf("blessed %s\n", kStored.c_str());
        return;
    }
    const std::vector<std::string> stored = readLines(kStored);
    ASSERT_FALSE(stored.empty()) << "no stored replay at " << kStored
                                 << "; write it with SKYVANE_BLESS=1";
    // The first line that differs tells which run left the stored one, and when.
    for (size_t i = 0; i < replay.size() && i < stored.size(); ++i)
        ASSERT_EQ(replay[i], stored[i]) << "the run left the stored replay by this state";
    EXPECT_EQ(replay.size(), stored.size());
}

} // namespace
