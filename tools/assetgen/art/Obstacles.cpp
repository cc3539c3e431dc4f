// The still and turning hazards: rotating blade, electric barrier, flying grid, lance, space
// blade, meteor and lava bomb.
#include "RunArt.hpp"
#include "SvgBuilder.hpp"

#include <cmath>

namespace assetgen {

using namespace svg;

namespace {

// Three-armed saw blade; the frames turn it through one third of a turn.
std::string blade(int i, int n) {
    Doc d(180, 180);
    // The arms repeat every 120 degrees, so a frame n would put them back where frame 0 has them
    // and the loop closes on them. With 6 frames each step is 20 degrees.
    double turn = 120.0 * i / n;
    d.begin(rotateAbout(turn, 90, 90));
    d.shape(starPath(90, 90, 86, 66, 18, -90), "#c9cfe0", 3, 0.2, -4, -4);
    for (int k = 0; k < 3; ++k) {
        double a = 2 * kPi * k / 3;
        Path arm;
        // Each arm leaves the hub at the centre, bends out to radius 64 at a + 0.3 radians and
        // curves back to the centre. The two control points sit at different angles, which gives
        // the arm its hooked sweep. The hub circles drawn later cover the point where the three
        // arms meet.
        arm.M(90, 90)
            .Q(90 + 70 * std::cos(a - 0.6), 90 + 70 * std::sin(a - 0.6),
               90 + 64 * std::cos(a + 0.3), 90 + 64 * std::sin(a + 0.3))
            .Q(90 + 30 * std::cos(a + 0.4), 90 + 30 * std::sin(a + 0.4), 90, 90)
            .Z();
        d.flat(arm.str(), "#8f96b0", 0);
    }
    d.circle(90, 90, 22, "#ff9f1c", 3.5, 0.25);
    d.circle(90, 90, 8, "#5b6178", 2.5, 0);
    d.shine(62, 50, 12, 6, 0.5, -40);
    d.end();
    return d.str();
}

// A vertical lightning bolt between two emitters, jagged anew each frame.
std::string electric(int i, int /*n*/) {
    Doc d(100, 360);
    // The seed depends on the frame number alone (17 for frame 0, 48 for frame 1), so the bolt
    // differs between frames but a rebuild draws the same picture again. Both layers draw from
    // this one generator, so the second bolt takes another course than the first.
    Noise noise(17 + unsigned(i) * 31);
    for (int layer = 0; layer < 2; ++layer) {
        std::vector<Point> bolt;
        // Thirteen points run from y 40 to y 320 in steps of about 23.3. The first and last stay
        // at x 50 so that the bolt meets both emitters, while the others stray up to 20 to either
        // side.
        for (int k = 0; k <= 12; ++k)
            bolt.push_back(
                {50 + (k == 0 || k == 12 ? 0 : noise.range(-20, 20)), 40 + k * 280.0 / 12});
        Path p;
        p.M(bolt[0].x, bolt[0].y);
        for (std::size_t k = 1; k < bolt.size(); ++k)
            p.L(bolt[k].x, bolt[k].y);
        // The first bolt is stacked from wide to narrow: a faint glow of 26, ink of 14, blue of 9
        // and then the white core below. Another order would hide the narrower strokes. The second
        // bolt gets only a thin, paler white line.
        if (layer == 0) {
            d.raw("<path d=\"" + p.str() +
                  "\" fill=\"none\" stroke=\"#3ad7ff\" stroke-width=\"26\" "
                  "stroke-linejoin=\"round\" opacity=\"0.35\"/>");
            d.raw("<path d=\"" + p.str() + "\" fill=\"none\" stroke=\"" + kInk +
                  "\" stroke-width=\"14\" stroke-linejoin=\"round\"/>");
            d.raw("<path d=\"" + p.str() +
                  "\" fill=\"none\" stroke=\"#7ae7ff\" stroke-width=\"9\" "
                  "stroke-linejoin=\"round\"/>");
        }
        d.raw("<path d=\"" + p.str() + "\" fill=\"none\" stroke=\"#ffffff\" stroke-width=\"" +
              std::string(layer ? "2.5" : "4") + "\" stroke-linejoin=\"round\" opacity=\"" +
              std::string(layer ? "0.7" : "1") + "\"/>");
    }
    // The emitters are drawn after the bolts and span y 4 to 48 and y 312 to 356, so they cover
    // the bolt ends at 40 and 320.
    for (double y : {26.0, 334.0}) {
        bool top = y < 100;
        d.shape(Path().M(22, y - 22).L(78, y - 22).L(70, y + 22).L(30, y + 22).Z().str(), "#8f96b0",
                3.5);
        if (!top)
            d.raw("");
        // The ball sits on the side facing the other emitter, at y 44 above and y 316 below. Its
        // colour alternates with the frame number, which loops evenly only for an even frame
        // count.
        d.circle(50, top ? y + 18 : y - 18, 12, i % 2 ? "#ffe45c" : "#ffd23f", 3, 0.2);
        d.shine(34, y - 12, 6, 4, 0.5);
        d.raw("<rect x=\"24\" y=\"" + num(y - 4) +
              "\" width=\"52\" height=\"6\" fill=\"#ff9f1c\"/>");
    }
    return d.str();
}

// A flying energy grid: a glowing fence panel carried by two propellers.
std::string grid(int i, int n) {
    Doc d(120, 300);
    // The sine keeps the opacity between 0.6 and 0.8. The lowest value, 0.6 * 255 = 153, is still
    // above the limit of 128.
    double glow = 0.7 + 0.1 * std::sin(2 * kPi * i / n); // stays solid (alpha >= 128)
    d.raw("<rect x=\"18\" y=\"42\" width=\"84\" height=\"236\" rx=\"10\" fill=\"#3ad7ff\" "
          "opacity=\"" +
          num(glow) + "\"/>");
    for (int k = 0; k < 5; ++k) {
        d.raw("<path d=\"M18," + num(70 + k * 44) + " L102," + num(70 + k * 44) +
              "\" stroke=\"#e0fbff\" stroke-width=\"4\"/>");
    }
    for (double x : {46.0, 74.0})
        d.raw("<path d=\"M" + num(x) + ",42 L" + num(x) +
              ",278\" stroke=\"#e0fbff\" stroke-width=\"4\"/>");
    // The frame is stroked twice along the same outline, ink 8 wide and then grey 4 wide, which
    // leaves 2 of ink showing on either side of the grey.
    d.raw("<rect x=\"18\" y=\"42\" width=\"84\" height=\"236\" rx=\"10\" fill=\"none\" stroke=\"" +
          std::string(kInk) +
          "\" stroke-width=\"8\"/><rect x=\"18\" y=\"42\" width=\"84\" "
          "height=\"236\" rx=\"10\" fill=\"none\" stroke=\"#8f96b0\" stroke-width=\"4\"/>");
    for (double x : {34.0, 86.0}) {
        d.shape(Path().M(x - 6, 42).L(x - 4, 24).L(x + 4, 24).L(x + 6, 42).Z().str(), "#5b6178", 3);
        // The width of a propeller seen edge-on follows the absolute cosine and passes two
        // full-width positions per loop. With 4 frames the values are 1, 0, 1, 0, so the ellipse
        // radius switches between 22 and 4.
        double blades = std::fabs(std::cos(kPi * i / n * 2));
        d.raw("<ellipse cx=\"" + num(x) + "\" cy=\"20\" rx=\"" + num(4 + 18 * blades) +
              "\" ry=\"5\" fill=\"#c9cfe0\" stroke=\"" + kInk + "\" stroke-width=\"2.5\"/>");
    }
    // The two lamps always show different colours and swap them each frame.
    for (int k = 0; k < 2; ++k)
        d.circle(30 + k * 60, 290, 6, (i + k) % 2 ? "#ff3b6b" : "#ffd23f", 2.5, 0);
    return d.str();
}

// The jungle's lance: a bamboo stake with stone points at both ends.
std::string lance() {
    Doc d(80, 320);
    // Both points come from the same drawing: dir flips it, and y 312 mirrors y 8 on the 320 high
    // canvas. The notch of each head lies 48 in from its tip, at y 56 and y 264, exactly where the
    // shaft drawn below begins and ends.
    for (bool top : {true, false}) {
        double y = top ? 8 : 312, dir = top ? 1 : -1;
        d.shape(
            Path().M(40, y).L(62, y + dir * 56).L(40, y + dir * 48).L(18, y + dir * 56).Z().str(),
            "#b0b7c9", 3.5, 0.2);
        d.flat(Path().M(40, y + dir * 10).L(48, y + dir * 44).L(40, y + dir * 40).Z().str(),
               "#e8ecf5", 0);
    }
    d.shape(Path().M(30, 56).L(50, 56).L(50, 264).L(30, 264).Z().str(), "#c8a15a", 3.5, 0.2, -4, 0);
    for (double y : {100.0, 160.0, 220.0})
        d.raw("<path d=\"M30," + num(y) + " L50," + num(y) +
              "\" stroke=\"#7a5a24\" stroke-width=\"4\"/>");
    // The bindings cover y 52 to 68 and y 250 to 266, so they hide the joints at 56 and 264 and
    // must be drawn after the shaft. Each carries one leaf on its right.
    for (double y : {60.0, 258.0}) {
        d.shape(Path().M(24, y - 8).L(56, y - 8).L(56, y + 8).L(24, y + 8).Z().str(), "#3cb44b", 3,
                0.2);
        d.flat(Path().M(56, y).Q(76, y - 16, 72, y + 14).Q(64, y + 8, 56, y).Z().str(), "#6fd66f",
               2.5);
    }
    return d.str();
}

// Four-pointed space blade, glowing at the core; the frames turn it a quarter turn.
std::string astroBlade(int i, int n) {
    Doc d(180, 180);
    // Four equal arms repeat every 90 degrees, so the star outline closes its loop after a quarter
    // turn; with 6 frames each step is 15 degrees.
    d.begin(rotateAbout(90.0 * i / n, 90, 90));
    d.raw("<circle cx=\"90\" cy=\"90\" r=\"60\" fill=\"#c77dff\" opacity=\"0.25\"/>");
    Path star;
    for (int k = 0; k < 4; ++k) {
        double a = kPi / 2 * k;
        // These helpers give the point at radius r, da radians past the axis of the current arm,
        // measured from the centre of the canvas.
        auto px = [&](double r, double da) { return 90 + r * std::cos(a + da); };
        auto py = [&](double r, double da) { return 90 + r * std::sin(a + da); };
        if (k == 0)
            star.M(px(86, 0), py(86, 0));
        else
            star.L(px(86, 0), py(86, 0));
        // The edge dips from the tip at radius 86 to a valley at radius 26, halfway to the next
        // arm, and the second curve climbs to the next tip. The control angles are not mirror
        // images, so the arms look swept. Each pass ends where the next begins, so the L above
        // adds no visible length.
        star.Q(px(40, 0.25), py(40, 0.25), px(26, kPi / 4), py(26, kPi / 4));
        star.Q(px(40, kPi / 2 - 0.25 - 0.6), py(40, kPi / 2 - 0.25 - 0.6), px(86, kPi / 2),
               py(86, kPi / 2));
    }
    d.shape(star.Z().str(), "#7b3fa0", 4, 0.25, -5, -5);
    d.circle(90, 90, 20, "#a8ff3e", 3.5, 0.2);
    d.circle(90, 90, 8, "#ffffff", 0, 0);
    d.shine(60, 58, 10, 5, 0.45, -45);
    d.end();
    return d.str();
}

// A burning meteor: the rock turns slowly, flames lick behind it.
std::string meteor(int i, int n) {
    Doc d(180, 180);
    // All flame movement hangs on this one sine, so the flames return to their first shape when
    // the loop restarts.
    double f = std::sin(2 * kPi * i / n);
    d.begin(scaleAbout(0.86, 0.86, 90, 90)); // room for the flame tips
    for (int layer = 0; layer < 2; ++layer) {
        // Only the root of the inner flame shrinks, from a half height of 48 to 28.8. Its three
        // tips stay those of the outer flame.
        double s = layer ? 0.6 : 1.0;
        Path flame;
        flame.M(80, 90 - 48 * s)
            .Q(130, 70 - 30 * s + 6 * f, 176, 50 + 8 * f)
            .Q(150, 80, 172, 92 - 6 * f)
            .Q(150, 104, 176, 132 - 8 * f)
            .Q(130, 116 + 30 * s - 6 * f, 80, 90 + 48 * s)
            .Z();
        d.flat(flame.str(), layer ? "#ffe45c" : "#ff9f1c", layer ? 0 : 3);
    }
    // The rock turns counter-clockwise about its own centre (76, 90), not that of the canvas, so
    // it stays in place in front of the flames. This group is nested in the scaling one, hence the
    // two end() calls below.
    d.begin(rotateAbout(-60.0 * i / n, 76, 90));
    d.shape(blobPath(76, 90, 50, 46, 0.06, 1.3, 4), "#8d6e63", 4, 0.25);
    d.circle(60, 76, 10, "#6d4c41", 2.5, 0);
    d.circle(92, 104, 13, "#6d4c41", 2.5, 0);
    d.circle(86, 68, 6, "#6d4c41", 2, 0);
    d.shine(56, 62, 10, 5, 0.4, -30);
    d.end();
    d.end();
    return d.str();
}

// A glowing lava bomb whose cracks pulse.
std::string lavaBomb(int i, int n) {
    Doc d(120, 120);
    // The pulse runs from 0 to 1 and drives the glow radius (50 to 54), the glow opacity (0.2 to
    // 0.4) and the crack colour together, so they brighten in step.
    double pulse = 0.5 + 0.5 * std::sin(2 * kPi * i / n);
    d.raw("<circle cx=\"60\" cy=\"62\" r=\"" + num(50 + 4 * pulse) +
          "\" fill=\"#ff6b1a\" opacity=\"" + num(0.2 + 0.2 * pulse) + "\"/>");
    d.begin(rotateAbout(30.0 * i / n, 60, 62));
    d.shape(blobPath(60, 62, 40, 38, 0.07, 0.4, 5), "#4e342e", 4, 0.2);
    std::string crack = mix("#ff9f1c", "#ffe45c", pulse);
    for (const char* c : {"M40,50 L52,60 L46,74", "M62,34 L66,52 L80,58", "M56,86 L70,78 L84,86"})
        d.raw(std::string("<path d=\"") + c + "\" fill=\"none\" stroke=\"" + crack +
              "\" stroke-width=\"5\" stroke-linecap=\"round\" stroke-linejoin=\"round\"/>");
    d.end();
    // The flames are drawn after the group is closed, so they keep pointing up while the bomb
    // turns.
    for (int k = 0; k < 3; ++k) {
        // The phase shift of 2.1 radians is about a third of a cycle, so the three flames peak one
        // after another. A quadratic curve reaches half way to its control point, so the control
        // at 30 - 2h puts the flame tip at y 30 - h, with h between 2 and 18.
        double x = 38 + k * 22, h = 10 + 8 * std::sin(2 * kPi * i / n + k * 2.1);
        d.flat(Path().M(x - 7, 30).Q(x, 30 - h * 2, x + 7, 30).Z().str(), "#ffb627", 2);
    }
    return d.str();
}

} // namespace

// Each drawing function fixes its canvas size itself, so the width and height given here must be
// changed together with the Doc in that function. The lance has one frame and is added by hand
// with the fields a series would otherwise supply.
void addObstacleArt(ArtList& out) {
    addFrameSeries(out, "LamaRotante_%04d.png", 6, 180, 180, 6, blade);
    addFrameSeries(out, "Elettrico_%04d.png", 6, 100, 360, 14, electric);
    addFrameSeries(out, "GrigliaVolante_%04d.png", 4, 120, 300, 10, grid);
    out.push_back({"Lance.png", "skv-1", 80, 320, lance(), 10, 1});
    addFrameSeries(out, "Astrolama_%04d.png", 6, 180, 180, 8, astroBlade);
    addFrameSeries(out, "Meteorite_%04d.png", 6, 180, 180, 8, meteor);
    addFrameSeries(out, "Lapillo_%04d.png", 6, 120, 120, 6, lavaBomb);
}

} // namespace assetgen
