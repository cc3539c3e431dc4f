#pragma once
// The power-up ribbons ("Stripe_*.png") are drawn without words; each carries its shout
// ("ATOMIC!") as a localized label laid over the empty part of the ribbon, wherever the
// ribbon is shown: the banner that crosses the run, the store's and achievements' boxes.
#include "engine/core/Geometry.h"
#include "engine/scene/Node.h"

#include <string>

namespace ribbon {

// The text key of the shout a ribbon picture carries; nullptr for any other picture.
const char* wordKey(const std::string& picture);

// Where the shout sits on the ribbon picture (520 x 130): right of the icon, inside the band.
inline constexpr float kWordCentreX = 305, kWordCentreY = 68;
inline const engine::Size kWordBox(330, 64);
inline constexpr float kWordSize = 40;
inline constexpr int kWordOutline = 3;

// Lays the shout over `sprite` when `picture` is a ribbon; does nothing otherwise.
void addWord(engine::Node* sprite, const std::string& picture);

} // namespace ribbon
