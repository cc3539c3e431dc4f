#pragma once
// Walks a scene as a tap would meet it: what is drawn in front first.
#include "engine/scene/Node.h"

#include <functional>

namespace topmost_first {

// Visits the visible nodes under `root` (itself included) in the reverse of drawing order:
// children by z, stable; those below zero are drawn under their parent, the others over it.
// Stops, returning true, at the first node `visit` answers true for. `enter` (optional) says
// whether to go into a node's children.
bool walk(engine::Node* root, const std::function<bool(engine::Node*)>& visit,
          const std::function<bool(engine::Node*)>& enter = {});

// A node and every ancestor visible.
bool visibleUpTheTree(const engine::Node* node);

} // namespace topmost_first
