#pragma once
// Where keyboard and gamepad focus goes among a screen's buttons, by their places alone.
#include "engine/core/Geometry.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace focus_order {

enum class Direction { Up, Down, Left, Right };

// Indexes of the boxes as they are read: rows from the top (boxes whose middles fall within
// a row's first box share its row), left to right within a row.
std::vector<size_t> readingOrder(const std::vector<engine::Rect>& boxes);

// The box an arrow moves to from box `from`: the nearest whose middle lies that way (within
// 45 degrees of it), a step aside counting twice a step ahead, so a button in line wins over
// a closer one off it. Nothing when no box lies that way.
std::optional<size_t> nearest(const std::vector<engine::Rect>& boxes, size_t from,
                              Direction direction);

} // namespace focus_order
