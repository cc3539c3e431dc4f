#pragma once
// The villain's laugh is drawn over the lost picture ("GameOver.png", 600 x 450) as localized
// labels, tilted where the picture leaves room for it; the text-fit checks read the same boxes.
#include "engine/core/Geometry.h"

namespace laugh {

struct Word {
    engine::Vec2 centre; // on the picture, origin bottom left
    float size;
    float rotation; // degrees, clockwise
    engine::Size box;
};
inline const Word kWords[] = {{{520, 406}, 46, 12, {150, 64}}, {{80, 352}, 36, -14, {130, 52}}};
inline constexpr const char* kKey = "t4006";
inline constexpr int kOutline = 3;

} // namespace laugh
