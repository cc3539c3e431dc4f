#include "host/desktop/DesktopKeys.h"

#include <SDL_keycode.h>

#include <array>

namespace desktop_keys {

namespace {

struct Key {
    const char* name; // nullptr: not nameable in a script
    int keycode;
    Role role;
};

constexpr std::array kKeys{
    Key{"escape", SDLK_ESCAPE, Role::Back}, Key{"space", SDLK_SPACE, Role::Fly},
    Key{"enter", SDLK_RETURN, Role::Fly},   Key{nullptr, SDLK_KP_ENTER, Role::Fly},
    Key{"f11", SDLK_F11, Role::FullScreen},
};

} // namespace

Role roleOf(int keycode, bool alt) {
    if (alt && (keycode == SDLK_RETURN || keycode == SDLK_KP_ENTER))
        return Role::FullScreen;
    for (const Key& k : kKeys)
        if (k.keycode == keycode)
            return k.role;
    return Role::None;
}

std::optional<int> keycodeNamed(const std::string& name) {
    for (const Key& k : kKeys)
        if (k.name && name == k.name)
            return k.keycode;
    return std::nullopt;
}

} // namespace desktop_keys
