#pragma once
#include "AtlasPacker.hpp"

#include <string>
#include <vector>

namespace assetgen {

// Renders every "*.svg" of a folder (sorted by name) as the frame "<stem>.png". A file that
// cannot be read or drawn is logged on one line and left out. A missing folder gives nothing.
std::vector<NamedImage> renderSvgFolder(const std::string& dir);

// Renders one SVG file at its own size; false (with a reason) when it cannot.
bool renderSvgFile(const std::string& path, Image& out, std::string& error);

} // namespace assetgen
