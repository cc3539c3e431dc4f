// skyvane_artpack: renders authored SVG pictures.
//   skyvane_artpack atlas <name> <svg folder> <out dir>   -> <name>.png + <name>.plist
//   skyvane_artpack file <picture.svg> <out dir>          -> <picture>.png
//   skyvane_artpack icon <picture.svg> <size> <out.png>   -> the application icon
#include "AppIcon.hpp"
#include "AtlasPacker.hpp"
#include "PngFile.hpp"
#include "StaticArt.hpp"
#include "SvgRenderer.hpp"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

using namespace assetgen;

// Picks one of three modes by its first argument and an exact argument count, and anything else
// falls through to the usage text. Each mode loads or renders its input, writes its output and
// returns at once. The exit code is 0 on success, 1 when the work fails and 2 for wrong usage,
// with messages on stderr.
int main(int argc, char** argv) {
    std::string mode = argc > 1 ? argv[1] : "";
    std::string error;
    if (mode == "atlas" && argc == 5) {
        std::vector<NamedImage> frames = renderSvgFolder(argv[3]);
        if (frames.empty()) {
            std::fprintf(stderr, "art: atlas %s: no pictures in %s\n", argv[2], argv[3]);
            return 1;
        }
        if (!writeAtlas(argv[2], std::move(frames), argv[4], error)) {
            std::fprintf(stderr, "art: %s\n", error.c_str());
            return 1;
        }
        return 0;
    }
    if (mode == "file" && argc == 4) {
        std::filesystem::path svg(argv[2]);
        Image image;
        if (!renderSvgFile(svg.string(), image, error)) {
            std::fprintf(stderr, "art: %s: %s\n", svg.string().c_str(), error.c_str());
            return 1;
        }
        // Only the stem of the input path is kept: "art/sun.svg" with the folder "out" gives
        // "out/sun.png".
        std::string out = std::string(argv[3]) + "/" + svg.stem().string() + ".png";
        if (!writePng(out, image, error)) {
            std::fprintf(stderr, "art: %s\n", error.c_str());
            return 1;
        }
        return 0;
    }
    if (mode == "icon" && argc == 5) {
        std::ifstream in(argv[2], std::ios::binary);
        std::stringstream picture;
        picture << in.rdbuf();
        int size = std::atoi(argv[3]);
        // atoi gives 0 for text that isn't a number, so a bad size ends in the same message as an
        // unusable picture. An unreadable file does too, because its text stays empty and holds no
        // svg tag.
        std::string svg = size > 0 ? appIconSvg(picture.str(), size) : std::string();
        if (svg.empty()) {
            std::fprintf(stderr, "art: %s: no picture to make a %s px icon of\n", argv[2], argv[3]);
            return 1;
        }
        auto image = renderSvgAtOwnSize(svg, error);
        // The test of image comes first because the second half dereferences it.
        if (!image || !writePng(argv[4], *image, error)) {
            std::fprintf(stderr, "art: icon %s: %s\n", argv[4], error.c_str());
            return 1;
        }
        return 0;
    }
    std::fprintf(stderr, "usage: skyvane_artpack atlas <name> <svg folder> <out dir>\n"
                         "       skyvane_artpack file <picture.svg> <out dir>\n"
                         "       skyvane_artpack icon <picture.svg> <size> <out.png>\n");
    return 2;
}
