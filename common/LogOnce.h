#pragma once
// For faults met again and again (a missing picture each frame, a bad file at each read):
// the log hears of each one once.
#include <string>

// Logs `message` as a warning under `tag` the first time `key` comes with that tag.
void warnOnce(const std::string& tag, const std::string& key, const std::string& message);
