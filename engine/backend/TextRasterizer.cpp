/*
 * Lays out a text block and paints it into an RGBA image. rasterizeText() finds the font and has
 * setText() split the text into paragraphs, wrap them and shape each line; when shrinking is asked
 * for, it repeats that at smaller pixel sizes until the text fits. Shaper turns a line into runs
 * in visual order, each with its own fonts and width, and both wrapping and drawing rely on those
 * widths. Drawing then blends the runs onto the picture, outlines before fills. Layout works in
 * whole pixels, and results are divided by the scale on the way out. Fonts come from FontCache and
 * are not closed here.
 */
#include "engine/backend/TextRasterizer.h"
#include "engine/backend/text/BidiRuns.h"
#include "engine/backend/text/FontCache.h"
#include "engine/backend/text/SystemFontResolver.h"
#include "engine/system/FileUtils.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// A run ready to measure and draw: its text, the fonts that draw it and how it sits on the
// line (runs from a fallback font are moved so the baselines agree).
struct ShapedRun {
    std::string utf8;
    bool rightToLeft = false;
    // The Unicode script code for common characters, used until the run's own script is set.
    const char* script = "Zyyy";
    TTF_Font* fill = nullptr;
    TTF_Font* outline = nullptr;
    int width = 0;
    // Added to y when drawing: the request font's ascent less that of the fallback font.
    int baselineShift = 0;
};

struct ShapedLine {
    std::vector<ShapedRun> runs;
    int width = 0; // including the outline on both sides
};

// Direction and script are settings of the TTF_Font itself, and several runs can share one font,
// so this has to come before each measuring and each rendering. Otherwise a run would be shaped
// with the settings of the run before it.
void prepare(TTF_Font* font, const ShapedRun& run) {
    TTF_SetFontDirection(font, run.rightToLeft ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
    TTF_SetFontScriptName(font, run.script);
}

bool isBlank(char32_t c) {
    return c == ' ' || c == '\t' || c == 0x00A0;
}

// Shapes lines with the request's fonts; the system-font path borrows glyphs it lacks from
// other installed fonts.
class Shaper {
  public:
    Shaper(const TextRequest& request, int pixelSize, int outline, TTF_Font* fill,
           TTF_Font* outlineFont)
        : request_(request), pixelSize_(pixelSize), outline_(outline), fill_(fill),
          outlineFont_(outlineFont) {}

    ShapedLine shape(const std::u32string& line, ParagraphDirection direction) {
        ShapedLine shaped;
        // The runs come in the order they stand on the line from left to right, so adding up the
        // widths gives each run's place.
        for (TextRun& run : BidiRuns::visualRuns(line, direction)) {
            ShapedRun s;
            s.utf8 = utf32ToUtf8(run.text);
            s.rightToLeft = run.rightToLeft;
            s.script = run.script;
            pickFonts(run.text, s);
            prepare(s.fill, s);
            int w = 0, h = 0;
            // If measuring fails the width stays 0, and drawRuns() passes over such a run.
            if (TTF_SizeUTF8(s.fill, s.utf8.c_str(), &w, &h) == 0)
                s.width = w;
            shaped.width += s.width;
            shaped.runs.push_back(std::move(s));
        }
        // The outline's room is added once per line, not once per run.
        shaped.width += 2 * outline_;
        return shaped;
    }

    int lineWidth(const std::u32string& line, ParagraphDirection direction) {
        return shape(line, direction).width;
    }

  private:
    // Chooses one pair of fonts for the whole run. The request's fonts stay unless a character is
    // missing from them; the first missing one decides alone, and the search ends there whether or
    // not another font was found.
    void pickFonts(const std::u32string& text, ShapedRun& run) {
        run.fill = fill_;
        run.outline = outlineFont_;
        if (!request_.systemFont)
            return;
        for (char32_t c : text) {
            // Blanks draw nothing, so a missing one must not move the whole run to another font.
            if (isBlank(c) || TTF_GlyphIsProvided32(fill_, Uint32(c)))
                continue;
            std::string path = SystemFontResolver::getInstance().fontCovering(c);
            if (path.empty())
                return;
            std::string error;
            TTF_Font* other = FontCache::getInstance().font(path, pixelSize_, 0, error);
            // The resolver's answer is checked against the opened font, so a font without the
            // glyph is not taken.
            if (!other || !TTF_GlyphIsProvided32(other, Uint32(c)))
                return;
            run.fill = other;
            run.outline = outline_ > 0
                              ? FontCache::getInstance().font(path, pixelSize_, outline_, error)
                              : nullptr;
            // Text is drawn from its top edge, so a different ascent would move the baseline. With
            // ascents of 40 for the request's font and 34 for the other, the run goes down by 6.
            run.baselineShift = TTF_FontAscent(fill_) - TTF_FontAscent(other);
            return;
        }
    }

    const TextRequest& request_;
    int pixelSize_, outline_;
    TTF_Font* fill_;
    TTF_Font* outlineFont_;
};

std::vector<std::u32string> splitParagraphs(const std::u32string& text) {
    // Starts with one paragraph, so the result is never empty. Blank lines are kept and carriage
    // returns dropped: "a\r\n\nb" gives "a", an empty paragraph and "b".
    std::vector<std::u32string> out(1);
    for (char32_t c : text) {
        if (c == '\n')
            out.emplace_back();
        else if (c != '\r')
            out.back().push_back(c);
    }
    return out;
}

std::vector<std::u32string> splitWords(const std::u32string& paragraph) {
    // Two spaces in a row give an empty word between them, so joining with single spaces restores
    // the original spacing.
    std::vector<std::u32string> words(1);
    for (char32_t c : paragraph) {
        if (c == ' ')
            words.emplace_back();
        else
            words.back().push_back(c);
    }
    return words;
}

// Greedy filling: words go on the line while it fits; a word wider than the line on its own
// is cut between characters, and `cut` says so.
std::vector<std::u32string> wrap(const std::u32string& paragraph, int maxWidth, Shaper& shaper,
                                 ParagraphDirection direction, bool& cut) {
    std::vector<std::u32string> lines;
    // No width limit: the paragraph stays on one line.
    if (maxWidth <= 0)
        return {paragraph};
    std::u32string current;
    // Tells a line that holds an empty word from one with nothing on it yet; current.empty() could
    // not, and a leading space would be lost.
    bool currentUsed = false;
    for (std::u32string word : splitWords(paragraph)) {
        // The whole candidate is shaped again for each word, because kerning, joining and run
        // order make the width of a line more than the sum of its words.
        std::u32string candidate = currentUsed ? current + U' ' + word : word;
        if (shaper.lineWidth(candidate, direction) <= maxWidth) {
            current = std::move(candidate);
            currentUsed = true;
            continue;
        }
        // The word did not fit behind the others, so the line is closed and the word starts again
        // on an empty one. The space between them is dropped.
        if (currentUsed)
            lines.push_back(current);
        current.clear();
        currentUsed = false;
        while (!word.empty()) {
            if (shaper.lineWidth(word, direction) <= maxWidth) {
                current = word;
                currentUsed = true;
                break;
            }
            // At least one character is taken even if it is too wide by itself; otherwise the word
            // would never get shorter and the loop would not end.
            size_t fit = 1;
            while (fit + 1 < word.size() &&
                   shaper.lineWidth(word.substr(0, fit + 1), direction) <= maxWidth)
                ++fit;
            lines.push_back(word.substr(0, fit));
            // What is left goes round again; once it fits it becomes the current line, and
            // following words can join it.
            word.erase(0, fit);
            cut = true;
        }
    }
    // An empty paragraph still yields one line, which keeps its height in the block.
    if (currentUsed || lines.empty())
        lines.push_back(current);
    return lines;
}

// Straight-alpha "over" of a rendered run onto the picture, with an extra alpha factor.
void blendOver(Image& dst, SDL_Surface* rendered, int x0, int y0, uint8_t alpha) {
    // Takes over `rendered` and frees it on each path past this check, so callers can pass a
    // render result straight in, null included.
    if (!rendered)
        return;
    SDL_Surface* src = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(rendered);
    if (!src)
        return;
    SDL_LockSurface(src);
    for (int y = 0; y < src->h; ++y) {
        int dy = y0 + y;
        if (dy < 0 || dy >= dst.height)
            continue;
        // Rows are stepped by pitch, since SDL may pad them beyond four bytes a pixel.
        const auto* row = static_cast<const uint8_t*>(src->pixels) + size_t(y) * src->pitch;
        for (int x = 0; x < src->w; ++x) {
            int dx = x0 + x;
            if (dx < 0 || dx >= dst.width)
                continue;
            const uint8_t* s = row + x * 4;
            // The glyph's coverage times the colour's own alpha; the text is rendered opaque, so
            // that alpha comes in only here.
            float sa = s[3] / 255.f * (alpha / 255.f);
            if (sa <= 0)
                continue;
            uint8_t* d = dst.pixel(dx, dy);
            float da = d[3] / 255.f;
            // Since sa is above 0 here, so is oa, and the division below is defined. White at
            // alpha 128 over opaque black gives sa 0.502 and oa 1, so each channel becomes 128.
            // Over an empty pixel the source colour stays as it is and only the alpha is scaled.
            float oa = sa + da * (1 - sa);
            for (int k = 0; k < 3; ++k)
                d[k] = uint8_t(std::lround((s[k] * sa + d[k] * da * (1 - sa)) / oa));
            d[3] = uint8_t(std::lround(oa * 255));
        }
    }
    SDL_UnlockSurface(src);
    SDL_FreeSurface(src);
}

void drawRuns(Image& image, const ShapedLine& line, int x, int y, int outline, bool outlinePass,
              const TextRequest& request) {
    for (const ShapedRun& run : line.runs) {
        if (!run.utf8.empty() && run.width > 0) {
            // A run without an outline font is left out of the outline pass but still gets its
            // fill.
            if (outlinePass && run.outline) {
                SDL_Color c{request.outlineColor.r, request.outlineColor.g, request.outlineColor.b,
                            255};
                prepare(run.outline, run);
                blendOver(image, TTF_RenderUTF8_Blended(run.outline, run.utf8.c_str(), c), x,
                          y + run.baselineShift, request.outlineColor.a);
            } else if (!outlinePass) {
                SDL_Color c{request.color.r, request.color.g, request.color.b, 255};
                prepare(run.fill, run);
                // The outlined glyphs are larger by the outline on each side, so the fill moves in
                // by that much to sit in their middle.
                blendOver(image, TTF_RenderUTF8_Blended(run.fill, run.utf8.c_str(), c), x + outline,
                          y + outline + run.baselineShift, request.color.a);
            }
        }
        // Runs that were not drawn move x as well, so both passes put each run in the same place.
        x += run.width;
    }
}

std::string resolveFont(const TextRequest& request, std::string& error) {
    std::string path = request.systemFont
                           ? SystemFontResolver::getInstance().resolve(request.font)
                           : FileUtils::getInstance().fullPathForFilename(request.font);
    if (path.empty())
        error = "font not found: " + request.font;
    return path;
}

ParagraphDirection directionOf(const TextRequest& request, const std::u32string& paragraph) {
    switch (request.direction) {
    case TextDirection::LeftToRight:
        return ParagraphDirection::LeftToRight;
    case TextDirection::RightToLeft:
        return ParagraphDirection::RightToLeft;
    case TextDirection::Auto:
        // Auto looks at each paragraph by itself, so one block can mix directions.
        break;
    }
    return BidiRuns::detect(paragraph);
}

// The text set at one pixel size: its fonts, its lines and how much room they take.
struct Setting {
    int pixelSize = 0;
    TTF_Font* fill = nullptr;
    std::vector<ShapedLine> lines;
    bool cut = false; // a word was cut between letters
    int widest = 0, lineHeight = 0, pitch = 0, textHeight = 0;
};

bool setText(const TextRequest& request, const std::string& path, int pixelSize, int outline,
             int maxWidth, Setting& out, std::string& error) {
    // Starts from a fresh setting, so lines and the cut flag of a larger size do not carry over
    // into the next try.
    out = Setting();
    out.pixelSize = pixelSize;
    out.fill = FontCache::getInstance().font(path, pixelSize, 0, error);
    if (!out.fill)
        return false;
    TTF_Font* outlineFont =
        outline > 0 ? FontCache::getInstance().font(path, pixelSize, outline, error) : nullptr;
    if (outline > 0 && !outlineFont)
        return false;
    Shaper shaper(request, pixelSize, outline, out.fill, outlineFont);
    // Splitting an empty text would still give one paragraph; skipping it leaves no lines and a
    // height of 0.
    if (!request.text.empty()) {
        for (const std::u32string& paragraph : splitParagraphs(utf8ToUtf32(request.text))) {
            ParagraphDirection direction = directionOf(request, paragraph);
            for (const std::u32string& line : wrap(paragraph, maxWidth, shaper, direction, out.cut))
                out.lines.push_back(shaper.shape(line, direction));
        }
    }
    for (const ShapedLine& line : out.lines)
        out.widest = std::max(out.widest, line.width);
    out.lineHeight = TTF_FontHeight(out.fill) + 2 * outline;
    out.pitch = TTF_FontLineSkip(out.fill);
    // Lines are one pitch apart and the last takes its full height: 3 lines with pitch 20 and line
    // height 24 take 2 * 20 + 24 = 64.
    out.textHeight = out.lines.empty() ? 0 : int(out.lines.size() - 1) * out.pitch + out.lineHeight;
    return true;
}

// Shrinking stops at a quarter of the asked size: below that nothing is readable anyway.
constexpr int kSmallestShare = 4;
// Each step takes this share off the size, so a long text needs few layouts.
constexpr int kShrinkSteps = 24;

} // namespace

bool rasterizeText(const TextRequest& request, TextLayout& out, std::string& error) {
    out = TextLayout();
    // A scale of 0 or less counts as 1, which also keeps the divisions further down defined.
    float scale = request.pixelScale > 0 ? request.pixelScale : 1.f;
    std::string path = resolveFont(request, error);
    if (path.empty())
        return false;
    int pixelSize = std::max(1, int(std::lround(request.fontSize * scale)));
    // A thin outline that was asked for is kept at one pixel at least, rather than rounded away.
    int outline =
        request.outlineWidth > 0 ? std::max(1, int(std::lround(request.outlineWidth * scale))) : 0;
    int maxWidth =
        request.box.width > 0 ? int(std::floor(request.box.width * scale)) - 2 * outline : 0;
    // wrap() reads 0 as unlimited, so a box too narrow for its text must still pass at least 1.
    if (request.box.width > 0)
        maxWidth = std::max(maxWidth, 1);

    Setting set;
    if (!setText(request, path, pixelSize, outline, maxWidth, set, error))
        return false;
    if (request.shrinkToFit) {
        const int boxHeight =
            request.box.height > 0 ? int(std::floor(request.box.height * scale)) : 0;
        const int smallest = std::max(1, pixelSize / kSmallestShare);
        auto fits = [&](const Setting& s) {
            // Width shows only through cut words, as wrapping has already dealt with the rest.
            // Without a box height, only a cut word makes the text shrink.
            return !s.cut && (boxHeight == 0 || s.textHeight <= boxHeight);
        };
        while (!fits(set) && set.pixelSize > smallest) {
            // The step is taken from the asked size, not the current one: from 48 pixels it goes
            // 46, 44 and so on down to 12. Below 24 the step is held at 1, or the loop would stand
            // still. At the smallest size the text is accepted even if it does not fit.
            const int next =
                std::max(smallest, set.pixelSize - std::max(1, pixelSize / kShrinkSteps));
            if (!setText(request, path, next, outline, maxWidth, set, error))
                return false;
        }
    }
    const std::vector<ShapedLine>& lines = set.lines;
    const int widest = set.widest, pitch = set.pitch, textHeight = set.textHeight;
    // Brings the shrunk size back to the request's units: 24 asked at scale 2 is 48 pixels, and
    // ending at 36 reports 18.
    out.fontSize = request.fontSize * float(set.pixelSize) / float(pixelSize);
    out.cutWord = set.cut;
    out.textSize = Size(widest / scale, textHeight / scale);

    int width = request.box.width > 0 ? int(std::ceil(request.box.width * scale)) : widest;
    int height = request.box.height > 0 ? int(std::ceil(request.box.height * scale)) : textHeight;
    out.lineCount = int(lines.size());
    out.widestLine = widest / scale;
    out.size = Size(request.box.width > 0 ? request.box.width : width / scale,
                    request.box.height > 0 ? request.box.height : height / scale);
    // The measurements are complete by now; the image is left empty when only they were wanted or
    // there is nothing to draw.
    if (request.measureOnly || lines.empty() || width <= 0 || height <= 0)
        return true;

    out.image.width = width;
    out.image.height = height;
    out.image.rgba.assign(size_t(width) * height * 4, 0);
    // Text taller than its box gives a negative top when centred or set to the bottom: (100 - 140)
    // / 2 is -20. blendOver() clips what falls outside.
    int top = request.vAlign == 1   ? (height - textHeight) / 2
              : request.vAlign == 2 ? height - textHeight
                                    : 0;
    // Every outline first, so no line's outline covers a neighbour's fill.
    for (bool outlinePass : {true, false}) {
        if (outlinePass && outline == 0)
            continue;
        for (size_t i = 0; i < lines.size(); ++i) {
            const ShapedLine& line = lines[i];
            int x = request.hAlign == 1   ? (width - line.width) / 2
                    : request.hAlign == 2 ? width - line.width
                                          : 0;
            drawRuns(out.image, line, x, top + int(i) * pitch, outline, outlinePass, request);
        }
    }
    return true;
}

} // namespace engine
