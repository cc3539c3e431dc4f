// Heads-up display pieces: heart meters, the heart icon and the distance badge.
#include "RunArt.hpp"
#include "SvgBuilder.hpp"

namespace assetgen {

using namespace svg;

namespace {

std::string heartIcon(int size, bool full) {
    Doc d(size, size);
    double s = size - 4;
    d.shape(heartPath(size / 2.0, size / 2.0 + 1, s), full ? "#ff3b6b" : "#b9b3c9",
            size > 50 ? 4 : 2.5, full ? 0.22 : 0.12);
    if (full)
        d.shine(size * 0.33, size * 0.32, size * 0.1, size * 0.07, 0.8, -30);
    return d.str();
}

// Distance badge: a winged flag in a round badge; the empty one is greyed out.
std::string distanceBadge(bool full) {
    Doc d(72, 72);
    std::string ring = full ? "#ff9f1c" : "#b9b3c9", face = full ? "#fff4d6" : "#e4e0ec";
    d.circle(36, 36, 32, ring, 3, 0.2);
    d.circle(36, 36, 23, face, 2.5, 0);
    d.raw("<path d=\"M30,52 L30,18\" stroke=\"" + std::string(kInk) +
          "\" stroke-width=\"4\" stroke-linecap=\"round\"/>");
    d.shape(Path().M(31, 19).Q(40, 14, 50, 21).Q(44, 26, 50, 32).Q(40, 28, 31, 33).Z().str(),
            full ? "#e8413c" : "#8f8aa0", 2.5, 0.15);
    d.shine(24, 18, 6, 3, 0.5, -30);
    return d.str();
}

} // namespace

void addHudArt(ArtList& out) {
    out.push_back({"Gui_Cuore.png", "skv-0", 80, 80, heartIcon(80, true), 0, 1});
    out.push_back({"Gui_Cuore_FULL.png", "skv-0", 36, 36, heartIcon(36, true), 0, 1});
    out.push_back({"Gui_Cuore_EMPTY.png", "skv-0", 36, 36, heartIcon(36, false), 0, 1});
    out.push_back({"Gui_Lev4_FULL.png", "skv-0", 72, 72, distanceBadge(true), 0, 1});
    out.push_back({"Gui_Lev4_EMPTY.png", "skv-0", 72, 72, distanceBadge(false), 0, 1});
}

} // namespace assetgen
