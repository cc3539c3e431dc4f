#pragma once
#include <string>

namespace assetgen {

// The application icon as SVG text: a square of sky with rounded corners and the given
// picture (a whole SVG document, such as a heroine of the menu) fitted inside it. Empty when
// the picture has no readable <svg> element or size.
std::string appIconSvg(const std::string& picture, int size);

} // namespace assetgen
