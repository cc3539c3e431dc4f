// The villain's saucer, animated for the intro and the dialogs.
#include "RunArt.hpp"
#include "SvgBuilder.hpp"

#include <cmath>

namespace assetgen {

using namespace svg;

namespace {

// Grelk Vask in his saucer: lights chase round the rim, the saucer bobs and tilts.
std::string saucer(int i, int n) {
    Doc d(200, 146);
    // One full turn is spread over n frames, so frame n would equal frame 0 and the loop closes
    // without a jump. The tilt runs one radian ahead of the bob, which keeps the two from peaking
    // together.
    double ph = 2 * kPi * i / n, bob = 4 * std::sin(ph), tilt = 4 * std::sin(ph + 1);
    // The shapes are laid out on a grid about 220 by 160 units, and 0.909 brings that to the 200
    // by 146 canvas. The bob lies inside the scale, so its 4 units come to about 3.6 pixels.
    d.begin("scale(0.909) " + translate(0, bob) + " " + rotateAbout(tilt, 110, 90));
    // The beam's opacity swings between 0.1 and 0.4, three times per loop.
    d.raw("<path d=\"M84,118 L70,150 L150,150 L136,118 Z\" fill=\"#a8ff3e\" opacity=\"" +
          num(0.25 + 0.15 * std::sin(ph * 3)) + "\"/>");
    // Dome with Grelk inside.
    d.raw("<ellipse cx=\"110\" cy=\"70\" rx=\"48\" ry=\"46\" fill=\"#d8f7ff\" opacity=\"0.9\" "
          "stroke=\"" +
          std::string(kInk) + "\" stroke-width=\"4\"/>");
    d.circle(110, 70, 26, "#7b3fa0", 3.5, 0.22);
    d.raw("<rect x=\"88\" y=\"60\" width=\"44\" height=\"14\" rx=\"7\" fill=\"#a8ff3e\" stroke=\"" +
          std::string(kInk) + "\" stroke-width=\"3\"/>");
    d.raw("<path d=\"M98,84 Q110,92 122,84\" fill=\"none\" stroke=\"" + std::string(kInk) +
          "\" stroke-width=\"3\" stroke-linecap=\"round\"/>");
    for (int side : {-1, 1}) {
        d.tube(Path().M(110 + side * 10, 46).Q(110 + side * 16, 30, 110 + side * 22, 26).str(),
               "#7b3fa0", 3, 2);
        d.circle(110 + side * 22, 26, 5, "#a8ff3e", 2, 0);
    }
    d.shine(84, 46, 12, 18, 0.45, 20);
    // Saucer body.
    d.shape(Path()
                .M(10, 100)
                .Q(20, 78, 110, 76)
                .Q(200, 78, 210, 100)
                .Q(200, 122, 110, 124)
                .Q(20, 122, 10, 100)
                .Z()
                .str(),
            "#c9cfe0", 4, 0.25, 0, -7);
    d.raw(
        "<path d=\"M22,96 Q110,86 198,96\" fill=\"none\" stroke=\"#7b3fa0\" stroke-width=\"8\"/>");
    for (int k = 0; k < 7; ++k) {
        double x = 34 + k * 25.3;
        // Every fourth lamp is lit, and the lit ones move one place left per frame: lamps 0 and 4
        // in frame 0, lamp 3 in frame 1. The pattern repeats every 4 frames, so the frame count
        // should stay a multiple of 4 for a smooth loop.
        bool lit = (k + i) % 4 == 0;
        d.circle(x, 108, 6, lit ? "#ffe45c" : "#9b5de5", 2.5, 0);
    }
    d.shine(60, 86, 30, 4, 0.55);
    d.end();
    return d.str();
}

} // namespace

void addCastArt(ArtList& out) {
    // The phase counts from 0 while file names and frame numbers count from 1. The size given here
    // must match the Doc in saucer().
    for (int i = 0; i < 24; ++i)
        out.push_back(
            {frameName("GrelkDisco_%04d.png", i + 1), "skv-0", 200, 146, saucer(i, 24), 0, i + 1});
}

} // namespace assetgen
