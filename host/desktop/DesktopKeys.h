#pragma once
// What the desktop's keys and a gamepad's buttons do in the game, by SDL keycode and SDL
// game-controller button, and the names script lines use.
#include <optional>
#include <string>

namespace desktop_keys {

enum class Role {
    None,
    Fly,        // held: a finger held where no button sits
    Press,      // the focused button, as a tap on it; held as Fly where no button takes focus
    Back,       // the back button of the top screen (and the close control of an ad)
    Pause,      // the focused button; in a run, its pause
    FullScreen, // the window covers its display, or goes back to its own size
    FocusUp,
    FocusDown,
    FocusLeft,
    FocusRight,
    FocusNext,
    FocusPrevious,
};

// With Alt held, Enter switches full screen instead; with Shift, Tab goes back.
Role roleOf(int keycode, bool alt = false, bool shift = false);
// The keycode of a key line's name (escape, space, enter, f11, up, down, left, right, tab);
// nothing for another name.
std::optional<int> keycodeNamed(const std::string& name);
// The names of a key line, for its message.
extern const char* const kKeyNames;

Role padRoleOf(int button);
// The button of a pad line's name (a, b, back, start, up, down, left, right).
std::optional<int> padButtonNamed(const std::string& name);
extern const char* const kPadNames;

} // namespace desktop_keys
