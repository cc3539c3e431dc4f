// Missiles (nose to the left, they fly at the heroine), the wavy spaceship, smoke and the
// warning sign shown while a missile takes aim.
#include "RunArt.hpp"
#include "SvgBuilder.hpp"

#include <cmath>

namespace assetgen {

using namespace svg;

namespace {

// Draws into d a flame that starts at x and points towards larger x, with its tip at x + len; half
// is half its height at the start. The yellow core goes on top and ends at 0.65 of len.
std::string exhaust(Doc& d, double x, double y, double len, double half) {
    d.flat(Path()
               .M(x, y - half)
               .Q(x + len * 0.6, y - half, x + len, y)
               .Q(x + len * 0.6, y + half, x, y + half)
               .Z()
               .str(),
           "#ff9f1c", 2.5);
    d.flat(Path()
               .M(x, y - half * 0.5)
               .Q(x + len * 0.4, y - half * 0.4, x + len * 0.65, y)
               .Q(x + len * 0.4, y + half * 0.4, x, y + half * 0.5)
               .Z()
               .str(),
           "#ffe45c", 0);
    return "";
}

std::string missile(int i, int n) {
    Doc d(160, 60);
    // With n = 4 the length runs 26, 36, 26, 16. The longest flame ends at 122 + 36 = 158, so a
    // longer one would leave the 160 wide picture.
    double len = 26 + 10 * std::sin(2 * kPi * i / n);
    // Flame and fins come before the hull, which then covers their inner edges.
    exhaust(d, 122, 30, len, 12);
    d.shape(Path().M(104, 18).L(124, 4).L(128, 18).Z().str(), "#e8413c", 3);
    d.shape(Path().M(104, 42).L(124, 56).L(128, 42).Z().str(), "#e8413c", 3);
    d.shape(Path()
                .M(10, 30)
                .Q(24, 14, 50, 14)
                .L(124, 16)
                .L(124, 44)
                .L(50, 46)
                .Q(24, 46, 10, 30)
                .Z()
                .str(),
            "#dfe4ef", 3.5, 0.22, 0, -5);
    // The nose shares the tip (10, 30) with the hull and is painted over it as far as x 32.
    d.shape(Path().M(10, 30).Q(18, 19, 32, 16).L(32, 44).Q(18, 41, 10, 30).Z().str(), "#e8413c", 3,
            0.2);
    d.raw("<rect x=\"70\" y=\"16\" width=\"10\" height=\"28\" fill=\"#ffd23f\" stroke=\"" +
          std::string(kInk) + "\" stroke-width=\"2.5\"/>");
    d.shine(60, 22, 22, 3, 0.6);
    return d.str();
}

std::string spaceship(int i, int n) {
    Doc d(180, 100);
    double len = 24 + 8 * std::sin(2 * kPi * i / n);
    exhaust(d, 150, 56, len, 14);
    d.shape(Path().M(116, 40).L(150, 14).L(156, 44).Z().str(), "#7b3fa0", 3.5);
    d.shape(Path()
                .M(8, 56)
                .Q(30, 30, 80, 30)
                .L(152, 36)
                .Q(160, 56, 152, 76)
                .L(80, 82)
                .Q(30, 82, 8, 56)
                .Z()
                .str(),
            "#c9cfe0", 4, 0.22, 0, -6);
    // This fin is drawn after the hull and the upper one before it, so the lower fin looks nearer.
    d.shape(Path().M(116, 72).L(150, 96).L(154, 70).Z().str(), "#7b3fa0", 3.5);
    d.ellipse(70, 44, 24, 14, "#a8ff3e", 3.5, 0.2);
    d.shine(62, 40, 10, 5, 0.6);
    // One lamp is lit per frame, the one where k + i is a multiple of 4: k = 0 at i = 0, then 3,
    // 2, 1, so the light steps towards the nose.
    for (int k = 0; k < 4; ++k)
        d.circle(40 + k * 26, 66, 5, (k + i) % 4 == 0 ? "#ffd23f" : "#ff3b6b", 2, 0);
    return d.str();
}

// The puffs overlap in drawing order, so the darkest one lies in front.
std::string smoke() {
    Doc d(60, 50);
    d.begin("", 0.9);
    d.circle(22, 28, 16, "#e6e6ef", 3, 0.15);
    d.circle(38, 22, 14, "#f2f2f8", 3, 0.15);
    d.circle(40, 34, 12, "#dcdce6", 3, 0.15);
    d.end();
    return d.str();
}

// The triangle is mirrored about x 50 and its corners are rounded by quadratic curves. Moving a
// point on one side needs the same change on the other, as with x 94 and 6.
std::string alert() {
    Doc d(100, 100);
    d.shape(Path()
                .M(50, 8)
                .Q(56, 8, 60, 14)
                .L(94, 80)
                .Q(96, 90, 86, 92)
                .L(14, 92)
                .Q(4, 90, 6, 80)
                .L(40, 14)
                .Q(44, 8, 50, 8)
                .Z()
                .str(),
            "#ffd23f", 4, 0.2);
    d.flat(Path().M(44, 32).L(56, 32).L(53, 64).L(47, 64).Z().str(), kInk, 0);
    d.circle(50, 76, 6, kInk, 0, 0);
    d.flat(Path().M(16, 86).L(84, 86).str(), "none", 0);
    return d.str();
}

} // namespace

// In both loops the bound and the count passed to the drawing function must agree, because the
// count sets the length of the flame's cycle.
void addMissileArt(ArtList& out) {
    for (int i = 0; i < 4; ++i)
        out.push_back(
            {frameName("Proiettile_%04d.png", i + 1), "skv-1", 160, 60, missile(i, 4), 6, i + 1});
    for (int i = 0; i < 6; ++i)
        out.push_back(
            {frameName("Astronave_%04d.png", i + 1), "skv-1", 180, 100, spaceship(i, 6), 6, i + 1});
    out.push_back({"Rocket_Smoke.png", "skv-1", 60, 50, smoke(), 0, 1});
    out.push_back({"RocketAlert.png", "skv-1", 100, 100, alert(), 0, 1});
}

} // namespace assetgen
