#pragma once
// The frame both alerts share: a tappable dimmed background and a panel that slides up from
// below the window in 0.3 s and back down when the alert closes.
#include "engine/scene/Layer.h"
#include "engine/scene/MenuItem.h"

#include <functional>

namespace alert_frame {

inline constexpr float kSlideSeconds = 0.3f;

// A window-sized black item of alpha 200; taps on it call `onTap`.
[[nodiscard]] engine::RefPtr<engine::MenuItemSprite> dimItem(std::function<void()> onTap);
// An empty window-sized panel waiting below the window.
[[nodiscard]] engine::RefPtr<engine::Layer> panel();
void slideIn(engine::Node* panel);
// Slides the panel out and calls `then` when it is gone.
void slideOut(engine::Node* panel, std::function<void()> then);

} // namespace alert_frame
