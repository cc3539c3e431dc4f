// Pictures of the story cast used by the intro, the dialogs and the results: the villain's
// saucer, the satellite, the spinning rays and the results screen's heart background.
#include "RunArt.hpp"
#include "SvgBuilder.hpp"

#include <cmath>

namespace assetgen {

using namespace svg;

namespace {

constexpr double kPi = 3.14159265358979;

// Grelk Vask in his saucer: lights chase round the rim, the saucer bobs and tilts.
std::string saucer(int i, int n) {
    Doc d(200, 146);
    double ph = 2 * kPi * i / n, bob = 4 * std::sin(ph), tilt = 4 * std::sin(ph + 1);
    d.begin("scale(0.909) " + translate(0, bob) + " " + rotateAbout(tilt, 110, 90));
    d.raw("<path d=\"M84,118 L70,150 L150,150 L136,118 Z\" fill=\"#a8ff3e\" opacity=\"" +
          num(0.25 + 0.15 * std::sin(ph * 3)) + "\"/>");
    // Dome with Grelk inside.
    d.raw("<ellipse cx=\"110\" cy=\"70\" rx=\"48\" ry=\"46\" fill=\"#d8f7ff\" opacity=\"0.9\" stroke=\"" +
          std::string(kInk) + "\" stroke-width=\"4\"/>");
    d.circle(110, 70, 26, "#7b3fa0", 3.5, 0.22);
    d.raw("<rect x=\"88\" y=\"60\" width=\"44\" height=\"14\" rx=\"7\" fill=\"#a8ff3e\" stroke=\"" +
          std::string(kInk) + "\" stroke-width=\"3\"/>");
    d.raw("<path d=\"M98,84 Q110,92 122,84\" fill=\"none\" stroke=\"" + std::string(kInk) +
          "\" stroke-width=\"3\" stroke-linecap=\"round\"/>");
    for (int side : {-1, 1}) {
        d.tube(Path().M(110 + side * 10, 46).Q(110 + side * 16, 30, 110 + side * 22, 26).str(), "#7b3fa0", 3, 2);
        d.circle(110 + side * 22, 26, 5, "#a8ff3e", 2, 0);
    }
    d.shine(84, 46, 12, 18, 0.45, 20);
    // Saucer body.
    d.shape(Path().M(10, 100).Q(20, 78, 110, 76).Q(200, 78, 210, 100).Q(200, 122, 110, 124)
                .Q(20, 122, 10, 100).Z().str(),
            "#c9cfe0", 4, 0.25, 0, -7);
    d.raw("<path d=\"M22,96 Q110,86 198,96\" fill=\"none\" stroke=\"#7b3fa0\" stroke-width=\"8\"/>");
    for (int k = 0; k < 7; ++k) {
        double x = 34 + k * 25.3;
        bool lit = (k + i) % 4 == 0;
        d.circle(x, 108, 6, lit ? "#ffe45c" : "#9b5de5", 2.5, 0);
    }
    d.shine(60, 86, 30, 4, 0.55);
    d.end();
    return d.str();
}

std::string satellite() {
    Doc d(200, 160);
    for (int side : {-1, 1}) {
        double x = side < 0 ? 10 : 130;
        d.shape(Path().M(x, 56).L(x + 60, 56).L(x + 60, 104).L(x, 104).Z().str(), "#3a86ff", 3.5, 0.2);
        for (int k = 1; k < 3; ++k)
            d.raw("<path d=\"M" + num(x + k * 20) + ",56 L" + num(x + k * 20) + ",104\" stroke=\"#9be7ff\" "
                  "stroke-width=\"2.5\"/>");
        d.raw("<path d=\"M" + num(x) + ",80 L" + num(x + 60) + ",80\" stroke=\"#9be7ff\" stroke-width=\"2.5\"/>");
    }
    d.shape(Path().M(70, 50).L(130, 50).L(130, 110).L(70, 110).Z().str(), "#ffd23f", 4, 0.22);
    d.tube(Path().M(100, 50).L(100, 26).str(), "#8f96b0", 4, 2.5);
    d.shape(Path().M(80, 30).Q(100, 6, 120, 30).Z().str(), "#dfe4ef", 3.5, 0.15);
    d.circle(100, 80, 12, "#7b3fa0", 3, 0.2);
    d.circle(100, 80, 4, "#a8ff3e", 0, 0);
    d.shine(82, 60, 8, 4, 0.5);
    return d.str();
}

std::string rays() {
    Doc d(384, 384);
    d.raw("<rect width=\"384\" height=\"384\" fill=\"#5a2d82\"/>");
    d.begin("scale(0.75)");
    for (int k = 0; k < 16; ++k) {
        double a = 2 * kPi * k / 16, w = kPi / 16;
        Path ray;
        ray.M(256, 256)
            .L(256 + 400 * std::cos(a - w / 2), 256 + 400 * std::sin(a - w / 2))
            .L(256 + 400 * std::cos(a + w / 2), 256 + 400 * std::sin(a + w / 2))
            .Z();
        d.flat(ray.str(), "#7b3fa0", 0);
    }
    d.raw("<circle cx=\"256\" cy=\"256\" r=\"90\" fill=\"#a8ff3e\" opacity=\"0.18\"/>");
    d.end();
    return d.str();
}

// Results background: rows of hearts drifting diagonally over warm rays; twelve frames loop.
std::string heartsBackground(int i, int n) {
    Doc d(256, 192);
    d.raw("<rect width=\"256\" height=\"192\" fill=\"#ff8fab\"/>");
    double turn = 30.0 * i / n;
    d.begin(rotateAbout(turn, 128, 96));
    for (int k = 0; k < 12; ++k) {
        double a = 2 * kPi * k / 12, w = kPi / 12;
        Path ray;
        ray.M(128, 96)
            .L(128 + 200 * std::cos(a - w / 2), 96 + 200 * std::sin(a - w / 2))
            .L(128 + 200 * std::cos(a + w / 2), 96 + 200 * std::sin(a + w / 2))
            .Z();
        d.flat(ray.str(), "#ffb3c6", 0);
    }
    d.end();
    double shift = 32.0 * i / n;
    for (int row = -1; row < 7; ++row)
        for (int col = -1; col < 9; ++col) {
            double x = col * 32 + (row % 2 ? 16 : 0) + shift, y = row * 32 + shift;
            double s = 14;
            Path h;
            h.M(x, y + 0.42 * s)
                .C(x - 0.1 * s, y + 0.3 * s, x - 0.5 * s, y + 0.05 * s, x - 0.5 * s, y - 0.17 * s)
                .C(x - 0.5 * s, y - 0.42 * s, x - 0.18 * s, y - 0.5 * s, x, y - 0.26 * s)
                .C(x + 0.18 * s, y - 0.5 * s, x + 0.5 * s, y - 0.42 * s, x + 0.5 * s, y - 0.17 * s)
                .C(x + 0.5 * s, y + 0.05 * s, x + 0.1 * s, y + 0.3 * s, x, y + 0.42 * s)
                .Z();
            d.flat(h.str(), "#ff3b6b", 0, " opacity=\"0.5\"");
        }
    return d.str();
}

} // namespace

void addCastArt(ArtList& out) {
    for (int i = 0; i < 24; ++i)
        out.push_back({frameName("GrelkDisco_%04d.png", i + 1), "skv-0", 200, 146, saucer(i, 24), 0, i + 1});
    out.push_back({"Satellite.png", "skv-0", 200, 160, satellite(), 0, 1});
    out.push_back({"Raggi.png", "skv-1", 384, 384, rays(), 0, 1});
    for (int i = 0; i < 12; ++i)
        out.push_back({frameName("AnimCuore%04d.png", i + 1), "skv-0", 256, 192, heartsBackground(i, 12), 0, i + 1});
}

} // namespace assetgen
