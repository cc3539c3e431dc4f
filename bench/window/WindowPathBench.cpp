// The player's path in a real window on the GL renderer, or on SDL's software one when asked
// (SDL's offscreen video driver, so no display is needed): logo, menu, PLAY, the map, level 1, its
// conversation, the run flown by the pilot and the results. Prints the gaps between presented
// frames against the 16.7 ms of a 60 Hz display, and the peak resident memory of the process.
// Usage: bench_window_path [gl|software [path/to/skyvane [path/to/libskyvane_present_log.so]]]
// SDL_VIDEODRIVER, when set, names another video driver: `SDL_VIDEODRIVER=x11 xvfb-run -a
// bench_window_path gl` draws into an X window, where the GL driver finishes each frame as it
// shows it; on the offscreen driver it may queue frames it has not drawn yet, and their memory.
#include "../game/ChildProcess.h"

#include <algorithm>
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
constexpr size_t kLongestShown = 10;
constexpr double kMegabyte = 1024.0 * 1024.0;

// One presented frame as the preloaded wrapper logs it (see PresentLog.cpp).
struct Frame {
    double end = 0, presentMs = 0, uploadMs = 0;
    long created = 0;
    long long uploadedBytes = 0, liveBytes = 0;
    long rssKb = 0, rssFileKb = 0; // resident, and the part of it mapped from files
    double decodeMs = 0, textMs = 0;
    double clockMs = 0; // the steady clock at its end, to find it in a profile
    double sleepMs = 0, cpuMs = 0;
    // What the gap holds besides the driver's present and the loop's wait: the game's steps
    // and drawing, ours to make short.
    double ownMs(double gap) const { return gap - presentMs - sleepMs; }
};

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
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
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
    std::vector<Frame> frames;
    {
        std::ifstream in(log);
        for (Frame f; in >> f.end >> f.presentMs >> f.uploadMs >> f.created >> f.uploadedBytes >>
                      f.liveBytes >> f.rssKb >> f.decodeMs >> f.textMs >> f.clockMs >> f.sleepMs >>
                      f.cpuMs >> f.rssFileKb;)
            frames.push_back(f);
    }
    long created = 0, updated = 0;
    long long peakTextureBytes = 0;
    {
        std::ifstream in(log.string() + ".textures");
        in >> created >> updated >> peakTextureBytes;
    }
    const bool results = reachedResults(dir / "end.json");
    fs::remove_all(dir);
    if (!c.ok || frames.size() < 2) {
        std::printf("the windowed run failed (exit %s, %zu frames presented)\n",
                    c.ok ? "ok" : "not ok", frames.size());
        return 1;
    }
    std::vector<size_t> order; // frames 1.. by the gap that ends at them, longest first
    for (size_t i = 1; i < frames.size(); ++i)
        order.push_back(i);
    auto gap = [&](size_t i) { return frames[i].end - frames[i - 1].end; };
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return gap(a) > gap(b); });
    size_t over = 0;
    for (size_t i : order)
        over += gap(i) > kBudgetMs ? 1 : 0;
    std::printf("window 1366 x 768 (%s video driver), %s renderer, logo to %s: %zu frames "
                "presented in %.1f s\n",
                std::getenv("SDL_VIDEODRIVER"), renderer == "gl" ? "GL" : "software",
                results ? "the results" : "the end (the results screen was NOT reached)",
                frames.size(), frames.back().end / 1000);
    std::printf(
        "worst gap between two presented frames %.1f ms (budget %.1f ms); %zu gaps over budget; "
        "99.9th percentile %.1f ms\n",
        gap(order.front()), kBudgetMs, over, gap(order[order.size() / 1000]));
    std::printf("gaps: median %.1f ms, 99th percentile %.1f ms\n", gap(order[order.size() / 2]),
                gap(order[order.size() / 100]));
    // A frame's time is the gap less the loop's wait for its step: what the game and the
    // driver spent on it. Paced at 60 steps a second, half the gaps end a little past 16.7 ms
    // by the wake-up's jitter alone, which no player sees.
    std::vector<double> work;
    for (size_t i = 1; i < frames.size(); ++i)
        work.push_back(gap(i) - frames[i].sleepMs);
    std::sort(work.rbegin(), work.rend());
    const size_t workOver =
        size_t(std::count_if(work.begin(), work.end(), [](double ms) { return ms > kBudgetMs; }));
    std::printf("a frame's time (the gap less the loop's wait): worst %.1f ms, %zu over budget, "
                "99th percentile %.1f ms, median %.1f ms\n",
                work.front(), workOver, work[work.size() / 100], work[work.size() / 2]);
    // Where each long gap went: the driver's drawing of the frame (inside SDL_RenderPresent),
    // the loop's wait for the next step (SDL_Delay), our texture creations and uploads (where a
    // GL driver also waits for drawing that uses the texture), PNG decoding, setting text, and
    // the rest of the game's work; beside it the processor time the game's thread used, which
    // on a loaded machine is less than the wall time of its work.
    auto printGap = [&](size_t i) {
        const Frame& f = frames[i];
        const double g = gap(i);
        std::printf(
            "  frame %5zu at %6.2f s: %6.1f = %5.1f + %5.1f + %5.1f + %5.1f + %5.1f + %5.1f; "
            "cpu %5.1f; %ld made, %.1f MB\n",
            i, f.end / 1000, g, f.presentMs, f.sleepMs, f.uploadMs, f.decodeMs, f.textMs,
            f.ownMs(g) - f.uploadMs - f.decodeMs - f.textMs, f.cpuMs, f.created,
            f.uploadedBytes / kMegabyte);
    };
    const char* legend =
        "frame, ends at s, gap ms = present + asleep + uploads + decoding + text + "
        "the rest; processor ms; textures made, MB uploaded";
    std::printf("the longest gaps: %s\n", legend);
    for (size_t k = 0; k < order.size() && k < kLongestShown; ++k)
        printGap(order[k]);
    std::vector<size_t> own = order; // by the game's own work in the gap, longest first
    std::sort(own.begin(), own.end(), [&](size_t a, size_t b) {
        return frames[a].ownMs(gap(a)) > frames[b].ownMs(gap(b));
    });
    size_t ownOver = 0;
    for (size_t i : own)
        ownOver += frames[i].ownMs(gap(i)) > kBudgetMs ? 1 : 0;
    std::printf("the longest work of the game's own (outside present and wait): %zu over budget; "
                "%s\n",
                ownOver, legend);
    for (size_t k = 0; k < own.size() && k < kLongestShown; ++k)
        printGap(own[k]);
    // On a loaded machine the wall time of that work is mostly the wait for a processor; the
    // processor time the thread used is the work itself.
    std::vector<size_t> busy = order;
    std::sort(busy.begin(), busy.end(),
              [&](size_t a, size_t b) { return frames[a].cpuMs > frames[b].cpuMs; });
    size_t busyOver = 0;
    for (size_t i : busy)
        busyOver += frames[i].cpuMs > kBudgetMs ? 1 : 0;
    std::printf("the most processor time between two presents: %zu over budget; %s\n", busyOver,
                legend);
    for (size_t k = 0; k < busy.size() && k < kLongestShown; ++k)
        printGap(busy[k]);
    double presentTotal = 0, uploadTotal = 0, decodeTotal = 0, textTotal = 0;
    for (const Frame& f : frames) {
        presentTotal += f.presentMs;
        uploadTotal += f.uploadMs;
        decodeTotal += f.decodeMs;
        textTotal += f.textMs;
    }
    std::printf("over the path: %.1f s inside SDL_RenderPresent, %.2f s creating and uploading "
                "textures, %.2f s decoding pictures, %.2f s setting text\n",
                presentTotal / 1000, uploadTotal / 1000, decodeTotal / 1000, textTotal / 1000);
    std::printf("textures created %ld, uploads beyond each texture's first %ld (the bands of "
                "pictures loaded ahead); at most %.1f MB of texture pixels alive at once\n",
                created, updated - created, peakTextureBytes / kMegabyte);
    // Resident memory against the texture pixels alive, at the first frame and where each peaks.
    size_t rssPeak = 0;
    for (size_t i = 0; i < frames.size(); ++i)
        if (frames[i].rssKb > frames[rssPeak].rssKb)
            rssPeak = i;
    auto memoryAt = [&](const char* what, size_t i) {
        std::printf("  %s (frame %zu, %.1f s): resident %.1f MB (%.1f MB of it mapped from files: "
                    "the program, the GL driver, the other libraries), texture pixels %.1f MB\n",
                    what, i, frames[i].end / 1000, frames[i].rssKb / 1024.0,
                    frames[i].rssFileKb / 1024.0, frames[i].liveBytes / kMegabyte);
    };
    memoryAt("first frame", 0);
    memoryAt("resident peak", rssPeak);
    memoryAt("last frame", frames.size() - 1);
    std::printf("peak resident memory in the window %.1f MB (goal under 200 MB)\n",
                double(c.maxRssKb) / 1024);
    return results ? 0 : 1;
}
