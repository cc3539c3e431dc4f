// The creatures of the run: snail, dinosaur, tentacle, Brambo, the violet and yellow flyers and
// the slime blobs with their splats. Every animated creature loops over its frames.
#include "RunArt.hpp"
#include "SvgBuilder.hpp"

#include <cmath>

namespace assetgen {

using namespace svg;

namespace {

// Sine over one frame loop, with shift given as a fraction of a cycle. Frame n would equal frame
// 0, so the last picture leads back into the first. The cast keeps i / n from truncating to zero.
// With n = 6 and no shift the values are 0, 0.87, 0.87, 0, -0.87, -0.87.
double cyc(int i, int n, double shift = 0) {
    return std::sin(2 * kPi * (double(i) / n + shift));
}

// Snail crawling to the left: the body stretches and gathers, the shell rocks, eyes wobble.
std::string snail(int i, int n) {
    Doc d(180, 120);
    // Only points towards the front subtract stretch; the rear ones stay put, so the body
    // lengthens instead of sliding. The quarter cycle shift tilts the shell furthest while the
    // body passes through its middle length.
    double s = cyc(i, n), stretch = 8 * s, rock = 4 * cyc(i, n, 0.25);
    // Slimy body.
    d.shape(Path()
                .M(20 - stretch, 104)
                .C(14 - stretch, 86, 30 - stretch, 72, 46 - stretch * 0.5, 74)
                .L(150, 88)
                .C(168, 92, 172, 106, 160, 112)
                .L(30 - stretch, 114)
                .C(22 - stretch, 114, 20 - stretch, 110, 20 - stretch, 104)
                .Z()
                .str(),
            "#b8e05a", 3.5, 0.2, 0, -5);
    d.shine(60 - stretch * 0.5, 86, 14, 4, 0.45);
    // Eye stalks.
    for (int k = 0; k < 2; ++k) {
        // The base moves with the front of the body and the tip adds its own sway. The shift taken
        // from k keeps the two eyes out of step.
        double bx = 34 - stretch + k * 12, tx = 22 - stretch + k * 16 + 3 * cyc(i, n, k * 0.3);
        double ty = 30 + k * 6 + 2 * cyc(i, n, 0.5 + k * 0.2);
        d.tube(Path().M(bx, 80).Q(bx - 4, 55, tx, ty).str(), "#b8e05a", 7, 3);
        eye(d, tx, ty - 2, 8, -0.6, 0.2);
    }
    d.raw("<path d=\"M" + num(24 - stretch) + ",96 q8,6 16,0\" fill=\"none\" stroke=\"" + kInk +
          "\" stroke-width=\"3\" stroke-linecap=\"round\"/>");
    // Shell with its spiral.
    d.begin(rotateAbout(rock, 112, 70));
    d.circle(112, 62, 42, "#ff9f1c", 4, 0.25);
    // The arcs are relative and chain from one another with radii 4, 10, 17 and 25, which winds
    // the line outwards.
    d.raw("<path d=\"M112,62 m-4,0 a4,4 0 1 1 8,0 a10,10 0 1 1 -18,2 a17,17 0 1 1 32,-4 "
          "a25,25 0 1 1 -44,10\" fill=\"none\" stroke=\"#b35f00\" stroke-width=\"5\" "
          "stroke-linecap=\"round\"/>");
    d.shine(96, 38, 10, 6, 0.5, -30);
    d.end();
    return d.str();
}

// Dinosaur facing left: jaw snaps open and shut, tail swings, arms wave.
std::string dinosaur(int i, int n) {
    Doc d(200, 190);
    // jaw is moved into the range 0 to 1 because it also serves as an opacity below. The tail's
    // tip takes 1.5 times the swing, up to 15 units, while its root on the body has no offset.
    double jaw = 0.5 + 0.5 * cyc(i, n), tail = 10 * cyc(i, n, 0.25);
    const std::string skin = "#2ec4b6";
    // Tail.
    d.shape(Path()
                .M(120, 120)
                .C(150, 110, 175, 100 + tail, 196, 84 + tail * 1.5)
                .C(185, 118 + tail, 160, 140, 124, 150)
                .Z()
                .str(),
            skin, 3.5, 0.2, 0, -5);
    // Legs.
    d.shape(Path().M(84, 150).L(80, 182).L(104, 182).L(106, 150).Z().str(), darker(skin, 0.15),
            3.5);
    d.shape(Path().M(120, 146).L(122, 182).L(146, 182).L(140, 140).Z().str(), skin, 3.5);
    // Body and neck.
    d.shape(smoothClosed(
                {{60, 70}, {90, 74}, {132, 100}, {142, 138}, {110, 160}, {76, 154}, {60, 120}}),
            skin, 4, 0.22);
    d.flat(smoothClosed({{78, 110}, {100, 114}, {118, 140}, {100, 154}, {80, 146}}), "#cbf3e5", 0);
    // Back spikes.
    for (int k = 0; k < 4; ++k) {
        double x = 96 + k * 16, y = 76 + k * 12;
        d.flat(Path().M(x - 8, y + 4).L(x + 4, y - 14).L(x + 10, y + 8).Z().str(), "#ffd23f", 3);
    }
    // Head with a jaw that opens.
    double open = 18 * jaw;
    d.begin(rotateAbout(open * 0.6, 70, 76));
    d.shape(Path().M(20, 74).Q(16, 88, 30, 92).L(78, 92).L(76, 76).Z().str(), skin, 4, 0.2);
    d.end();
    d.raw("<path d=\"M26,84 L72,84\" stroke=\"#c0392b\" stroke-width=\"" + num(4 + open * 0.4) +
          "\" opacity=\"" + num(jaw) + "\"/>");
    d.shape(Path()
                .M(14, 60)
                .C(16, 30, 60, 22, 82, 40)
                .C(92, 52, 88, 76, 70, 80)
                .L(22, 80)
                .C(14, 78, 12, 70, 14, 60)
                .Z()
                .str(),
            skin, 4, 0.2);
    for (int k = 0; k < 4; ++k)
        d.flat(Path().M(24 + k * 12, 79).L(29 + k * 12, 88).L(34 + k * 12, 79).Z().str(), "#ffffff",
               2);
    eye(d, 50, 48, 10, -0.6, 0);
    d.raw("<path d=\"M38,34 L62,40\" stroke=\"" + std::string(kInk) +
          "\" stroke-width=\"4\" stroke-linecap=\"round\"/>");
    d.circle(22, 56, 3, kInk, 0, 0);
    // Little arms.
    double arm = 8 * cyc(i, n, 0.5);
    // The half cycle shift reverses the sign, so the arms rise while jaw is above 0.5 and sink
    // while it is below.
    d.tube(Path().M(74, 110).Q(58, 112 + arm, 50, 104 + arm).str(), skin, 8, 3);
    for (int k = 0; k < 5; ++k) {
        double x = 100 + k * 8, y = 128 + k * 4;
        d.circle(x, y, 3.5, darker(skin, 0.3), 0, 0);
    }
    return d.str();
}

// A purple tentacle rising from below, curling and uncurling.
std::string tentacle(int i, int n) {
    Doc d(120, 300);
    std::vector<Point> spine;
    for (int k = 0; k <= 10; ++k) {
        double t = k / 10.0;
        // The sway grows with t, so the root stays at x 60 and the tip swings up to 30 either way.
        // The added t * 3.2 radians puts the tip about half a cycle ahead of the root, which curls
        // the spine instead of leaning it as a straight line.
        double x = 60 + 30 * t * std::sin(2 * kPi * (double(i) / n) + t * 3.2);
        spine.push_back({x, 292 - t * 270});
    }
    // Outline polygon: offsets both sides narrowing to the tip.
    std::vector<Point> left, right;
    for (int k = 0; k <= 10; ++k) {
        // Half the width, falling from 46 at the root through 26 at k = 5 to 6 at the tip. The
        // suckers repeat this formula, so change both together.
        double t = k / 10.0, half = 40 * (1 - t) + 6;
        // The direction at a point comes from its two neighbours; clamping makes the end points
        // use themselves and their one neighbour. Successive points are 27 apart in y, so len
        // cannot be zero in the divisions below.
        Point a = spine[std::max(0, k - 1)], b = spine[std::min(10, k + 1)];
        double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
        // The direction turned by a quarter. The spine climbs, so dy is negative and nx positive:
        // left holds the points with the larger x, right those with the smaller.
        double nx = -dy / len, ny = dx / len;
        left.push_back({spine[k].x + nx * half, spine[k].y + ny * half});
        right.push_back({spine[k].x - nx * half, spine[k].y - ny * half});
    }
    // One side runs from root to tip and the other back from tip to root. Appending right in its
    // own order would make the outline cross itself.
    std::vector<Point> outline = left;
    for (int k = 10; k >= 0; --k)
        outline.push_back(right[k]);
    std::string body = smoothClosed(outline);
    d.shape(body, "#9b5de5", 4, 0.25, 6, 0);
    // Suckers along one side.
    for (int k = 1; k <= 8; ++k) {
        // Each sucker is centred halfway between spine and edge and scales with half, from rx 16
        // at k = 1 to 5.3 at k = 8. The root and the narrow end get none.
        double t = k / 10.0, half = 40 * (1 - t) + 6;
        Point p = right[k];
        Point c{(p.x + spine[k].x) / 2, (p.y + spine[k].y) / 2};
        d.raw("<ellipse cx=\"" + num(c.x) + "\" cy=\"" + num(c.y) + "\" rx=\"" + num(half * 0.38) +
              "\" ry=\"" + num(half * 0.3) + "\" fill=\"#f7c6ff\" stroke=\"" + kInk +
              "\" stroke-width=\"2\"/>");
    }
    d.raw("<path d=\"" + smoothOpen(left) +
          "\" fill=\"none\" stroke=\"#c9a0ff\" stroke-width=\"4\" "
          "stroke-linecap=\"round\" opacity=\"0.8\" transform=\"translate(4 0)\"/>");
    return d.str();
}

// Brambo: the big orange brute, stomping and pounding his fists.
std::string brambo(int i, int n) {
    Doc d(200, 230);
    // pound is the absolute value of a sine over n / 2 frames. With n = 12 it repeats 0, 0.87,
    // 0.87, which makes four bounces during one swing of the arms. n must be even for the loop to
    // close, and at least 2, since n / 2 becomes the divisor in cyc.
    double s = cyc(i, n), pound = std::fabs(cyc(i, n / 2)), bob = 4 * pound;
    const std::string skin = "#ff8c42", dark = "#c45a1b";
    // The whole figure moves down by up to 4. The shoes can then reach y 229 in a picture 230
    // high, which leaves almost no room for a larger bob.
    d.begin(translate(0, bob));
    // Legs.
    d.shape(Path().M(62, 170).L(56, 214).L(92, 214).L(94, 170).Z().str(), "#5b3b8c", 4);
    d.shape(Path().M(110, 170).L(112, 214).L(148, 214).L(142, 170).Z().str(), "#5b3b8c", 4);
    d.ellipse(72, 216, 24, 9, kInk, 0, 0);
    d.ellipse(130, 216, 24, 9, kInk, 0, 0);
    // Body.
    d.shape(smoothClosed(
                {{100, 60}, {160, 80}, {166, 140}, {140, 182}, {60, 182}, {36, 140}, {42, 80}}),
            skin, 4, 0.22);
    d.flat(smoothClosed({{100, 110}, {132, 122}, {130, 160}, {100, 172}, {70, 160}, {68, 122}}),
           "#ffd1a8", 0);
    d.raw("<path d=\"M60,176 L140,176\" stroke=\"" + std::string(kInk) +
          "\" stroke-width=\"10\"/>");
    d.flat(Path().M(92, 170).L(108, 170).L(108, 182).L(92, 182).Z().str(), "#ffd23f", 3);
    // Arms pumping.
    double lift = 26 * s;
    // The arms take lift with opposite signs, so one fist goes up as the other goes down. At i = 3
    // of 12, s is 1 and the fists are at y 130 and 182.
    d.tube(Path().M(48, 96).Q(20, 120 - lift, 30, 150 - lift).str(), skin, 24, 4);
    d.tube(Path().M(152, 96).Q(182, 120 + lift, 172, 150 + lift).str(), skin, 24, 4);
    d.circle(30, 156 - lift, 17, dark, 4, 0.2);
    d.circle(172, 156 + lift, 17, dark, 4, 0.2);
    // Head: small, with a heavy brow and a grin.
    d.circle(100, 52, 34, skin, 4, 0.2);
    d.flat(Path().M(70, 40).Q(100, 26, 130, 40).L(128, 48).Q(100, 38, 72, 48).Z().str(), dark, 3);
    eye(d, 88, 54, 7, 0.2, 0.3);
    eye(d, 112, 54, 7, -0.2, 0.3);
    d.flat(Path().M(82, 70).Q(100, 82 + 4 * pound, 118, 70).Z().str(), "#ffffff", 3);
    d.flat(Path()
               .M(68, 22)
               .L(80, 8)
               .L(90, 22)
               .L(100, 4)
               .L(110, 22)
               .L(120, 8)
               .L(132, 22)
               .Q(100, 30, 68, 22)
               .Z()
               .str(),
           "#5b3b8c", 3);
    d.shine(80, 36, 8, 4, 0.4, -20);
    d.end();
    return d.str();
}

// Violet one-eyed flyer with bat wings.
std::string violet(int i, int n) {
    Doc d(160, 160);
    double flap = cyc(i, n);
    const std::string c = "#8e44ad";
    for (int side : {-1, 1}) {
        // Runs from 0 at the top of the beat to 68 at the bottom, moving the wing tip between y 30
        // and 98. side mirrors the wing about x 80.
        double tip = 34 - 34 * flap;
        d.shape(Path()
                    .M(80 + side * 24, 76)
                    .Q(80 + side * 60, 40 + tip * 0.4, 80 + side * 76, 30 + tip)
                    .Q(80 + side * 66, 70 + tip * 0.3, 80 + side * 70, 96)
                    .Q(80 + side * 52, 86, 80 + side * 40, 102)
                    .Q(80 + side * 34, 90, 80 + side * 24, 100)
                    .Z()
                    .str(),
                "#c39bd3", 3.5, 0.2);
    }
    d.circle(80, 88, 40, c, 4, 0.25);
    eye(d, 80, 82, 18, -0.5, 0.1, 3);
    d.flat(Path()
               .M(62, 112)
               .Q(80, 122, 98, 112)
               .L(92, 116)
               .L(86, 110)
               .L(80, 118)
               .L(74, 110)
               .L(68, 116)
               .Z()
               .str(),
           "#ffffff", 2.5);
    d.flat(Path().M(64, 52).L(58, 30).L(74, 48).Z().str(), "#ffd23f", 3);
    d.flat(Path().M(96, 52).L(102, 30).L(86, 48).Z().str(), "#ffd23f", 3);
    d.shine(64, 70, 8, 12, 0.35, 20);
    return d.str();
}

// Yellow striped buzzer with humming wings.
std::string yellow(int i, int n) {
    Doc d(150, 150);
    double hum = cyc(i, n);
    for (int side : {-1, 1}) {
        // side flips the angle as well as the offset, so the wings mirror each other. The angle
        // swings between -5 and 45 degrees.
        d.begin(rotateAbout(side * (20 + 25 * hum), 75, 60), 0.85);
        d.ellipse(75 + side * 30, 36, 26, 14, "#e0f7ff", 3, 0);
        d.end();
    }
    d.ellipse(75, 84, 48, 40, "#ffd23f", 4, 0.22);
    // The stripes are tall rectangles, cut by a clip path that the group finds through this id.
    // The clip ellipse is 2 units smaller than the body all round.
    std::string id = d.newId("y");
    d.def("<clipPath id=\"" + id +
          "\"><ellipse cx=\"75\" cy=\"84\" rx=\"46\" ry=\"38\"/></clipPath>");
    d.raw("<g clip-path=\"url(#" + id + ")\">");
    for (double x : {72.0, 96.0, 120.0})
        d.raw("<rect x=\"" + num(x) + "\" y=\"40\" width=\"11\" height=\"90\" fill=\"" + kInk +
              "\"/>");
    d.raw("</g>");
    // Redraws the outline alone, without a fill, after the stripes.
    d.ellipse(75, 84, 48, 40, "none", 4, 0);
    eye(d, 46, 74, 11, -0.6, 0.2);
    d.flat(Path().M(30, 96).Q(42, 104, 54, 96).str(), "none", 3);
    d.flat(Path().M(122, 84).L(146, 90).L(122, 96).Z().str(), "#7a5c00", 3);
    d.tube(Path().M(42, 50).Q(34, 30, 22, 26).str(), kInk, 3, 0);
    d.circle(22, 26, 5, "#ff3b6b", 2.5, 0);
    d.shine(58, 62, 12, 6, 0.5, -20);
    return d.str();
}

// One kind of slime. stem begins the frame file names, colour is shared with the matching stuck
// blob and splat, and drips decides whether drops hang from the underside.
struct Slime {
    const char* stem;
    std::string colour;
    bool drips;
};

// A flying slime: a wobbling jelly with a face; the down-only kind drips.
std::string slime(const Slime& s, int i, int n) {
    Doc d(130, 110);
    // Width and height scale in opposite directions by at most 6 percent, so the jelly seems to
    // keep its volume: at the peak 1.06 * 0.94 = 0.996.
    double ph = 2 * kPi * i / n, sq = 0.06 * std::sin(ph);
    d.begin(scaleAbout(1 + sq, 1 - sq, 65, 60));
    d.shape(blobPath(65, 58, 50, 40, 0.05, ph), s.colour, 4, 0.22);
    if (s.drips) {
        for (int k = 0; k < 3; ++k) {
            // Drips vary between 10 and 18 units in len, and the offset of 2 radians each keeps
            // them from growing together. Being inside the group, they are squashed with the body.
            double x = 40 + k * 24, len = 10 + 8 * (0.5 + 0.5 * std::sin(ph + k * 2));
            d.shape(Path()
                        .M(x - 6, 90)
                        .Q(x - 6, 90 + len, x, 92 + len)
                        .Q(x + 6, 90 + len, x + 6, 90)
                        .Z()
                        .str(),
                    s.colour, 3, 0);
        }
    }
    d.shine(46, 38, 14, 8, 0.55, -25);
    eye(d, 48, 56, 9, -0.5, 0.2);
    eye(d, 74, 56, 9, -0.5, 0.2);
    d.flat(Path().M(50, 74).Q(60, 84, 72, 74).str(), "none", 3.5);
    d.end();
    return d.str();
}

// A still picture: the last blobPath argument, which slime drives from the frame, is fixed here.
std::string blob(const std::string& colour) {
    Doc d(40, 36);
    d.shape(blobPath(20, 19, 15, 13, 0.08, 0.7), colour, 2.5, 0.22);
    d.shine(15, 13, 4, 3, 0.6, -25);
    return d.str();
}

std::string splash(const std::string& colour, unsigned seed) {
    Doc d(150, 130);
    Noise noise(seed);
    for (int k = 0; k < 8; ++k) {
        // Drops sit 45 degrees apart, each shifted by up to 0.2 radians. One can reach x 75 + 62 +
        // 10 = 147 before its outline, close to the picture's width of 150.
        double a = 2 * kPi * k / 8 + noise.range(-0.2, 0.2), r = noise.range(50, 62);
        d.circle(75 + r * std::cos(a), 65 + r * 0.8 * std::sin(a), noise.range(6, 10), colour, 2.5,
                 0);
    }
    std::vector<Point> pts;
    for (int k = 0; k < 16; ++k) {
        // Even points lie far out and odd ones near the centre, giving eight spikes. Even k falls
        // on the same 45 degree steps as the drops, so each drop sits roughly off a spike.
        double a = 2 * kPi * k / 16, r = k % 2 ? noise.range(24, 30) : noise.range(40, 50);
        pts.push_back({75 + r * std::cos(a), 65 + r * 0.8 * std::sin(a)});
    }
    d.shape(smoothClosed(pts), colour, 3.5, 0.2);
    d.shine(62, 52, 12, 7, 0.5, -25);
    return d.str();
}

} // namespace

// The sizes passed here repeat those of the Doc in each drawing function, so change both together.
void addEnemyArt(ArtList& out) {
    addFrameSeries(out, "Lumaca_%04d.png", 6, 180, 120, 8, snail);
    addFrameSeries(out, "Dinosauro_%04d.png", 6, 200, 190, 10, dinosaur);
    addFrameSeries(out, "Tentacolo_%04d.png", 8, 120, 300, 12, tentacle);
    addFrameSeries(out, "Brambo_%04d.png", 12, 200, 230, 10, brambo);
    addFrameSeries(out, "VioletEnemy_%04d.png", 6, 160, 160, 8, violet);
    addFrameSeries(out, "YellowEnemy_%04d.png", 6, 150, 150, 8, yellow);
    const Slime flyer{"Glooba_1", "#7ed957", false}, dropper{"Glooba_3", "#ff70a6", true};
    // slime also needs a Slime, which does not fit the plain function pointer of addFrameSeries,
    // so the loop is written out. Its bound and the count passed to slime must agree.
    for (const Slime* s : {&flyer, &dropper})
        for (int i = 0; i < 6; ++i)
            out.push_back({frameName((std::string(s->stem) + "_%04d.png").c_str(), i + 1), "skv-1",
                           130, 110, slime(*s, i, 6), 6, i + 1});
    // The blobs that stick to the heroine, one per slime kind.
    out.push_back({"Glooba_2_0001.png", "skv-1", 40, 36, blob(flyer.colour), 0, 1});
    out.push_back({"Glooba_2_0002.png", "skv-1", 40, 36, blob(dropper.colour), 0, 2});
    out.push_back({"Splash1_Frame1.png", "skv-1", 150, 130, splash(flyer.colour, 3), 0, 1});
    out.push_back({"Splash2_Frame1.png", "skv-1", 150, 130, splash(dropper.colour, 7), 0, 1});
}

} // namespace assetgen
