#include "host/desktop/WindowSettings.h"

#include "common/SavedKeys.h"

namespace window_settings {

namespace {

bool withinBounds(const WindowState& s) {
    return s.width >= kMinWidth && s.height >= kMinHeight && s.width <= kMaxSide &&
           s.height <= kMaxSide;
}

} // namespace

WindowState choose(bool sizeGiven, const WindowState& fallback, const WindowState& saved) {
    WindowState chosen = sizeGiven || !withinBounds(saved) ? fallback : saved;
    chosen.fullscreen = saved.fullscreen;
    return chosen;
}

WindowState load() {
    return {saved::get(saved::windowWidth), saved::get(saved::windowHeight),
            saved::get(saved::windowFullscreen)};
}

void save(const WindowState& state) {
    if (withinBounds(state)) {
        saved::set(saved::windowWidth, state.width);
        saved::set(saved::windowHeight, state.height);
    }
    saved::set(saved::windowFullscreen, state.fullscreen);
    // Written as the session ends, where the game itself flushes nothing; this commits what
    // else is pending too, as a phone's own settings write would.
    saved::flush();
}

} // namespace window_settings
