// The browser program: the page turns its query string into the desktop's command line
// (?seed=3&level=2 is --seed 3 --level 2), and the game runs on the page's animation frames.
#include "host/desktop/CommandLine.h"
#include "host/desktop/StateDump.h"
#include "host/web/WebSession.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Where the page mounts its persistent storage and its data package.
constexpr const char* kDataDir = "/data";
constexpr const char* kAssetDir = "/assets";

WebSession* session = nullptr;

// JavaScript, which the C++ layout would break.
// clang-format off

// The page shows why the game cannot run, in place of the canvas.
EM_JS(void, pageFailed, (const char* message), {
    Module.skyvanePage.failed(UTF8ToString(message));
});
EM_JS(void, pageEnded, (), { Module.skyvanePage.ended(); });
EM_JS(void, pageAfterFrame, (), { Module.skyvaneStorage.afterFrame(); });
// How long each pass took (its steps and its drawing), for the page's figures.
EM_JS(void, pageFrameTime, (double milliseconds), {
    const f = Module.skyvaneFrames = Module.skyvaneFrames || {count: 0, busiest: 0, total: 0};
    f.count++;
    f.total += milliseconds;
    f.busiest = Math.max(f.busiest, milliseconds);
});

// clang-format on

void frame() {
    double started = emscripten_get_now();
    bool running = session->realTimePass();
    pageFrameTime(emscripten_get_now() - started);
    pageAfterFrame(); // what the frame committed goes to persistent storage
    if (!running) {
        emscripten_cancel_main_loop();
        pageEnded();
    }
}

} // namespace

// The state dump, as --dump-state writes it, for the page's scripts and tests.
extern "C" EMSCRIPTEN_KEEPALIVE const char* skyvane_state_dump() {
    static std::string text;
    text = session ? buildStateDump(session->framesRun(), session->activity()).dump() : "null";
    return text.c_str();
}

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    CommandLine options;
    std::string error;
    if (!parseCommandLine(args, options, error)) {
        pageFailed(("The address asks for something the game cannot do: " + error).c_str());
        return 2;
    }
    if (options.headless || !options.scriptFile.empty() || !options.recordFile.empty()) {
        pageFailed("The address asks for something the game cannot do in a browser: headless, "
                   "script and record are the desktop's.");
        return 2;
    }
    options.dataDir = kDataDir;
    options.assetsDir = kAssetDir;
    bool seedGiven = std::find(args.begin(), args.end(), "--seed") != args.end();
    session = new WebSession(std::move(options), seedGiven); // lives as long as the page
    if (!session->start()) {
        pageFailed("The game cannot start.");
        return 1;
    }
    // 0: the browser's animation frame paces the loop; the session takes fixed 60 Hz steps.
    emscripten_set_main_loop(frame, 0, false);
    return 0;
}
