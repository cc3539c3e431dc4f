#pragma once
// The analytics events of a level's run, named once.
#include <map>
#include <string>

namespace run_events {

inline constexpr const char* kLevelStart = "LevelStart";
inline constexpr const char* kLevelWin = "LevelWin";
inline constexpr const char* kLevelLost = "LevelLost";

// Sends `name` with what each of these events carries, the saved coins and power-ups and the
// level's number, and the event's own `extra` parameters.
void send(const char* name, int level, std::map<std::string, std::string> extra = {});

} // namespace run_events
