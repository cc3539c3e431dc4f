// One frame step of a run with a full block, a missile wave and an enemy wave on screen,
// with and without the pilot's planning.
#include "RunBenchmarkSetup.h"

#include "run/BlockType.h"
#include "run/ObstacleType.h"

#include <benchmark/benchmark.h>

namespace {

// Plays into level 32 until a block with several obstacles is on screen and both waves are
// out; the heroine's shield is renewed every frame so that she lasts.
void prepare(BenchRun& bench) {
    MainScene* run = bench.run();
    for (int i = 0; i < 600; ++i) {
        run->player->shieldOn = true;
        run->player->shieldStartMs = Player::GetMilliCount();
        bench.frame();
    }
    run->pendingMissiles = 4;
    run->pendingEnemies = 5;
    for (int i = 0;
         i < 1200 && !(run->currentBlock->obstacles.size() >= 3 && run->freeObstacles.size() >= 6);
         ++i) {
        run->player->shieldOn = true;
        run->player->shieldStartMs = Player::GetMilliCount();
        bench.frame();
    }
}

// state.range(0): 1 with the pilot planning, 0 without (the run's own step alone).
void OneFrameWithBlockAndWaves(benchmark::State& state) {
    BenchRun bench(32, 1, state.range(0) != 0);
    prepare(bench);
    MainScene* run = bench.run();
    size_t onScreen = 0;
    for (auto _ : state) {
        run->player->shieldOn = true;
        run->player->shieldStartMs = Player::GetMilliCount();
        if (run->pendingMissiles == 0 && run->freeObstacles.size() < 4)
            run->pendingMissiles = 4;
        if (run->pendingEnemies == 0 && run->freeObstacles.size() < 6)
            run->pendingEnemies = 5;
        bench.frame();
        onScreen += run->currentBlock->obstacles.size() + run->freeObstacles.size();
    }
    state.counters["obstacles"] = double(onScreen) / double(state.iterations());
}
BENCHMARK(OneFrameWithBlockAndWaves)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(3000);

} // namespace

BENCHMARK_MAIN();
