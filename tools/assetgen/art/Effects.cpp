// Effects around the heroine: laser beams, the atomic explosion, the shield bubble, the
// stabilizer gyro, the wings and her ground shadow.
#include "RunArt.hpp"
#include "SvgBuilder.hpp"

#include <cmath>

namespace assetgen {

using namespace svg;

namespace {

// Stacks a faint glow, a solid core and a white centre line. Each corner radius is half its bar's
// height, so the ends are fully round; keep that ratio when changing a height.
std::string beam(const std::string& colour) {
    Doc d(400, 28);
    d.raw("<rect x=\"0\" y=\"2\" width=\"400\" height=\"24\" rx=\"12\" fill=\"" + colour +
          "\" opacity=\"0.4\"/><rect x=\"4\" y=\"6\" width=\"392\" height=\"16\" rx=\"8\" fill=\"" +
          colour + "\" stroke=\"" + darker(colour, 0.3) +
          "\" stroke-width=\"2\"/>"
          "<rect x=\"10\" y=\"11\" width=\"380\" height=\"6\" rx=\"3\" fill=\"#ffffff\"/>");
    return d.str();
}

std::string explosion() {
    Doc d(320, 320);
    Noise noise(5);
    // The blast is laid out on a 400-unit grid around (200, 200), which the scale maps to the
    // centre of the 320-pixel canvas.
    d.begin("scale(0.8)");
    d.flat(starPath(200, 200, 196, 120, 14, -90), "#ff6b1a", 5);
    d.flat(starPath(200, 200, 160, 100, 11, -70), "#ff9f1c", 0);
    for (int k = 0; k < 7; ++k) {
        // Seven puffs sit about 51 degrees apart with varied distance and size. The farthest
        // reaches 70 + 60 = 130 units from the centre, and the pale circles drawn afterwards cover
        // the middle.
        double a = 2 * kPi * k / 7, r = noise.range(40, 70);
        d.circle(200 + r * std::cos(a), 200 + r * std::sin(a), noise.range(44, 60), "#ffd23f", 0,
                 0);
    }
    d.circle(200, 200, 70, "#fff3b0", 0, 0);
    d.circle(200, 200, 40, "#ffffff", 0, 0);
    d.end();
    return d.str();
}

std::string shield() {
    Doc d(240, 200);
    // Half the outline adds 3 to each radius, so the bubble extends 117 by 97 from its centre and
    // just fits the 240 by 200 canvas.
    d.raw("<ellipse cx=\"120\" cy=\"100\" rx=\"114\" ry=\"94\" fill=\"#9be7ff\" opacity=\"0.3\" "
          "stroke=\"#3a86ff\" stroke-width=\"6\"/><ellipse cx=\"120\" cy=\"100\" rx=\"104\" "
          "ry=\"84\" fill=\"none\" stroke=\"#ffffff\" stroke-width=\"3\" opacity=\"0.6\" "
          "stroke-dasharray=\"30 14\"/>");
    d.shine(70, 46, 34, 14, 0.55, -25);
    d.shine(176, 150, 10, 5, 0.5, -25);
    return d.str();
}

std::string stabilizer(int frame) {
    Doc d(80, 80);
    // The three arms repeat every 120 degrees, so a 30-degree turn gives a clearly different pose.
    // The knobs also change colour between the two frames.
    double a = frame ? 30 : 0;
    d.begin(rotateAbout(a, 40, 40));
    for (int k = 0; k < 3; ++k) {
        double t = 2 * kPi * k / 3;
        d.tube(Path().M(40, 40).L(40 + 30 * std::cos(t), 40 + 30 * std::sin(t)).str(), "#8f96b0", 6,
               2.5);
        d.circle(40 + 30 * std::cos(t), 40 + 30 * std::sin(t), 7, frame ? "#ffe45c" : "#ff9f1c",
                 2.5, 0);
    }
    d.end();
    // Drawn after the rotated group is closed, so the hub stays upright in both frames and hides
    // the arms' inner ends.
    d.circle(40, 40, 14, "#ff9f1c", 3, 0.25);
    d.flat(Path().M(40, 30).L(45, 40).L(40, 50).L(35, 40).Z().str(), "#ffffff", 2);
    return d.str();
}

// Feathered wings, two flap positions.
std::string wings(int frame) {
    Doc d(150, 110);
    // Y grows downwards, so the negative lift of frame 1 raises the wing. Each point takes its own
    // share of it: the feather point at 62 + lift * 0.5 lies at 67 in frame 0 and at 53 in frame
    // 1.
    double lift = frame ? -18 : 10;
    for (int layer = 0; layer < 2; ++layer) {
        // The white front layer has its root 18 left of and 6 above the grey one, while the lower
        // feather points ignore the shift and coincide in both layers.
        double dx = layer * 18, dy = layer * 6;
        Path w;
        w.M(110 - dx, 80 - dy)
            .Q(70 - dx, 40 + lift - dy, 10 - dx * 0.3, 20 + lift * 1.5 - dy)
            .Q(26, 50 + lift, 18, 62 + lift * 0.5)
            .Q(36, 70, 30, 84 + lift * 0.3)
            .Q(60, 86, 62, 98)
            .Q(88, 90, 110 - dx, 80 - dy)
            .Z();
        d.shape(w.str(), layer ? "#ffffff" : "#dfe4ef", 3.5, 0.12);
    }
    // The feather lines start at heights that also depend on lift, so they follow the wing between
    // frames.
    d.raw("<path d=\"M36," + num(52 + lift * 0.6) + " Q70,66 100,76 M44," + num(70 + lift * 0.3) +
          " Q74,80 100,80\" fill=\"none\" stroke=\"#c9cfe0\" stroke-width=\"3\" "
          "stroke-linecap=\"round\"/>");
    return d.str();
}

std::string shadow() {
    Doc d(160, 40);
    // Where the two ellipses overlap the opacity adds up to about 0.55 (1 - 0.65 * 0.7), against
    // 0.35 at the rim, which imitates a soft edge.
    d.raw("<ellipse cx=\"80\" cy=\"20\" rx=\"76\" ry=\"16\" fill=\"#2a1f3d\" opacity=\"0.35\"/>"
          "<ellipse cx=\"80\" cy=\"20\" rx=\"52\" ry=\"10\" fill=\"#2a1f3d\" opacity=\"0.3\"/>");
    return d.str();
}

} // namespace

// The width and height in each entry repeat the Doc size of the function that draws it, so both
// must be changed together.
void addEffectArt(ArtList& out) {
    out.push_back({"Laser_Red.png", "skv-0", 400, 28, beam("#ff3b3b"), 0, 1});
    out.push_back({"Laser_Green.png", "skv-0", 400, 28, beam("#3cdc4b"), 0, 1});
    out.push_back({"Laser_Blue.png", "skv-0", 400, 28, beam("#3a9bff"), 0, 1});
    out.push_back({"OnDrev_AtomicExplosion.png", "skv-0", 320, 320, explosion(), 0, 1});
    out.push_back({"OnDrev_Shield.png", "skv-0", 240, 200, shield(), 0, 1});
    // The drawing functions take frame 0 or 1, while names and frame numbers start at 1.
    for (int f = 0; f < 2; ++f) {
        out.push_back({frameName("OnDrev_Stabilizer_Frame%d.png", f + 1), "skv-0", 80, 80,
                       stabilizer(f), 0, f + 1});
        out.push_back(
            {frameName("OnDrev_Wing_Frame%d.png", f + 1), "skv-0", 150, 110, wings(f), 0, f + 1});
    }
    out.push_back({"Shadow.png", "skv-0", 160, 40, shadow(), 0, 1});
}

} // namespace assetgen
