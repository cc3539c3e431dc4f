/*
 * Launches the game binary on a scripted run and turns the JSON it dumps into values a test can
 * compare. start() writes the script into the run's own temporary directory, assembles the command
 * line and forks; finish() waits for that process and then loads its stderr, so errors() has
 * nothing from a run before finish(). dump() parses a state file from the same directory, and the
 * free functions pick frames, scenes, calls and saved values out of the result. The last few build
 * script lines.
 */
#include "FlowHarness.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string replaceAll(std::string s, const std::string& from, const std::string& to) {
    // The search resumes after the inserted text, so a replacement that itself contains `from` is
    // not expanded again. `from` must not be empty, or the search would never run out of matches.
    for (size_t pos = 0; (pos = s.find(from, pos)) != std::string::npos; pos += to.size())
        s.replace(pos, from.size(), to);
    return s;
}

} // namespace

FlowRun::FlowRun() {
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array rather than
    // a pointer to a literal.
    char pattern[] = "/tmp/skyvane-flow-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (!made)
        throw std::runtime_error("cannot make a data directory under /tmp");
    dir_ = made;
}

FlowRun::~FlowRun() {
    // Setting the variable to any value, even an empty one, keeps the directory for inspection.
    if (!std::getenv("SKYVANE_KEEP_FLOW_DIRS")) {
        // With an error code, remove_all reports a file system failure there instead of throwing
        // from the destructor.
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
}

int FlowRun::run() {
    return finish(start());
}

pid_t FlowRun::start() {
    std::string scriptPath = dir_ + "/script.txt";
    {
        // The inner block closes the stream, so the whole script is written out before the program
        // starts.
        std::ofstream out(scriptPath);
        for (auto& line : script)
            out << replaceAll(line, "{dir}", dir_) << '\n';
    }
    std::vector<std::string> words = {
        SKYVANE_BINARY, "--headless", "--assets", SKYVANE_ASSET_DIR, "--data-dir",
        dir_,           "--script",   scriptPath, "--dump-state",    dir_ + "/final.json"};
    // Position 1 is "--headless"; keep it right after the binary in the list above.
    if (windowed)
        words.erase(words.begin() + 1);
    if (frames)
        words.insert(words.end(), {"--frames", std::to_string(*frames)});
    for (auto& a : args)
        words.push_back(replaceAll(a, "{dir}", dir_));
    // Filled only once `words` is complete: the pointers lead into its strings, and a later
    // insertion could move them.
    std::vector<char*> argv;
    for (auto& w : words)
        argv.push_back(w.data());
    // execv finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    std::string errorsPath = dir_ + "/stderr.txt";
    // The GL driver behind the offscreen video driver keeps allocations it never frees, which a
    // sanitized game in a window would report as its own leaks; every other check stays on.
    std::string windowedAsanOptions = "detect_leaks=0";
    // Options already in the environment are kept, with ours joined after a colon, because the
    // later setting of the same option wins.
    if (const char* given = ::getenv("ASAN_OPTIONS"))
        windowedAsanOptions = std::string(given) + ":" + windowedAsanOptions;
    pid_t pid = ::fork();
    // In the child, execv returns only on failure. _exit then ends the process without running the
    // test program's exit handlers, and finish() reports 127.
    if (pid == 0) {
        int fd = ::open(errorsPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0)
            ::dup2(fd, STDERR_FILENO);
        if (windowed) {
            ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
            ::setenv("SDL_AUDIODRIVER", "dummy", 1);
            ::setenv("ASAN_OPTIONS", windowedAsanOptions.c_str(), 1);
        }
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    return pid;
}

int FlowRun::finish(pid_t pid, std::chrono::seconds limit) {
    // A failed fork arrives here as -1, which waitpid would take to mean any child at all.
    if (pid < 0)
        return -1;
    const auto giveUp = std::chrono::steady_clock::now() + limit;
    int status = 0;
    pid_t done = 0;
    // waitpid gives 0 while the program runs, its pid once it has ended and -1 on an error. It is
    // asked before the clock is read, so a finished program is noticed even when the limit has
    // passed.
    while ((done = ::waitpid(pid, &status, WNOHANG)) == 0 &&
           std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    bool hung = done == 0;
    // After the kill, a blocking wait collects the process, so no zombie stays behind.
    if (hung) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }
    // Read once the process is gone and before the early return, so a killed run still has its log
    // in errors().
    stderr_ = readFile(dir_ + "/stderr.txt");
    if (hung || done < 0)
        return -1;
    // An exit with 3 gives 3; an end by SIGSEGV, signal 11 on Linux, gives 139.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::map<std::string, engine::StoredValue> FlowRun::storeFile() const {
    return engine::UserDefault(path("UserDefault.sqlite"), engine::UserDefault::Access::ReadOnly)
        .allEntries();
}

engine::JsonValue FlowRun::dump(const std::string& name) const {
    // Text that does not parse gives a default value rather than an error, so the readers below
    // cope with missing keys.
    auto parsed = engine::JsonValue::parse(readFile(dir_ + "/" + name));
    return parsed ? *parsed : engine::JsonValue();
}

int frameOf(const engine::JsonValue& dump) {
    const engine::JsonValue* frame = dump.find("frame");
    return frame ? int(frame->asNumber(-1)) : -1;
}

std::vector<std::string> sceneNames(const engine::JsonValue& dump) {
    std::vector<std::string> names;
    if (auto* scenes = dump.find("scenes"))
        for (auto& s : scenes->items())
            names.push_back(s.asString());
    return names;
}

std::vector<std::string> labelTexts(const engine::JsonValue& dump) {
    std::vector<std::string> texts;
    if (auto* labels = dump.find("labels"))
        for (auto& l : labels->items())
            texts.push_back(l.asString());
    return texts;
}

std::vector<std::string> hostCalls(const engine::JsonValue& dump) {
    std::vector<std::string> calls;
    if (auto* host = dump.find("host"))
        for (auto& c : host->items()) {
            std::string call = c.find("call") ? c.find("call")->asString() : "";
            // A call without an argument gets no trailing space, so it compares equal to its bare
            // name.
            if (auto* arg = c.find("arg"))
                call += " " + arg->asString();
            calls.push_back(call);
        }
    return calls;
}

// An event named "win" with a parameter "level" of "2" becomes "win level=2"; parameters follow
// the order of members().
std::vector<std::string> analyticsEvents(const engine::JsonValue& dump) {
    std::vector<std::string> out;
    if (auto* events = dump.find("analytics"))
        for (const auto& e : events->items()) {
            std::string line = e.find("name") ? e.find("name")->asString() : "";
            if (auto* params = e.find("params"))
                for (const auto& [k, v] : params->members()) {
                    line += ' ';
                    line += k;
                    line += '=';
                    line += v.asString();
                }
            out.push_back(line);
        }
    return out;
}

const engine::JsonValue* savedValue(const engine::JsonValue& dump, const std::string& key) {
    const engine::JsonValue* saved = dump.find("saved");
    return saved ? saved->find(key) : nullptr;
}

int savedInt(const engine::JsonValue& dump, const std::string& key, int fallback) {
    const engine::JsonValue* value = savedValue(dump, key);
    // `fallback` serves twice: for a missing key and as the default handed to asNumber.
    return value ? int(value->asNumber(fallback)) : fallback;
}

bool savedBool(const engine::JsonValue& dump, const std::string& key, bool fallback) {
    const engine::JsonValue* value = savedValue(dump, key);
    return value ? value->asBool(fallback) : fallback;
}

std::string savedString(const engine::JsonValue& dump, const std::string& key) {
    const engine::JsonValue* value = savedValue(dump, key);
    return value ? value->asString() : "";
}

std::string music(const engine::JsonValue& dump) {
    const engine::JsonValue* value = dump.find("music");
    return value ? value->asString() : "<no dump>";
}

bool contains(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// A missing list yields a placeholder entry, so it cannot pass for "nothing unsaved".
std::vector<std::string> unsavedKeys(const engine::JsonValue& dump) {
    std::vector<std::string> keys;
    if (auto* unsaved = dump.find("unsaved"))
        for (auto& k : unsaved->items())
            keys.push_back(k.asString());
    else
        keys.push_back("<no unsaved list>");
    return keys;
}

std::string at(int frame, const std::string& command) {
    return std::to_string(frame) + " " + command;
}

std::string tap(int frame, const std::string& where) {
    // tap(420, "886 60") gives "420 tap 886 60".
    return at(frame, "tap " + where);
}

std::string dumpAt(int frame, const std::string& name) {
    // "{dir}" stays in the text until start() fills it in; dump(name) then reads the same file.
    return at(frame, "dump {dir}/" + name);
}
