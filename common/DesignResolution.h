#pragma once
#include "engine/core/Geometry.h"

// The size the game is designed for; the visible width follows the screen, the height is fixed.
extern const engine::Size designResolutionSize;
