/*
 * Translates SDL keycodes and controller buttons into game roles, and script names back into
 * codes, from two constant tables. Both directions scan the same rows, so a new row serves live
 * input and scripts alike, while the name lists used in messages are separate strings to be edited
 * with it.
 */
#include "host/desktop/DesktopKeys.h"

#include <SDL_gamecontroller.h>
#include <SDL_keycode.h>

#include <array>

namespace desktop_keys {

namespace {

struct Key {
    const char* name; // nullptr: not nameable in a script
    int code;         // a keycode, or a game-controller button
    Role role;
};

// Keypad Enter plays the same role as Enter but has no name, so "enter" in a script yields
// SDLK_RETURN.
constexpr std::array kKeys{
    Key{"escape", SDLK_ESCAPE, Role::Back},     Key{"space", SDLK_SPACE, Role::Fly},
    Key{"enter", SDLK_RETURN, Role::Press},     Key{nullptr, SDLK_KP_ENTER, Role::Press},
    Key{"f11", SDLK_F11, Role::FullScreen},     Key{"up", SDLK_UP, Role::FocusUp},
    Key{"down", SDLK_DOWN, Role::FocusDown},    Key{"left", SDLK_LEFT, Role::FocusLeft},
    Key{"right", SDLK_RIGHT, Role::FocusRight}, Key{"tab", SDLK_TAB, Role::FocusNext},
};

constexpr std::array kPadButtons{
    Key{"a", SDL_CONTROLLER_BUTTON_A, Role::Press},
    Key{"b", SDL_CONTROLLER_BUTTON_B, Role::Back},
    Key{"back", SDL_CONTROLLER_BUTTON_BACK, Role::Back},
    Key{"start", SDL_CONTROLLER_BUTTON_START, Role::Pause},
    Key{"up", SDL_CONTROLLER_BUTTON_DPAD_UP, Role::FocusUp},
    Key{"down", SDL_CONTROLLER_BUTTON_DPAD_DOWN, Role::FocusDown},
    Key{"left", SDL_CONTROLLER_BUTTON_DPAD_LEFT, Role::FocusLeft},
    Key{"right", SDL_CONTROLLER_BUTTON_DPAD_RIGHT, Role::FocusRight},
};

template <size_t N> Role roleIn(const std::array<Key, N>& table, int code) {
    for (const Key& k : table)
        if (k.code == code)
            return k.role;
    // A code without a row is not an error: HarnessSession::act does nothing for None.
    return Role::None;
}

template <size_t N>
std::optional<int> codeIn(const std::array<Key, N>& table, const std::string& name) {
    // The null test must come first, since comparing a std::string with a null pointer is
    // undefined.
    for (const Key& k : table)
        if (k.name && name == k.name)
            return k.code;
    return std::nullopt;
}

} // namespace

const char* const kKeyNames = "escape, space, enter, f11, up, down, left, right, tab";
const char* const kPadNames = "a, b, back, start, up, down, left, right";

Role roleOf(int keycode, bool alt, bool shift) {
    // Modifiers are settled before the table, which would otherwise answer Press for Alt+Enter and
    // FocusNext for Shift+Tab.
    if (alt && (keycode == SDLK_RETURN || keycode == SDLK_KP_ENTER))
        return Role::FullScreen;
    if (shift && keycode == SDLK_TAB)
        return Role::FocusPrevious;
    return roleIn(kKeys, keycode);
}

std::optional<int> keycodeNamed(const std::string& name) {
    return codeIn(kKeys, name);
}

Role padRoleOf(int button) {
    return roleIn(kPadButtons, button);
}

std::optional<int> padButtonNamed(const std::string& name) {
    return codeIn(kPadButtons, name);
}

} // namespace desktop_keys
