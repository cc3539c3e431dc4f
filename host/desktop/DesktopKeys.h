#pragma once
// What the desktop's keys do in the game, by SDL keycode, and the names script lines use.
#include <optional>
#include <string>

namespace desktop_keys {

enum class Role {
    None,
    Fly,        // held: a finger held where no button sits
    Back,       // the back button of the top screen
    FullScreen, // the window covers its display, or goes back to its own size
};

// With Alt held, Enter switches full screen instead of flying.
Role roleOf(int keycode, bool alt = false);

// The keycode of a key line's name (escape, space, enter, f11); nothing for another name.
std::optional<int> keycodeNamed(const std::string& name);

} // namespace desktop_keys
