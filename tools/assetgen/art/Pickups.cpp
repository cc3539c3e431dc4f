// Things the heroine collects: spinning heart gems, heart particles, power-up balls with their
// halo and icons, the animated laser power-up and the power-up banners.
#include "RunArt.hpp"
#include "SvgBuilder.hpp"

#include <cmath>

namespace assetgen {

using namespace svg;

namespace {

// The gem, the largest particle and the heart in the all-bonus star share this red.
const std::string kGem = "#ff3b6b";

// Twelve frames of a heart turning about its vertical axis; its back is a deeper red.
std::string spinningHeart(int i, int n) {
    Doc d(80, 80);
    // The cosine of the turning angle is the apparent width of the heart. A negative value means
    // that the back faces the viewer.
    double a = 2 * kPi * i / n, sx = std::cos(a);
    bool back = sx < 0;
    // At a quarter turn the cosine is almost 0. The floor of 0.12 keeps the heart about 9 wide
    // instead of letting it vanish, and protects the division by w below.
    double w = std::max(0.12, std::fabs(sx));
    std::string fill = back ? "#d81b50" : kGem;
    d.begin(scaleAbout(w, 1, 40, 40));
    // The group squeezes the stroke along with the heart, so an outline of 3.5 would nearly
    // disappear at the sides of a thin frame. Below a width of 0.35 it is set to 10, which at 0.12
    // leaves 1.2 on the vertical edges.
    d.shape(heartPath(40, 42, 72), fill, 3.5 / w > 10 ? 10 : 3.5, 0.22);
    if (!back)
        d.shine(28, 28, 8, 5, 0.8, -30);
    // The group has to close before the sheen is drawn, otherwise the sheen would be squeezed as
    // well.
    d.end();
    // Edge sheen so the thin frames still read as a heart seen from the side.
    if (w < 0.5)
        d.shine(40, 40, 3, 22, 0.5);
    return d.str();
}

// Draws one of three particles; k must be 0, 1 or 2 because it indexes both tables unchecked. The
// sizes are repeated in addPickupArt, and the two lists must agree.
std::string particleHeart(int k) {
    const int sizes[] = {28, 22, 18};
    int s = sizes[k];
    Doc d(s, s);
    std::string colours[] = {kGem, "#ff8fab", "#ffffff"};
    d.shape(heartPath(s / 2.0, s / 2.0 + 1, s - 4), colours[k], 2, k == 2 ? 0 : 0.2);
    // The smallest heart is plain white, so neither a shade nor a highlight is drawn on it.
    if (k != 2)
        d.shine(s * 0.35, s * 0.35, s * 0.1, s * 0.07, 0.8);
    return d.str();
}

// The body is filled at 0.55 opacity, so what lies behind the ball shows through. The arc runs
// below its end points and darkens the lower rim, while the two highlights sit at upper left and
// lower right.
std::string ball() {
    Doc d(110, 110);
    d.raw("<circle cx=\"55\" cy=\"55\" r=\"51\" fill=\"#9be7ff\" opacity=\"0.55\" stroke=\"" +
          std::string(kInk) + "\" stroke-width=\"3.5\"/>");
    d.raw("<path d=\"M20,70 A40,40 0 0 0 90,70\" fill=\"none\" stroke=\"#3a86ff\" "
          "stroke-width=\"6\" opacity=\"0.5\" stroke-linecap=\"round\"/>");
    d.shine(36, 30, 16, 9, 0.75, -35);
    d.shine(80, 84, 5, 3, 0.6, -35);
    return d.str();
}

// Twelve thin rays stand 30 degrees apart, white and yellow in turn. The disc of radius 50 is
// drawn last and hides their meeting point, leaving only the outer 24 of each ray visible.
std::string halo() {
    Doc d(150, 150);
    for (int k = 0; k < 12; ++k) {
        double a = 2 * kPi * k / 12;
        Path ray;
        ray.M(75, 75)
            .L(75 + 74 * std::cos(a - 0.12), 75 + 74 * std::sin(a - 0.12))
            .L(75 + 74 * std::cos(a + 0.12), 75 + 74 * std::sin(a + 0.12))
            .Z();
        d.flat(ray.str(), k % 2 ? "#ffe45c" : "#ffffff", 0);
    }
    d.circle(75, 75, 50, "#fff4d6", 0, 0);
    return d.str();
}

// Icons of the power-ups, drawn on the balls and as the effects that circle the heroine.
void icon(Doc& d, const std::string& kind, double cx, double cy, double s) {
    // The icons are designed on a 70 by 70 grid centred on (35, 35), and s is the wanted size of
    // that grid.
    double k = s / 70;
    // The scale applies first and the shift second, so grid point 35 lands on cx - 35k + 35k = cx.
    // The group stays open through all the branches and is closed once at the end.
    d.begin(translate(cx - 35 * k, cy - 35 * k) + " scale(" + num(k) + ")");
    if (kind == "Atomic") {
        d.circle(35, 38, 24, "#3d3d4f", 3.5, 0.25);
        d.shape(Path().M(44, 12).L(56, 8).L(58, 20).L(48, 22).Z().str(), "#8f96b0", 3);
        d.tube(Path().M(56, 10).Q(64, 2, 66, 8).str(), "#c8a15a", 3, 2);
        d.flat(starPath(66, 6, 7, 3, 5), "#ffd23f", 1.5);
        d.raw("<path d=\"M35,28 L35,48 M25,38 L45,38\" stroke=\"#ffd23f\" stroke-width=\"5\" "
              "stroke-linecap=\"round\"/>");
        d.shine(26, 28, 6, 4, 0.5, -30);
    } else if (kind == "Shield") {
        d.shape(Path().M(35, 6).L(60, 14).Q(62, 46, 35, 64).Q(8, 46, 10, 14).Z().str(), "#3a86ff",
                3.5, 0.25);
        d.flat(Path().M(35, 16).L(50, 21).Q(50, 42, 35, 54).Z().str(), "#9be7ff", 0);
        d.shine(22, 22, 5, 8, 0.5, 10);
    } else if (kind == "Stabilizer") {
        d.circle(35, 35, 26, "#ff9f1c", 3.5, 0.25);
        d.raw("<ellipse cx=\"35\" cy=\"35\" rx=\"30\" ry=\"9\" fill=\"none\" stroke=\"" +
              std::string(kInk) +
              "\" stroke-width=\"7\"/><ellipse cx=\"35\" cy=\"35\" rx=\"30\" "
              "ry=\"9\" fill=\"none\" stroke=\"#ffd23f\" stroke-width=\"3.5\"/>");
        d.flat(Path().M(35, 16).L(42, 35).L(35, 54).L(28, 35).Z().str(), "#ffffff", 2.5);
    } else if (kind == "Wings") {
        // One wing is described with offsets from x 35, and side mirrors it to the left and right.
        // The round body is drawn afterwards over the place where they meet.
        for (int side : {-1, 1}) {
            d.shape(Path()
                        .M(35, 40)
                        .Q(35 + side * 14, 12, 35 + side * 32, 10)
                        .Q(35 + side * 30, 24, 35 + side * 24, 30)
                        .Q(35 + side * 30, 34, 35 + side * 22, 42)
                        .Q(35 + side * 24, 48, 35 + side * 14, 52)
                        .Z()
                        .str(),
                    "#ffffff", 3, 0.15);
        }
        d.circle(35, 44, 9, "#ffd23f", 3, 0.2);
    } else if (kind == "Laser") {
        d.shape(Path()
                    .M(10, 30)
                    .L(44, 24)
                    .L(60, 30)
                    .L(60, 42)
                    .L(44, 46)
                    .L(30, 46)
                    .L(26, 58)
                    .L(14, 58)
                    .L(16, 44)
                    .L(10, 42)
                    .Z()
                    .str(),
                "#5b6178", 3.5, 0.22);
        d.raw("<path d=\"M60,36 L70,36\" stroke=\"#ff3b6b\" stroke-width=\"6\" "
              "stroke-linecap=\"round\"/>");
        d.circle(40, 35, 5, "#a8ff3e", 2, 0);
    } else { // all bonuses: a star holding a heart
        // Any name not matched above ends here, including "AllBonus". A misspelt kind therefore
        // draws this star without reporting an error.
        d.shape(starPath(35, 37, 33, 15, 5), "#ffd23f", 3.5, 0.2);
        d.shape(heartPath(35, 38, 22), kGem, 2.5, 0);
    }
    d.end();
}

std::string iconPicture(const std::string& kind) {
    Doc d(70, 70);
    // A size of 66 on the canvas of 70 leaves a margin of about 2 on every side for outlines.
    icon(d, kind, 35, 35, 66);
    return d.str();
}

// The laser power-up: a laser gun in a glowing badge that pulses and sparkles.
std::string laserPowerUp(int i, int n) {
    Doc d(110, 110);
    // The glow grows from radius 46 to 52 and its opacity from 0.15 to 0.35. The opaque badge
    // drawn over it leaves only a ring of glow visible.
    double pulse = 0.5 + 0.5 * std::sin(2 * kPi * i / n);
    d.raw("<circle cx=\"55\" cy=\"55\" r=\"" + num(46 + 6 * pulse) +
          "\" fill=\"#ff3b6b\" opacity=\"" + num(0.15 + 0.2 * pulse) + "\"/>");
    d.circle(55, 55, 42, "#7b3fa0", 4, 0.25);
    d.circle(55, 55, 32, "#9b5de5", 0, 0);
    icon(d, "Laser", 55, 55, 62);
    // Two sparkles of different size circle on opposite sides at radius 40. They make one full
    // turn per loop, 36 degrees a frame with 10 frames, so the last frame leads back to the first.
    double a = 2 * kPi * i / n;
    d.flat(starPath(55 + 40 * std::cos(a), 55 + 40 * std::sin(a), 9, 3.5, 4, 0), "#ffffff", 1.5);
    d.flat(starPath(55 - 40 * std::cos(a), 55 - 40 * std::sin(a), 6, 2.5, 4, 0), "#ffe45c", 1.5);
    d.shine(38, 30, 10, 5, 0.5, -35);
    return d.str();
}

// A banner ribbon with the power-up's icon; the game lays the power-up's name over the empty
// band right of the icon, in the player's language.
std::string stripe(const std::string& kind, const std::string& colour) {
    Doc d(520, 130);
    // The ribbon is laid out on a grid of 560 by 140, and 0.9286 brings that to 520 by 130. The
    // factor is written as text because num would round it to 0.93.
    d.begin("scale(0.9286)");
    // The notched tails come first so that the ribbon body covers their inner edges. They reach
    // from x 4 to x 556 on the layout grid.
    for (int side : {-1, 1}) {
        double x = side < 0 ? 40 : 520;
        d.shape(Path()
                    .M(x, 44)
                    .L(x - side * -0 + side * 36, 48)
                    .L(x + side * 22, 78)
                    .L(x + side * 36, 108)
                    .L(x, 112)
                    .Z()
                    .str(),
                darker(colour, 0.3), 3.5, 0);
    }
    // The light band moves straight up by 8, so the shade appears along the lower edge only.
    d.shape(Path().M(40, 30).Q(280, 14, 520, 30).L(520, 104).Q(280, 88, 40, 104).Z().str(), colour,
            4, 0.2, 0, -8);
    d.raw("<path d=\"M60,40 Q280,26 500,40\" fill=\"none\" stroke=\"#ffffff\" stroke-width=\"4\" "
          "opacity=\"0.5\" stroke-linecap=\"round\"/>");
    d.circle(92, 66, 46, "#fff4d6", 4, 0.15);
    icon(d, kind, 92, 66, 70);
    d.end();
    return d.str();
}

} // namespace

// The drawing functions count from 0, while frame names and numbers count from 1. Most entries ask
// for no collision circles; the ball asks for up to 1 and the laser power-up for up to 4. Canvas
// sizes here must match the Doc in each drawing function.
void addPickupArt(ArtList& out) {
    for (int i = 0; i < 12; ++i)
        out.push_back(
            {frameName("Cuore_%04d.png", i + 1), "skv-0", 80, 80, spinningHeart(i, 12), 0, i + 1});
    for (int k = 0; k < 3; ++k) {
        int s = k == 0 ? 28 : k == 1 ? 22 : 18;
        out.push_back({frameName("Particle_Cuore_%04d.png", k + 1), "skv-0", s, s, particleHeart(k),
                       0, k + 1});
    }
    out.push_back({"Ball.png", "skv-0", 110, 110, ball(), 1, 1});
    out.push_back({"UnderBall.png", "skv-0", 150, 150, halo(), 0, 1});
    // "Laser" is absent because its power-up is the animated badge below, but it does get a
    // banner. The names become part of the file names as well as choosing the icon.
    for (const char* kind : {"AllBonus", "Atomic", "Stabilizer", "Shield", "Wings"})
        out.push_back(
            {std::string("OnBall_") + kind + ".png", "skv-0", 70, 70, iconPicture(kind), 0, 1});
    for (int i = 0; i < 10; ++i)
        out.push_back({frameName("PowerUp_%04d.png", i + 1), "skv-0", 110, 110, laserPowerUp(i, 10),
                       4, i + 1});
    struct Banner {
        const char* kind;
        const char* colour;
    };
    for (const Banner& b : {Banner{"AllBonus", "#ff9f1c"}, Banner{"Atomic", "#e8413c"},
                            Banner{"Stabilizer", "#9b5de5"}, Banner{"Shield", "#3a86ff"},
                            Banner{"Wings", "#3cb44b"}, Banner{"Laser", "#ff3b6b"}})
        out.push_back({std::string("Stripe_") + b.kind + ".png", "skv-0", 520, 130,
                       stripe(b.kind, b.colour), 0, 1});
}

} // namespace assetgen
