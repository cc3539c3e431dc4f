#pragma once
// Renders a text block to an image: SDL_ttf for font files; the system-font path resolves a
// font by name and shapes right-to-left scripts (runs split with FriBidi, shaped by HarfBuzz).
#include "engine/render/TextLayout.h"

#include <string>

namespace engine {

// false when the font cannot be loaded (the caller logs once per font).
bool rasterizeText(const TextRequest& request, TextLayout& out, std::string& error);

} // namespace engine
