// One whole headless process of a pilot-flown level-32 run, as the harness and the soak run
// it: start-up, the run and exit, against the real time the same frames take in play.
// Usage: bench_headless_run [path/to/skyvane]
#include "ChildProcess.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    const std::string game = argc > 1 ? argv[1] : SKYVANE_BINARY;
    namespace fs = std::filesystem;
    const fs::path dir =
        fs::temp_directory_path() / ("skyvane-headless-run-" + std::to_string(::getpid()));
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // Level 32 ends well inside these frames whether the pilot wins or loses; the rest is
    // the end screens.
    constexpr int kFrames = 9000;
    constexpr int kSeeds = 5;
    constexpr int kRepeats = 3;
    const double playSeconds = kFrames / 60.0;
    std::vector<double> speeds;
    long peakKb = 0;
    for (int seed = 1; seed <= kSeeds; ++seed) {
        std::vector<double> seedSpeeds;
        for (int i = 0; i < kRepeats; ++i) {
            const fs::path data = dir / ("s" + std::to_string(seed) + "-" + std::to_string(i));
            fs::create_directories(data);
            bench::Child c =
                bench::runChild({game, "--headless", "--assets", SKYVANE_ASSET_DIR, "--data-dir",
                                 data.string(), "--level", "32", "--autopilot", "--seed",
                                 std::to_string(seed), "--frames", std::to_string(kFrames)});
            if (!c.ok) {
                std::printf("level 32 run failed (seed %d)\n", seed);
                fs::remove_all(dir);
                return 1;
            }
            seedSpeeds.push_back(playSeconds / (c.ms / 1000));
            peakKb = std::max(peakKb, c.maxRssKb);
        }
        std::printf("seed %d: median of %d processes %.0f x real time\n", seed, kRepeats,
                    bench::median(seedSpeeds));
        speeds.insert(speeds.end(), seedSpeeds.begin(), seedSpeeds.end());
    }
    fs::remove_all(dir);
    std::sort(speeds.begin(), speeds.end());
    std::printf("whole headless process, level 32 flown by the pilot, %d frames (%.0f s of play): "
                "median %.0f x "
                "real time (%.0f-%.0f x over %zu processes), peak resident %.1f MB; goal 500 x\n",
                kFrames, playSeconds, bench::median(speeds), speeds.front(), speeds.back(),
                speeds.size(), double(peakKb) / 1024);
    return 0;
}
