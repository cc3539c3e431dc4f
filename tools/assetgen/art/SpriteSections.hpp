#pragma once
#include "CircleFitter.hpp"

#include <string>
#include <vector>

namespace assetgen {

struct SpriteCircles {
    std::string name; // frame name
    int number = 1;   // header number
    int width = 0, height = 0;
    std::vector<Circle> circles; // picture pixels, y down
};

// The block file's sprite sections: one "<sprite>" header per frame, then "x|y|diameter" lines
// with offsets from the frame's centre (its anchor), y pointing down.
std::string writeSpriteSections(const std::vector<SpriteCircles>& sprites);

} // namespace assetgen
