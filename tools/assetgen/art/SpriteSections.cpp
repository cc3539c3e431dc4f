/*
 * Turns fitted circles into the text of the sprite sections, in the order given.
 */
#include "SpriteSections.hpp"

namespace assetgen {

std::string writeSpriteSections(const std::vector<SpriteCircles>& sprites) {
    std::string out;
    for (const SpriteCircles& s : sprites) {
        out += "<sprite>\n" + s.name + "|" + std::to_string(s.number) + "\n";
        for (const Circle& c : s.circles) {
            // Subtracting half the size moves the origin to the centre: in a frame 180 wide, x 100
            // becomes 10.
            out += std::to_string(c.x - s.width / 2) + "|" + std::to_string(c.y - s.height / 2) +
                   "|" + std::to_string(2 * c.r) + "\n";
        }
    }
    return out;
}

} // namespace assetgen
