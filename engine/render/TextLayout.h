#pragma once
// A text block as the scene asks for it and the picture it gets back, and the interface of
// what sets it. The backend supplies the rasterizer; until one is installed every request
// fails with a message.
#include "engine/core/Geometry.h"
#include "engine/core/Image.h"

#include <string>

namespace engine {

// Which way a paragraph runs. Auto takes it from the paragraph's first letter; a language
// that reads right to left sets it, so a line that opens with a Latin name still reads from
// the right.
enum class TextDirection { Auto, LeftToRight, RightToLeft };

struct TextRequest {
    std::string text; // UTF-8; "\n" breaks lines
    std::string font; // a font file (resolved through FileUtils) or a system font name
    bool systemFont = false;
    float fontSize = 12; // points
    Size box;            // 0 width: no wrapping; 0 height: as tall as the text
    int hAlign = 0;      // 0 left, 1 centre, 2 right
    int vAlign = 0;      // 0 top, 1 centre, 2 bottom
    Color4B color = Color4B::WHITE;
    int outlineWidth = 0;
    Color4B outlineColor = Color4B::BLACK;
    float pixelScale = 1;     // render at this many pixels per point (HiDPI)
    bool measureOnly = false; // lay out and size the text, draw no picture
    TextDirection direction = TextDirection::Auto;
    // A text that would not fit its box (a word cut between letters, or more lines than the
    // box is high) is set smaller until it fits whole.
    bool shrinkToFit = false;
    bool operator==(const TextRequest&) const = default;
};

struct TextLayout {
    Image image; // box-sized (or text-sized) RGBA picture, may be empty for ""
    Size size;   // in points
    int lineCount = 0;
    float widestLine = 0; // points
    float fontSize = 0;   // points the text was set at: the asked size unless it was shrunk
    bool cutWord = false; // a word wider than the box was cut between letters
    Size textSize;        // points the lines take: the widest line by the lines' height
};

class TextRasterizer {
  public:
    virtual ~TextRasterizer() = default;
    // false when the font cannot be loaded (the caller logs once per font).
    virtual bool rasterize(const TextRequest& request, TextLayout& out, std::string& error) = 0;
};

// The installed rasterizer, or one that refuses every request.
TextRasterizer& currentTextRasterizer();
void setCurrentTextRasterizer(TextRasterizer* rasterizer); // not owned; nullptr = none

} // namespace engine
