#pragma once
// The screens are composed for a 16:9 window, 1366 points wide. On a narrower window a
// composition that would crowd or leave the window is shrunk about the screen centre; 16:9
// and wider windows show it exactly as composed.
#include "engine/core/Geometry.h"

namespace ui {

inline constexpr float kComposedWidth = 1366;

// The width a composition is laid out for: the window's, but never less than 16:9.
float composedWidth();

// How much a composition `neededWidth` points wide must shrink to fit the window (at most 1).
float narrowScale(float neededWidth = kComposedWidth);

// A point of a composition laid out `composedWidth()` wide, shrunk by narrowScale() about the
// screen centre.
engine::Vec2 fitToWindow(const engine::Vec2& composed);

} // namespace ui
