/*
 * Loads authored SVG files and renders them at their own size. The folder function gathers and
 * sorts the paths, sends each through the single-file function and keeps the frames that succeed.
 */
#include "StaticArt.hpp"

#include "SvgRenderer.hpp"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace assetgen {

bool renderSvgFile(const std::string& path, Image& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read";
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    auto image = renderSvgAtOwnSize(text.str(), error);
    if (!image)
        return false;
    out = std::move(*image);
    return true;
}

std::vector<NamedImage> renderSvgFolder(const std::string& dir) {
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    std::error_code ec;
    // With an error code argument a missing folder makes this false instead of throwing.
    if (fs::is_directory(dir, ec)) {
        for (const auto& entry : fs::directory_iterator(dir, ec))
            if (entry.is_regular_file() && entry.path().extension() == ".svg")
                files.push_back(entry.path());
    }
    // Directory iteration has no fixed order, so sorting keeps the frame order the same between
    // runs and machines.
    std::sort(files.begin(), files.end());
    std::vector<NamedImage> frames;
    for (const fs::path& file : files) {
        std::string error;
        // The frame takes the file's name with ".png" in place of ".svg", which is the name main
        // compares with the drawn ones.
        NamedImage frame{file.stem().string() + ".png", {}};
        if (!renderSvgFile(file.string(), frame.image, error)) {
            std::fprintf(stderr, "art: %s left out: %s\n", file.string().c_str(), error.c_str());
            continue;
        }
        frames.push_back(std::move(frame));
    }
    return frames;
}

} // namespace assetgen
