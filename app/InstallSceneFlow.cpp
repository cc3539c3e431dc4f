// Compiled into each program that links skyvane_game (an interface source of it, not part of
// a library a linker may leave out), so that the screens below the application find its scene
// flow however the program starts: the host, a test, a benchmark or a tool.
#include "app/SceneFlow.h"

namespace {
[[maybe_unused]] const bool installed = (SceneFlow::install(), true);
} // namespace
