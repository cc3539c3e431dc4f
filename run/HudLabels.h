#pragma once
// Where the run's two numbers sit on their panels; the text-fit checks read the same boxes.
#include "engine/core/Geometry.h"

namespace hud {

// The distance stands right of the progress bar. The panel picture's pill ends this far inside
// its right edge (rim and shadow), and the number's box ends there too, so a long distance
// never runs past the panel.
inline constexpr float kDistanceLabelX = 120;
inline constexpr float kPanelRim = 30;
inline engine::Size distanceLabelBox(const engine::Size& panel) {
    return engine::Size(panel.width - kDistanceLabelX - kPanelRim, 61);
}
inline const engine::Size kGemLabelBox(144, 57);

} // namespace hud
