#pragma once
// Renders a text block to an image: SDL_ttf for font files; the system-font path resolves a
// font by name and shapes right-to-left scripts (runs split with FriBidi, shaped by HarfBuzz).
#include "engine/core/Geometry.h"
#include "engine/core/Image.h"

#include <string>

namespace engine {

struct TextRequest {
    std::string text;      // UTF-8; "\n" breaks lines
    std::string font;      // a font file (resolved through FileUtils) or a system font name
    bool systemFont = false;
    float fontSize = 12;   // points
    Size box;              // 0 width: no wrapping; 0 height: as tall as the text
    int hAlign = 0;        // 0 left, 1 centre, 2 right
    int vAlign = 0;        // 0 top, 1 centre, 2 bottom
    Color4B color = Color4B::WHITE;
    int outlineWidth = 0;
    Color4B outlineColor = Color4B::BLACK;
    float pixelScale = 1;  // render at this many pixels per point (HiDPI)
    bool measureOnly = false; // lay out and size the text, draw no picture
};

struct TextLayout {
    Image image;          // box-sized (or text-sized) RGBA picture, may be empty for ""
    Size size;            // in points
    int lineCount = 0;
    float widestLine = 0; // points
};

// false when the font cannot be loaded (the caller logs once per font).
bool rasterizeText(const TextRequest& request, TextLayout& out, std::string& error);

} // namespace engine
