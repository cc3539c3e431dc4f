// The player's path in a real window on the GL renderer, or on SDL's software one when asked
// (SDL's offscreen video driver, so no display is needed): logo, menu, PLAY, the map, level 1, its
// conversation, the run flown by the pilot and the results. Prints the gaps between presented
// frames against the 16.7 ms of a 60 Hz display, and the peak resident memory of the process.
// Usage: bench_window_path [gl|software [path/to/skyvane [path/to/libskyvane_present_log.so]]]
#include "../game/ChildProcess.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr double kBudgetMs = 1000.0 / 60;
constexpr int kQuitFrame = 4500; // the results screen is up from about frame 4200

// Taps in design points on the default 1366 x 768 window.
void writeScript(const std::filesystem::path& path) {
    std::ofstream out(path);
    out << "410 tap 683 384\n"  // PLAY, once the menu's entrance is over
        << "600 tap 635 524\n"; // level 1 on the map
    for (int frame = 660; frame <= 1000; frame += 20)
        out << frame << " tap 600 300\n"; // the conversation
    out << kQuitFrame << " quit\n";
}

bool reachedResults(const std::filesystem::path& dump) {
    std::ifstream in(dump);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return text.find("\"GameoverScene\"") != std::string::npos;
}

} // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    const std::string renderer = argc > 1 ? argv[1] : "gl";
    const std::string game = argc > 2 ? argv[2] : SKYVANE_BINARY;
    const std::string shim = argc > 3 ? argv[3] : SKYVANE_PRESENT_LOG;
    if (renderer != "gl" && renderer != "software") {
        std::printf("unknown renderer %s (gl or software)\n", renderer.c_str());
        return 2;
    }
    // The window takes the driver SDL_RENDER_DRIVER names, as a machine without GL would get.
    if (renderer == "software")
        setenv("SDL_RENDER_DRIVER", "software", 1);
    const fs::path dir =
        fs::temp_directory_path() / ("skyvane-window-path-" + std::to_string(::getpid()));
    fs::create_directories(dir / "data");
    writeScript(dir / "path.txt");
    const fs::path log = dir / "presents.txt";
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("SKYVANE_PRESENT_LOG", log.c_str(), 1);
    setenv("LD_PRELOAD", shim.c_str(), 1);
    bench::Child c = bench::runChild({game,
                                      "--assets",
                                      SKYVANE_ASSET_DIR,
                                      "--data-dir",
                                      (dir / "data").string(),
                                      "--size",
                                      "1366x768",
                                      "--ads",
                                      "off",
                                      "--autopilot",
                                      "--seed",
                                      "1",
                                      "--set",
                                      "saved_accept=1",
                                      "--set",
                                      "saved_levels=1",
                                      "--script",
                                      (dir / "path.txt").string(),
                                      "--dump-state",
                                      (dir / "end.json").string()});
    unsetenv("LD_PRELOAD");
    std::vector<double> moments;
    {
        std::ifstream in(log);
        for (double t; in >> t;)
            moments.push_back(t);
    }
    long created = 0, updated = 0;
    {
        std::ifstream in(log.string() + ".textures");
        in >> created >> updated;
    }
    const bool results = reachedResults(dir / "end.json");
    fs::remove_all(dir);
    if (!c.ok || moments.size() < 2) {
        std::printf("the windowed run failed (exit %s, %zu frames presented)\n",
                    c.ok ? "ok" : "not ok", moments.size());
        return 1;
    }
    std::vector<std::pair<double, double>> gaps; // length, moment it ended (s)
    for (size_t i = 1; i < moments.size(); ++i)
        gaps.emplace_back(moments[i] - moments[i - 1], moments[i] / 1000);
    std::vector<std::pair<double, double>> sorted = gaps;
    std::sort(sorted.begin(), sorted.end(), [](auto& a, auto& b) { return a.first > b.first; });
    size_t over = 0;
    for (auto& g : gaps)
        over += g.first > kBudgetMs ? 1 : 0;
    std::printf("window 1366 x 768, %s renderer, logo to %s: %zu frames presented in %.1f s\n",
                renderer == "gl" ? "GL" : "software",
                results ? "the results" : "the end (the results screen was NOT reached)",
                moments.size(), moments.back() / 1000);
    std::printf(
        "worst gap between two presented frames %.1f ms (budget %.1f ms); %zu gaps over budget; "
        "99.9th percentile %.1f ms\n",
        sorted.front().first, kBudgetMs, over, sorted[sorted.size() / 1000].first);
    std::printf("gaps: median %.1f ms, 99th percentile %.1f ms\n", sorted[sorted.size() / 2].first,
                sorted[sorted.size() / 100].first);
    std::printf("the longest gaps (ms at s):");
    for (size_t i = 0; i < sorted.size() && i < 8; ++i)
        std::printf(" %.1f@%.1f", sorted[i].first, sorted[i].second);
    std::printf("\ntextures created %ld, pixels uploaded into existing textures %ld\n", created,
                updated - created);
    std::printf("peak resident memory in the window %.1f MB (goal under 200 MB)\n",
                double(c.maxRssKb) / 1024);
    return results ? 0 : 1;
}
