// The three heroines in flight: the same figure as the menu pictures (big head, goggles, jet
// pack, yellow cape, heart on the suit), posed and animated for the run.
#include "RunArt.hpp"
#include "SvgBuilder.hpp"

#include <cmath>
#include <cstdio>

namespace assetgen {

using namespace svg;

namespace {

// name is more than a label: it begins the file names, and backHair and frontHair compare it to
// choose the hairstyle. A name other than Amrel or Tisko gets the hood.
struct Heroine {
    const char* name;
    std::string suit, suitDark, hair, hairLight;
};

const Heroine kHeroines[] = {
    {"Amrel", "#e8413c", "#a22d2a", "#d7262a", "#ff6b5e"},
    {"Vondra", "#3cb44b", "#2a7d34", "#2e9a3e", "#6fd66f"},
    {"Tisko", "#3a86ff", "#285db2", "#2a6be0", "#7fb2ff"},
};

// figure reads phase, flame, kick and hairLift, while heroineFrame applies tilt and bob around the
// whole figure. deathFrame calls figure directly, so those two have no effect there.
struct Pose {
    double tilt = 15;    // degrees, clockwise; larger dips the head
    double phase = 0;    // 0..1 through the flutter cycle
    double flame = 1;    // jet flame length factor
    double kick = 0;     // leg swing in degrees
    double bob = 0;      // vertical offset
    double hairLift = 0; // hair and cape blown up (diving) or down (rising)
};

// Takes the phase as a fraction of a cycle: 0 and 1 give the same value, so a motion closes after
// one full phase.
double wave(double phase, double shift) {
    return std::sin(2 * kPi * (phase + shift));
}

// Hair that trails behind the head, per heroine (drawn under the head).
void backHair(Doc& d, const Heroine& h, const Pose& p) {
    // y grows downwards, so subtracting lift raises the hair. The last diving frame has hairLift
    // 1.05 and lifts the tips by 14.7; the last rising frame has -0.9 and lowers them by 12.6. w1
    // and w2 are 0.3 of a cycle apart, so a strand bends rather than moving stiffly.
    double w1 = 8 * wave(p.phase, 0), w2 = 10 * wave(p.phase, 0.3), lift = p.hairLift * 14;
    if (std::string(h.name) == "Amrel") {
        // Long ponytail streaming back.
        d.shape(Path()
                    .M(184.8, 56.6)
                    .C(129, 25.6 + w1 - lift, 67, 56.6 + w2 - lift, 50, 96 + w2 - lift)
                    .C(98, 100 + w1 * 0.5 - lift * 0.5, 153.8, 112.4, 178.6, 106.2)
                    .Z()
                    .str(),
                h.hair, 4, 0.18, 0, -6);
        // Uses the same offsets as the ponytail so that the light strand follows it. The points
        // next to the head have none, which keeps the root in place.
        d.tube(Path()
                   .M(166.2, 59.7)
                   .C(135.2, 44.2 + w1 - lift, 85.6, 72.1 + w2 - lift, 70, 90 + w2 - lift)
                   .str(),
               h.hairLight, 6, 0);
        d.circle(175.5, 72.1, 9.9, "#ffd23f", 3, 0.2);
    } else if (std::string(h.name) == "Tisko") {
        // Two buns and two short tails.
        d.circle(178.6, 47.3, 23.6, h.hair, 4, 0.2);
        d.circle(256.1, 41.1, 23.6, h.hair, 4, 0.2);
        d.shine(172.4, 39.9, 7.4, 7.4, 0.5);
        d.shine(249.9, 33.7, 7.4, 7.4, 0.5);
        d.shape(Path()
                    .M(178.6, 72.1)
                    .C(141.4, 69 + w1 - lift, 79.4, 81.4 + w2 - lift, 70, 106 + w2 - lift)
                    .C(110.4, 109.3, 160, 106.2, 178.6, 96.9)
                    .Z()
                    .str(),
                h.hair, 4, 0.2, 0, -5);
        // w1 and w2 are swapped compared with the first tail, so the two do not wave in parallel.
        d.shape(Path()
                    .M(178.6, 103.1)
                    .C(141.4, 100 + w2 - lift, 79.4, 118.6 + w1 - lift, 70, 143 + w1 - lift)
                    .C(110.4, 146.5, 160, 137.2, 178.6, 127.9)
                    .Z()
                    .str(),
                h.hair, 4, 0.2, 0, -5);
    } else {
        // Hood with a flapping back edge.
        d.shape(Path()
                    .M(156.9, 146.5)
                    .C(57.7 + w1, 112.4 - lift, 104.2, 25.6, 222, 28.7)
                    .C(290.2, 31.8, 296.4, 100, 287.1, 143.4)
                    .Z()
                    .str(),
                h.hair, 4, 0.2, 5, -6);
    }
}

// Takes no pose, because the fringe is fixed to the head. figure draws it after the face and
// before the goggles.
void frontHair(Doc& d, const Heroine& h) {
    if (std::string(h.name) == "Amrel") {
        d.flat("M161.2,103.1 C156.9,31.8 277.8,16.3 284,90.7 C259.2,65.9 234.4,78.3 225.1,62.8 "
               "C209.6,81.4 184.8,75.2 178.6,87.6 C172.4,96.9 169.3,106.2 161.2,103.1 Z",
               h.hair, 4);
    } else if (std::string(h.name) == "Tisko") {
        d.flat("M161.9,106.2 C160,28.7 280.9,25.6 283.4,100 C253,84.5 228.2,62.8 215.8,65.9 "
               "C197.2,87.6 172.4,81.4 161.9,106.2 Z",
               h.hair, 4);
        d.tube("M184.8,56.6 Q215.8,41.1 246.8,50.4", h.hairLight, 6.8, 0);
    } else {
        d.flat("M163.1,112.4 C153.8,25.6 290.2,19.4 282.8,109.3 L268.5,81.4 L249.9,90.7 "
               "L240.6,72.1 L222,86.4 L209.6,69 L191,84.5 L178.6,75.2 Z",
               h.hair, 4);
        d.tube("M187.9,47.3 Q222,34.9 253,47.3", h.hairLight, 7.4, 0);
        d.flat("M253,41.1 l21.7,-12.4 l-3.1,24.8 Z", "#ffd23f", 3);
    }
}

// The figure in the menu picture's own coordinates (about 300 x 270), posed by p.
void figure(Doc& d, const Heroine& h, const Pose& p) {
    // The three waves are a quarter cycle apart and feed points further and further from the
    // shoulder, so the ripple travels along the cape. At phase 0 only c2 is off zero, at 12. The
    // two shoulder points have no offset and stay attached.
    double c1 = 10 * wave(p.phase, 0), c2 = 12 * wave(p.phase, 0.25), c3 = 9 * wave(p.phase, 0.5);
    double lift = p.hairLift * 18;
    // Cape, rippling.
    d.shape(Path()
                .M(200, 150)
                .C(150, 140 + c1 - lift, 120, 110 + c2 - lift, 60, 125 + c3 - lift)
                .C(40, 130 + c1 - lift, 20, 120 + c2 - lift, 8, 108 + c3 - lift)
                .C(20, 140 + c2 - lift, 50, 150 + c1 - lift, 75, 150 + c3 - lift * 0.6)
                .C(110, 152 + c2 * 0.5, 140, 170, 190, 172)
                .Z()
                .str(),
            "#ffd23f", 4, 0.18, 0, -7);
    // Back leg.
    d.begin(rotateAbout(-p.kick, 135, 205));
    // The legs turn by kick in opposite directions, each about the point where its tube starts.
    // The boot is in the same group, so it stays on the leg.
    d.tube("M135,205 L50,250", h.suitDark, 26, 4);
    d.raw("<ellipse cx=\"42\" cy=\"254\" rx=\"20\" ry=\"15\" fill=\"" + std::string(kInk) +
          "\" transform=\"rotate(20 42 254)\"/>");
    d.end();
    // Jet pack with its flame.
    double fl = 0.75 + 0.45 * p.flame;
    d.raw("<g transform=\"translate(140,160) rotate(-60) scale(0.95)\">");
    // Shifting by 40 before and after the scaling keeps y 40, where the flame starts, in place,
    // and only the far end moves. With flame 1, fl is 1.2 and the tip goes from 118 to 40 + 78 *
    // 1.2 = 133.6. Flame 0 still gives 0.75, so a shorter flame remains.
    d.raw("<g transform=\"translate(0 40) scale(1 " + num(fl) + ") translate(0 -40)\">");
    d.flat("M-16,40 Q-26,84 0,118 Q26,84 16,40 Z", "#ff9f1c", 3);
    d.flat("M-8,42 Q-11,70 0,92 Q11,70 8,42 Z", "#ffe45c", 0);
    // Ends only the flame's group. The pack drawn next covers the start of the flame, and the
    // outer group stays open until the end of the wing's highlight.
    d.raw("</g>");
    d.raw("<rect x=\"-24\" y=\"-42\" width=\"48\" height=\"84\" rx=\"18\" fill=\"#c9cfe0\"/>"
          "<rect x=\"-24\" y=\"6\" width=\"48\" height=\"16\" fill=\"#8f96b0\"/>"
          "<rect x=\"-24\" y=\"-42\" width=\"48\" height=\"84\" rx=\"18\" fill=\"none\" "
          "stroke=\"#2a1f3d\" stroke-width=\"4\"/>"
          "<rect x=\"-12\" y=\"32\" width=\"24\" height=\"14\" rx=\"4\" fill=\"#5b6178\" "
          "stroke=\"#2a1f3d\" stroke-width=\"3\"/>"
          "<ellipse cx=\"-9\" cy=\"-22\" rx=\"6\" ry=\"11\" fill=\"#fff\" opacity=\"0.6\"/>");
    d.flat("M20,-30 C60,-60 95,-40 100,-20 C80,-22 60,-10 22,-6 Z", "#ffffff", 4);
    d.raw("<path d=\"M30,-18 C55,-30 75,-28 88,-22\" fill=\"none\" stroke=\"#c9cfe0\" "
          "stroke-width=\"4\" stroke-linecap=\"round\"/></g>");
    // Back arm.
    d.tube("M180,172 L240,210", "#ffe0bd", 20, 4);
    // Body with belt and heart.
    d.raw(
        "<g transform=\"translate(165,182) rotate(-62)\">"
        "<rect x=\"-35\" y=\"-50\" width=\"70\" height=\"100\" rx=\"29.4\" fill=\"" +
        h.suit +
        "\" stroke=\"#2a1f3d\" stroke-width=\"4\"/>"
        "<rect x=\"-31\" y=\"12\" width=\"62\" height=\"30\" rx=\"14\" fill=\"" +
        h.suitDark +
        "\" opacity=\"0.5\"/>"
        "<rect x=\"-35\" y=\"5\" width=\"70\" height=\"13\" fill=\"#2a1f3d\"/>"
        "<rect x=\"-8.4\" y=\"3\" width=\"16.8\" height=\"17\" rx=\"3\" fill=\"#ffd23f\" "
        "stroke=\"#2a1f3d\" stroke-width=\"3\"/>"
        "<path d=\"M0,-10.5 C-2.2,-12.7 -11.2,-18.3 -11.2,-23.4 C-11.2,-28.4 -6.2,-30.6 0,-25.6 "
        "C6.2,-30.6 11.2,-28.4 11.2,-23.4 C11.2,-18.3 2.2,-12.7 0,-10.5 Z\" fill=\"#fff\" "
        "stroke=\"#2a1f3d\" stroke-width=\"2.5\"/>"
        "<ellipse cx=\"-15.4\" cy=\"-32\" rx=\"7\" ry=\"8\" fill=\"#fff\" opacity=\"0.35\"/></g>");
    // Front leg with its boot.
    d.begin(rotateAbout(p.kick, 130, 212));
    d.tube("M130,212 L62,270", h.suit, 28, 4);
    d.raw("<ellipse cx=\"56\" cy=\"274\" rx=\"22\" ry=\"16\" fill=\"#fff\" stroke=\"#2a1f3d\" "
          "stroke-width=\"4\" transform=\"rotate(25 56 274)\"/>"
          "<path d=\"M44,266 l20,14\" stroke=\"" +
          h.suit + "\" stroke-width=\"5\"/>");
    d.end();
    // Must come after the suit and legs and before the head, so that the hair lies over the body
    // and its root is hidden by the face.
    backHair(d, h, p);
    // Head and face.
    d.circle(222, 100, 62, "#ffe0bd", 4, 0);
    d.raw("<path d=\"M178.6,134.1 A62,62 0 0 0 271.6,131 A68.2,55.8 0 0 1 178.6,134.1 Z\" "
          "fill=\"#f5c79c\" opacity=\"0.6\"/>");
    // deathFrame places its spirals at the same two x values and the same height, so moving the
    // eyes here means moving them there.
    for (double ex : {217.7, 252.4}) {
        d.raw("<ellipse cx=\"" + num(ex) +
              "\" cy=\"103.1\" rx=\"9.3\" ry=\"12.4\" fill=\"#fff\" "
              "stroke=\"#2a1f3d\" stroke-width=\"3.1\"/><ellipse cx=\"" +
              num(ex + 1.7) +
              "\" cy=\"104.3\" rx=\"5.3\" ry=\"7.4\" fill=\"#2a1f3d\"/><circle cx=\"" +
              num(ex - 0.2) + "\" cy=\"100\" r=\"2.2\" fill=\"#fff\"/>");
    }
    d.raw("<path d=\"M223.9,123.6 Q235,135.3 247.4,121.7\" fill=\"none\" stroke=\"#2a1f3d\" "
          "stroke-width=\"4.3\" stroke-linecap=\"round\"/>"
          "<ellipse cx=\"210.2\" cy=\"121.7\" rx=\"7.4\" ry=\"4.3\" fill=\"#ff8fa3\" "
          "opacity=\"0.7\"/><ellipse cx=\"259.8\" cy=\"121.7\" rx=\"7.4\" ry=\"4.3\" "
          "fill=\"#ff8fa3\" opacity=\"0.7\"/>");
    frontHair(d, h);
    // Goggles.
    d.raw("<path d=\"M163.1,69 Q222,46.1 280.9,69\" fill=\"none\" stroke=\"#2a1f3d\" "
          "stroke-width=\"9.9\"/>");
    for (double gx : {209.9, 248.3}) {
        d.raw("<circle cx=\"" + num(gx) +
              "\" cy=\"58.5\" r=\"13.6\" fill=\"#9be7ff\" "
              "stroke=\"#2a1f3d\" stroke-width=\"4\"/><path d=\"M" +
              num(gx - 6.2) +
              ",54.1 q3.7,-5 8.7,-3.7\" stroke=\"#fff\" stroke-width=\"3.7\" fill=\"none\" "
              "stroke-linecap=\"round\"/>");
    }
    // Front arm and glove, punching forward.
    d.tube("M205,168 L278,150", h.suit, 22, 4);
    d.circle(288, 147, 16, "#ffffff", 4, 0.12);
}

// The posed figure fitted into the run frame: about 190 x 150 points, centred.
std::string heroineFrame(const Heroine& h, const Pose& p, int w, int hgt) {
    Doc d(w, hgt);
    // Applied from right to left: the figure's point (160, 160) goes to the origin, then comes
    // halving, tilting and the move to the middle of the frame. bob is outside rotation and scale,
    // so it is vertical and in frame units. With no tilt or bob the glove at (288, 147) lands at
    // (164, 73.5) in a 200 by 160 frame.
    d.begin(translate(w / 2.0, hgt / 2.0 + p.bob) + " rotate(" + num(p.tilt) + ") scale(0.5) " +
            translate(-160, -160));
    figure(d, h, p);
    d.end();
    return d.str();
}

// Dazed, curled up and spinning: the picture of the death fall.
std::string deathFrame(const Heroine& h) {
    Doc d(180, 180);
    Pose p;
    p.flame = 0;
    p.kick = 25;
    d.begin(translate(90, 92) + " rotate(-20) scale(0.5) " + translate(-165, -155));
    figure(d, h, p);
    d.end();
    // Spiral eyes over the open ones and stars around the head.
    d.begin(translate(90, 92) + " rotate(-20) scale(0.5) " + translate(-165, -155));
    // The group repeats the transform used for the figure so that both share coordinates. The
    // white ellipse, 11 by 13, is larger than the open eye's 9.3 by 12.4 and covers it.
    for (double ex : {217.7, 252.4}) {
        d.raw("<ellipse cx=\"" + num(ex) +
              "\" cy=\"103.1\" rx=\"11\" ry=\"13\" fill=\"#fff\" "
              "stroke=\"#2a1f3d\" stroke-width=\"3\"/>"
              "<path d=\"M" +
              num(ex) +
              ",103 m-2,0 a2,2 0 1 1 4,0 a4,4 0 1 1 -8,0 a6,6 0 1 1 "
              "12,0 a8,8 0 1 1 -14,2\" fill=\"none\" stroke=\"#2a1f3d\" stroke-width=\"2.5\" "
              "stroke-linecap=\"round\"/>");
    }
    d.raw("<ellipse cx=\"236\" cy=\"128\" rx=\"9\" ry=\"7\" fill=\"#2a1f3d\"/>");
    d.end();
    for (int i = 0; i < 3; ++i) {
        // The stars are outside the group, so they are in frame units. The head's centre (222,
        // 100) lands near (107, 56) after the transform, and the stars circle (110, 50) on a
        // flattened ring.
        double a = 2 * kPi * i / 3 - 0.6, cx = 110 + 52 * std::cos(a), cy = 50 + 20 * std::sin(a);
        Path star;
        for (int k = 0; k < 10; ++k) {
            // Radii 12 and 5 alternate in steps of 36 degrees, giving five points; subtracting a
            // quarter turn puts the first one at the top.
            double r = k % 2 ? 5 : 12, t = kPi * k / 5 - kPi / 2;
            if (k == 0)
                star.M(cx + r * std::cos(t), cy + r * std::sin(t));
            else
                star.L(cx + r * std::cos(t), cy + r * std::sin(t));
        }
        d.flat(star.Z().str(), "#ffd23f", 2.5);
    }
    return d.str();
}

} // namespace

// format must hold exactly one int conversion: "Lumaca_%04d.png" with 1 gives "Lumaca_0001.png".
// The buffer cuts longer results at 127 characters.
std::string frameName(const char* format, int number) {
    char buf[128];
    std::snprintf(buf, sizeof buf, format, number);
    return buf;
}

// draw gets an index from 0 and the total, while the file name and the frame number count from 1.
// A drawing function that needs further arguments does not fit the pointer type and has to loop by
// itself. A count of 0 adds nothing.
void addFrameSeries(ArtList& out, const char* format, int frames, int width, int height,
                    int circles, std::string (*draw)(int, int)) {
    for (int i = 0; i < frames; ++i)
        out.push_back(
            {frameName(format, i + 1), "skv-1", width, height, draw(i, frames), circles, i + 1});
}

void addHeroineArt(ArtList& out) {
    // One pair serves both the drawing and the list entry, so the two sizes cannot drift apart.
    constexpr int W = 200, H = 160;
    for (const Heroine& h : kHeroines) {
        std::string stem = h.name;
        // Level flight: five frames of cape ripple, leg kick and flame flicker, looped.
        for (int i = 0; i < 5; ++i) {
            Pose p;
            p.phase = i / 5.0;
            // The extra factor 2 makes the flame flicker twice per loop, within 0.2 to 1. Kick and
            // bob make one cycle in the same five frames, so the series closes. At i = 1 flame is
            // 0.84, kick 5.7 and bob 2.9.
            p.flame = 0.6 + 0.4 * std::sin(2 * kPi * i / 5.0 * 2);
            p.kick = 6 * std::sin(2 * kPi * i / 5.0);
            p.bob = 3 * std::sin(2 * kPi * i / 5.0);
            p.tilt = 18;
            out.push_back({frameName((stem + "_Frame%04d.png").c_str(), i + 1), "skv-0", W, H,
                           heroineFrame(h, p, W, H), 8, i + 1});
        }
        // Rising and diving: four frames each, the body turning into the climb or the dive.
        for (int i = 0; i < 4; ++i) {
            Pose up;
            up.phase = i / 4.0;
            // A progression rather than a loop: the tilt runs 12, 6, 0, -6 while the legs swing
            // further and the hair sinks with each frame. Only the flame alternates, between 1.2
            // and 1.4.
            up.tilt = 12 - 6 * i;
            up.flame = 1.2 + 0.2 * (i % 2);
            up.kick = -4 - 3 * i;
            up.hairLift = -0.3 * i;
            out.push_back({frameName((stem + "UP_Frame%04d.png").c_str(), i + 1), "skv-0", W, H,
                           heroineFrame(h, up, W, H), 8, i + 1});
            Pose down;
            down.phase = i / 4.0;
            // Steepens from 26 to 47 degrees, while the flame factor falls from 0.3 to 0.15 and
            // the hair lift grows from 0 to 1.05.
            down.tilt = 26 + 7 * i;
            down.flame = 0.3 - 0.05 * i;
            down.kick = 4 + 3 * i;
            down.hairLift = 0.35 * i;
            out.push_back({frameName((stem + "DOWN_Frame%04d.png").c_str(), i + 1), "skv-0", W, H,
                           heroineFrame(h, down, W, H), 8, i + 1});
        }
        out.push_back({stem + "_DeathFly.png", "skv-0", 180, 180, deathFrame(h), 0, 1});
    }
}

} // namespace assetgen
