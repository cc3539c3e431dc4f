// What the asset build's packing costs: every atlas of the asset dir packed again from its
// frames' sizes as the generators pack them (with padding, edge to edge when only that fits).
// Prints each atlas's texture, its bytes and the best of several packings.
//   bench_atlas_packing [<asset dir>]
#include "AtlasPacker.hpp"
#include "AtlasPlist.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using namespace assetgen;

namespace {

constexpr int kRepeats = 5;

// Tries the padded packing first and goes edge to edge only if that fails; empty when neither
// fits. An atlas that needs the second try is timed with both.
std::optional<PackResult> packAsTheBuildDoes(const std::vector<NamedImage>& frames) {
    if (auto packed = packFrames(frames, kFramePadding))
        return packed;
    return packFrames(frames, 0);
}

} // namespace

int main(int argc, char** argv) {
    const fs::path dir = argc > 1 ? argv[1] : SKYVANE_ASSET_DIR;
    std::vector<fs::path> plists;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().extension() == ".plist")
            plists.push_back(entry.path());
    // Directory iteration has no fixed order; sorting keeps the printed rows comparable between
    // runs.
    std::sort(plists.begin(), plists.end());
    double totalMs = 0;
    long long totalBytes = 0;
    for (const fs::path& path : plists) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        std::string error;
        auto atlas = parseAtlasPlist(text.str(), error);
        // The first atlas that cannot be parsed, or packed further down, ends the program with
        // status 1 and no totals.
        if (!atlas) {
            std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
            return 1;
        }
        std::vector<NamedImage> frames;
        // Blank images of the listed sizes stand in for the pictures, and they are made before the
        // clock starts, so only packing is timed.
        for (const AtlasFrame& f : atlas->frames)
            frames.push_back({f.name, Image(f.width, f.height)});
        // Larger than a real timing, so the first repeat replaces it. The minimum is kept because
        // other load on the machine can only lengthen a repeat.
        double bestMs = 1e30;
        std::optional<PackResult> packed;
        for (int i = 0; i < kRepeats; ++i) {
            auto start = std::chrono::steady_clock::now();
            packed = packAsTheBuildDoes(frames);
            std::chrono::duration<double, std::milli> took =
                std::chrono::steady_clock::now() - start;
            bestMs = std::min(bestMs, took.count());
        }
        if (!packed) {
            std::fprintf(stderr, "%s: its frames do not fit\n", path.c_str());
            return 1;
        }
        // Four bytes a pixel: 2048 x 2048 gives 16777216 bytes, printed as 16.00 MiB. The LL makes
        // the whole product long long, beyond int's range.
        long long bytes = 4LL * packed->width * packed->height;
        std::printf("%-10s %3zu frames  %4d x %4d  %6.2f MiB  packed in %7.2f ms\n",
                    path.stem().c_str(), frames.size(), packed->width, packed->height,
                    double(bytes) / (1 << 20), bestMs);
        // The total adds up each atlas's best time, not the time of all its repeats.
        totalMs += bestMs;
        totalBytes += bytes;
    }
    std::printf("all        %6.2f MiB of textures, packed in %.2f ms\n",
                double(totalBytes) / (1 << 20), totalMs);
    return 0;
}
