#pragma once
// The desktop window's size and full-screen state, remembered in the save between windowed
// sessions. Headless runs neither read nor write them.
namespace window_settings {

struct WindowState {
    int width = 0, height = 0; // window coordinates
    bool fullscreen = false;
};

// Saved sizes outside these bounds (a damaged or hand-edited save) are not used.
inline constexpr int kMinWidth = 320, kMinHeight = 180, kMaxSide = 16384;

// The window a windowed session opens: --size when it was given (full screen as saved),
// otherwise the saved size when it is within bounds, otherwise `fallback`.
WindowState choose(bool sizeGiven, const WindowState& fallback, const WindowState& saved);

// The saved state, and writing it back.
WindowState load();
void save(const WindowState& state);

} // namespace window_settings
