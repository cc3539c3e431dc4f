// The run reads "block.txt" and builds its sprite library before the first frame of every
// run; these figures show what that costs (target: well under 5 ms for both together).
#include "engine/system/FileUtils.h"
#include "run/BlockReader.h"
#include "run/OrvikSprite.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

void useAssets() {
    engine::FileUtils::getInstance().setSearchPaths({std::string(SKYVANE_ASSET_DIR) + "/"});
}

// What the run's set-up does: read the file, parse it, group the frames into animations.
void ReadBlockFileAndBuildLibrary(benchmark::State& state) {
    useAssets();
    size_t blocks = 0, animations = 0;
    for (auto _ : state) {
        BlockReader reader;
        reader.Init("block.txt");
        SpriteLibrary library = buildSpriteLibrary(reader.spriteFrames);
        blocks = reader.blocks.size();
        animations = library.size();
        benchmark::DoNotOptimize(library.data());
    }
    state.counters["blocks"] = static_cast<double>(blocks);
    state.counters["animations"] = static_cast<double>(animations);
}
BENCHMARK(ReadBlockFileAndBuildLibrary)->Unit(benchmark::kMicrosecond);

void ParseOnly(benchmark::State& state) {
    useAssets();
    const std::string text =
        engine::FileUtils::getInstance().getStringFromFile("block.txt").value_or("");
    for (auto _ : state) {
        BlockReader reader;
        reader.Parse(text);
        benchmark::DoNotOptimize(reader.blocks.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(ParseOnly)->Unit(benchmark::kMicrosecond);

void BuildLibraryOnly(benchmark::State& state) {
    useAssets();
    BlockReader reader;
    reader.Init("block.txt");
    for (auto _ : state) {
        SpriteLibrary library = buildSpriteLibrary(reader.spriteFrames);
        benchmark::DoNotOptimize(library.data());
    }
    state.counters["frames"] = static_cast<double>(reader.spriteFrames.size());
}
BENCHMARK(BuildLibraryOnly)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
