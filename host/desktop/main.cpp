// The desktop program: plays the game in a window, or headless for tests and tools.
#include "host/desktop/CommandLine.h"
#include "host/desktop/HarnessSession.h"
#include "host/desktop/Script.h"

#include "engine/system/FileUtils.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    // The program's own name is dropped, so the parser sees only the options.
    std::vector<std::string> args(argv + 1, argv + argc);
    CommandLine options;
    std::string error;
    // Exit code 2 means a bad command line or script, 1 a session that failed to start; otherwise
    // the session's own result is returned.
    if (!parseCommandLine(args, options, error)) {
        std::fprintf(stderr, "skyvane: %s\n%s", error.c_str(), commandLineUsage());
        return 2;
    }
    if (options.help) {
        std::fputs(commandLineUsage(), stdout);
        return 0;
    }
    std::vector<ScriptEvent> script;
    // Without a script file the event list stays empty. A script is read and parsed in full before
    // the session exists, so a bad line stops the program before the game starts.
    if (!options.scriptFile.empty()) {
        auto text = engine::FileUtils::getInstance().getStringFromFile(options.scriptFile);
        if (!text) {
            std::fprintf(stderr, "skyvane: cannot read the script %s\n",
                         options.scriptFile.c_str());
            return 2;
        }
        if (!parseScript(*text, script, error)) {
            std::fprintf(stderr, "skyvane: %s: %s\n", options.scriptFile.c_str(), error.c_str());
            return 2;
        }
    }
    HarnessSession session(std::move(options), std::move(script));
    if (!session.start())
        return 1;
    return session.run();
}
