#pragma once
// Where SystemFontResolver looks past the assets: the installed fonts' configuration on a
// desktop, the fonts the assets ship in a browser (which has neither to offer).
#include <string>

namespace engine::font_lookup {

// A font file for `name`, which is not an asset file; "" when there is none at all.
std::string byName(const std::string& name);
// A font file with a glyph for `codepoint`, or "".
std::string covering(char32_t codepoint);

} // namespace engine::font_lookup
