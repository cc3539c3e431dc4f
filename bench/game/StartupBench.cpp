// The real program, started as a player starts it but headless: how long from launch to its
// first frame, and how much resident memory a whole pilot-flown run of level 32 peaks at.
// Each figure is measured on child processes of this one (wall time from spawn to exit,
// peak resident set from wait4).
// Usage: bench_startup [path/to/skyvane]
#include "ChildProcess.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using bench::Child;
using bench::median;
using bench::runChild;

int main(int argc, char** argv) {
    const std::string game = argc > 1 ? argv[1] : SKYVANE_BINARY;
    const std::string assets = SKYVANE_ASSET_DIR;
    namespace fs = std::filesystem;
    const fs::path dir =
        fs::temp_directory_path() / ("skyvane-startup-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    {
        std::ofstream(dir / "first.txt") << "0 screenshot " << (dir / "first.png").string() << "\n";
        std::ofstream(dir / "last.txt")
            << "8999 screenshot " << (dir / "last.png").string() << "\n";
    }
    auto base = [&](const std::string& data) {
        return std::vector<std::string>{game, "--headless", "--assets", assets, "--data-dir", data};
    };
    constexpr double kFrameMs = 1000.0 / 60;
    constexpr int kLaunches = 15;

    // Start-up: a fresh data directory each time, as on a first launch; then the same again
    // with the first frame drawn on the software renderer and written out as a PNG.
    for (int drawn = 0; drawn < 2; ++drawn) {
        std::vector<double> times;
        long rss = 0;
        for (int i = 0; i < kLaunches; ++i) {
            const std::string data =
                (dir / ("start-" + std::to_string(drawn) + "-" + std::to_string(i))).string();
            std::vector<std::string> args = base(data);
            args.insert(args.end(), {"--frames", "1"});
            if (drawn)
                args.insert(args.end(), {"--script", (dir / "first.txt").string()});
            Child c = runChild(args);
            if (!c.ok) {
                std::printf("start-up run failed: %s\n", game.c_str());
                fs::remove_all(dir);
                return 1;
            }
            times.push_back(c.ms);
            rss = std::max(rss, c.maxRssKb);
        }
        const double ms = median(times);
        std::printf(
            "start-up to the first frame%s: median of %d launches %.1f ms = %.1f frames of 16.7 ms "
            "(peak resident %.1f MB)\n",
            drawn ? ", drawn and saved as PNG" : " (headless, not drawn)", kLaunches, ms,
            ms / kFrameMs, double(rss) / 1024);
    }

    // Peak resident memory of whole runs of level 32, without drawing and on the software
    // renderer (which holds every atlas as a surface).
    for (int drawn = 0; drawn < 2; ++drawn) {
        const std::string data = (dir / ("run-" + std::to_string(drawn))).string();
        std::vector<std::string> args = base(data);
        args.insert(args.end(),
                    {"--level", "32", "--autopilot", "--seed", "2", "--frames", "9000"});
        if (drawn)
            args.insert(args.end(), {"--script", (dir / "last.txt").string()});
        Child c = runChild(args);
        if (!c.ok) {
            std::printf("level 32 run failed\n");
            fs::remove_all(dir);
            return 1;
        }
        std::printf(
            "level 32 run, 9000 frames%s: peak resident %.1f MB (target under 200 MB), %.2f s\n",
            drawn ? " on the software renderer" : " without drawing", double(c.maxRssKb) / 1024,
            c.ms / 1000);
    }
    fs::remove_all(dir);
    return 0;
}
