#pragma once
#include "Image.hpp"

#include <optional>
#include <string>

namespace assetgen {

// Writes an RGBA PNG with fixed settings and no time stamp, so equal pictures give equal bytes.
bool writePng(const std::string& path, const Image& image, std::string& error);
std::optional<Image> readPng(const std::string& path, std::string& error);

} // namespace assetgen
