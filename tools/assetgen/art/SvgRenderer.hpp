#pragma once
#include "Image.hpp"

#include <optional>
#include <string>

namespace assetgen {

// Renders SVG text onto a transparent canvas of the given size (1 SVG px = 1 pixel).
std::optional<Image> renderSvg(const std::string& svg, int width, int height, std::string& error);

// Renders an SVG whose own width and height attributes give the canvas size.
std::optional<Image> renderSvgAtOwnSize(const std::string& svg, std::string& error);

} // namespace assetgen
