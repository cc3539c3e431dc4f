#pragma once
// Runs the real `skyvane` program headless in a fresh data directory and reads its state
// dumps. Used by every flow test.
#include "engine/io/Json.h"
#include "engine/io/UserDefault.h"

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

class FlowRun {
  public:
    FlowRun(); // makes a fresh, empty data directory
    ~FlowRun();
    FlowRun(const FlowRun&) = delete;
    FlowRun& operator=(const FlowRun&) = delete;

    // Script text, one line per entry; "{dir}" is replaced by the data directory.
    std::vector<std::string> script;
    std::vector<std::string> args; // extra command-line words
    std::optional<unsigned> frames;
    // Played in a window (on SDL's offscreen video driver, in real time) instead of headless.
    bool windowed = false;

    // Runs the program; the final dump is written to "{dir}/final.json". Returns its exit
    // status, or 128 + the signal that ended it.
    int run();
    // The same run started in the background: start() returns the process id (or -1), finish()
    // waits for it and returns what run() would; past `limit` it kills the program and
    // returns -1 (a hang).
    pid_t start();
    int finish(pid_t pid, std::chrono::seconds limit = std::chrono::seconds(600));
    const std::string& dir() const { return dir_; }
    const std::string& errors() const { return stderr_; }
    // A dump written by a "dump" line (file name relative to the data directory) or "final.json".
    engine::JsonValue dump(const std::string& name = "final.json") const;
    std::string path(const std::string& name) const { return dir_ + "/" + name; }
    // What the store file holds now, read without writing it: what a next launch would find.
    std::map<std::string, engine::StoredValue> storeFile() const;

  private:
    std::string dir_;
    std::string stderr_;
};

// The frame a dump was written at, or -1 when the dump is missing.
int frameOf(const engine::JsonValue& dump);
// Scene names (main layers) of a dump, bottom to top.
std::vector<std::string> sceneNames(const engine::JsonValue& dump);
// The visible labels of a dump's top scene.
std::vector<std::string> labelTexts(const engine::JsonValue& dump);
// Calls the host received, as "call" or "call arg".
std::vector<std::string> hostCalls(const engine::JsonValue& dump);
// Analytics events of a dump, as "name k=v k=v".
std::vector<std::string> analyticsEvents(const engine::JsonValue& dump);
// A saved value of a dump, or null when the dump or the key is missing.
const engine::JsonValue* savedValue(const engine::JsonValue& dump, const std::string& key);
// A saved integer of a dump, or `fallback` when the dump or the key is missing.
int savedInt(const engine::JsonValue& dump, const std::string& key, int fallback = -1);
// A saved flag of a dump, or `fallback` when the dump or the key is missing.
bool savedBool(const engine::JsonValue& dump, const std::string& key, bool fallback = false);
// A saved text of a dump, or "" when the dump or the key is missing.
std::string savedString(const engine::JsonValue& dump, const std::string& key);
// The music playing in a dump ("" for none), or "<no dump>" when the dump is missing, so that
// a missing dump fails a comparison rather than passing as silence.
std::string music(const engine::JsonValue& dump);
bool contains(const std::vector<std::string>& list, const std::string& item);
// The keys a dump lists as written but not yet committed to the store file.
std::vector<std::string> unsavedKeys(const engine::JsonValue& dump);

// Script lines: `command` at `frame`, a tap at "x y", a dump into the data directory.
std::string at(int frame, const std::string& command);
std::string tap(int frame, const std::string& where);
std::string dumpAt(int frame, const std::string& name);
