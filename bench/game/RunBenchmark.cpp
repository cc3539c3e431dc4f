// A whole run of level 32, headless, flown by the pilot, with no drawing: how many frames
// it steps per second of this machine, against the 60 a second of real play.
#include "RunBenchmarkSetup.h"

#include <chrono>
#include <cstdio>

int main() {
    int runs = 0, won = 0;
    long frames = 0;
    double seconds = 0;
    for (uint64_t seed = 1; seed <= 5; ++seed) {
        BenchRun bench(32, seed);
        if (!bench.run()) {
            std::printf("no run scene\n");
            return 1;
        }
        const auto start = std::chrono::steady_clock::now();
        long n = 0;
        while (!bench.over() && n < 60 * 60 * 10) {
            bench.frame();
            ++n;
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        frames += n;
        ++runs;
        const bool goal = bench.run()->player && !bench.run()->player->dead;
        won += goal ? 1 : 0;
        std::printf("seed %llu: %ld frames, %.0f m, %s\n", static_cast<unsigned long long>(seed), n,
                    -bench.run()->distance, goal ? "goal" : "lost");
    }
    const double fps = double(frames) / seconds;
    std::printf("level 32, %d runs (%d to the goal): %ld frames in %.2f s = %.0f frames/s = %.0f x "
                "real time\n",
                runs, won, frames, seconds, fps, fps / 60.0);
    return 0;
}
