// skyvane_artpack: renders authored SVG pictures.
//   skyvane_artpack atlas <name> <svg folder> <out dir>   -> <name>.png + <name>.plist
//   skyvane_artpack file <picture.svg> <out dir>          -> <picture>.png
#include "AtlasPacker.hpp"
#include "PngFile.hpp"
#include "StaticArt.hpp"

#include <cstdio>
#include <filesystem>
#include <string>

using namespace assetgen;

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
        std::string out = std::string(argv[3]) + "/" + svg.stem().string() + ".png";
        if (!writePng(out, image, error)) {
            std::fprintf(stderr, "art: %s\n", error.c_str());
            return 1;
        }
        return 0;
    }
    std::fprintf(stderr, "usage: skyvane_artpack atlas <name> <svg folder> <out dir>\n"
                         "       skyvane_artpack file <picture.svg> <out dir>\n");
    return 2;
}
