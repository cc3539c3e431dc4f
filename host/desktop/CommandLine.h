#pragma once
// The command line of the desktop program.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

enum class AdsMode { Sim, Manual, Off };

struct CommandLine {
    bool headless = false;
    std::optional<uint64_t> frames;
    uint64_t seed = 1;
    std::string scriptFile;
    std::string dumpStatePath;
    std::string dataDir;   // empty: the XDG data directory
    std::string assetsDir; // empty: the build's asset directory
    int width = 1366, height = 768;
    bool sizeGiven = false; // --size was on the command line
    std::optional<int> language;
    double wallClock = 1767225600.0; // 2026-01-01 00:00:00 UTC
    std::optional<AdsMode> ads;      // default: sim windowed, manual headless
    std::string feedUrl;
    std::optional<int> level;
    bool autopilot = false;
    bool humanPilot = false; // `--autopilot human`: the human-like pilot
    std::vector<std::pair<std::string, std::string>> settings; // --set KEY=VALUE, in order
    std::string recordFile;
    int adFillPercent = 100; // desktop ad network: share of requests filled
    double adLatencySeconds = 1.0;
    bool noSave = false; // read the store, never write it
    bool help = false;

    AdsMode adsMode() const { return ads.value_or(headless ? AdsMode::Manual : AdsMode::Sim); }
};

// false with one message naming the offending option when the line is bad.
bool parseCommandLine(const std::vector<std::string>& args, CommandLine& out, std::string& error);
const char* commandLineUsage();
