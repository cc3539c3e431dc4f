/*
 * Renders short texts through rasterizeText and checks the line counts, sizes and pixels that come
 * back. request() and arabic() fill in a TextRequest, a test adjusts the fields it is about, and
 * layout() runs it. Where only the position matters, inkOf() reduces the picture to the bounds of
 * its ink, so the checks do not hang on exact glyph shapes. Other tests compare pixels with a
 * second rendering or with a stored picture. The results depend on the fonts installed at the
 * fixed paths below.
 */
#include <cstddef>

#include "engine/backend/ImageCodec.h"
#include "engine/backend/TextRasterizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace engine {
namespace {

const std::string kLatinFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const std::string kArabicFont = "/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf";
// The macro is joined to the path by the preprocessor's string pasting, so the build must define
// it as a quoted string.
const std::string kGoldenDir = SKYVANE_SOURCE_DIR "/tests/engine/backend/data/";

TextRequest request(const std::string& text, Size box = Size(), float size = 24) {
    TextRequest r;
    r.text = text;
    r.font = kLatinFont;
    r.fontSize = size;
    r.box = box;
    return r;
}

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. A failed rendering
// is therefore reported, and the caller still goes on with whatever is in the layout.
TextLayout layout(const TextRequest& r) {
    TextLayout out;
    std::string error;
    EXPECT_TRUE(rasterizeText(r, out, error)) << error;
    return out;
}

// Columns and rows holding visible ink.
struct Ink {
    // The bounds start inverted, so the first inked pixel replaces all four. With no ink, right
    // stays at -1, which is what any() tests; the centres mean nothing in that case.
    int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
    bool any() const { return right >= 0; }
    float centreX() const { return (left + right) / 2.f; }
    float centreY() const { return (top + bottom) / 2.f; }
};

// Only pixels more than about half opaque count, so the faint edges of smoothed glyphs do not
// widen the bounds.
Ink inkOf(const Image& image) {
    Ink ink;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (image.pixel(x, y)[3] > 128) {
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y);
            }
    return ink;
}

const char* kSentence = "The quick brown fox jumps over the lazy dog while the heroine flies on";

// Counts spaces and adds one, so it holds for texts with single spaces between words: "7000 m"
// gives 2.
int wordCount(const std::string& text) {
    return int(std::count(text.begin(), text.end(), ' ')) + 1;
}

// The boxes have height 0, which leaves the number of lines open. The reported size and the
// picture take the full box width even where the lines are shorter.
TEST(TextWrapping, LinesStayInsideTheBox) {
    struct Case {
        const char* text;
        float width;
        int minLines;
    } cases[] = {
        {kSentence, 200, 3},
        {kSentence, 420, 2},
        {"Supercalifragilisticexpialidocious", 100, 3}, // one word, cut between characters
        {"a Supercalifragilisticexpialidocious b", 120, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(int(c.width)));
        TextLayout out = layout(request(c.text, Size(c.width, 0)));
        EXPECT_GE(out.lineCount, c.minLines);
        EXPECT_LE(out.widestLine, c.width);
        EXPECT_EQ(out.image.width, int(c.width));
        EXPECT_FLOAT_EQ(out.size.width, c.width);
        Ink ink = inkOf(out.image);
        ASSERT_TRUE(ink.any());
        EXPECT_LT(ink.right, int(c.width));
    }
}

TEST(TextWrapping, BreaksAtSpacesLikeExplicitBreaks) {
    // "Hello" fits the box, "Hello world" does not: the wrap must equal an explicit break.
    TextLayout one = layout(request("Hello", Size()));
    TextLayout both = layout(request("Hello world", Size()));
    // A width halfway between the two measured texts holds the first word but not both, whatever
    // the font's metrics: widths of 60 and 140 would give 100.
    float width = (one.widestLine + both.widestLine) / 2;
    TextLayout wrapped = layout(request("Hello world", Size(width, 0)));
    TextLayout broken = layout(request("Hello\nworld", Size(width, 0)));
    EXPECT_EQ(wrapped.lineCount, 2);
    // The dimensions are checked first, since equal bytes only mean equal pictures when the rows
    // have the same length.
    ASSERT_EQ(wrapped.image.width, broken.image.width);
    ASSERT_EQ(wrapped.image.height, broken.image.height);
    EXPECT_EQ(wrapped.image.rgba, broken.image.rgba);
}

// An empty paragraph still counts as a line: "a\n\nb" has 3, and the break at the end of "line\n"
// opens a second, empty one.
TEST(TextWrapping, NoBoxKeepsOneLinePerParagraph) {
    struct Case {
        const char* text;
        int lines;
    } cases[] = {{kSentence, 1}, {"a\nb\nc", 3}, {"a\n\nb", 3}, {"line\n", 2}};
    TextLayout single = layout(request("a"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TextLayout out = layout(request(c.text));
        EXPECT_EQ(out.lineCount, c.lines);
        if (c.lines > 1) {
            // Half a line of slack allows for spacing that is not an exact multiple: three lines
            // must be taller than 2.5 single ones.
            EXPECT_GT(out.size.height, single.size.height * (c.lines - 0.5f));
        }
        // Without a box the picture is as wide as its widest line, rounded up to whole pixels.
        EXPECT_EQ(out.image.width, int(std::ceil(out.widestLine)));
    }
    EXPECT_GT(layout(request(kSentence)).widestLine, 500);
}

// A label that shrinks to fit keeps its words whole and its lines inside the box; a text that
// fits already keeps the asked size.
TEST(TextShrinking, ATooLargeTextIsSetSmallerUntilItFitsWhole) {
    struct Case {
        const char* text;
        Size box;
        bool shrinks;
    } cases[] = {
        {"1000", Size(50, 0), true},      // a number wider than the box: never "100" / "0"
        {"7000 m", Size(60, 30), true},   // too high on two lines, too wide on one
        {kSentence, Size(300, 40), true}, // more lines than the box holds
        {"12", Size(200, 60), false},
        {"Hello world", Size(90, 80), false}, // wraps at the space and fits: no need to shrink
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(int(c.box.width)) + " x " +
                     std::to_string(int(c.box.height)));
        TextRequest r = request(c.text, c.box);
        // The same request is rendered before shrinking is switched on, to serve as the reference
        // for texts that already fit.
        const TextLayout plain = layout(r);
        r.shrinkToFit = true;
        const TextLayout out = layout(r);
        EXPECT_EQ(out.fontSize < r.fontSize, c.shrinks) << "set at " << out.fontSize;
        if (!c.shrinks) {
            // Asking for shrinking must not change a single byte when the text fits at the asked
            // size.
            EXPECT_EQ(out.image.rgba, plain.image.rgba);
            continue;
        }
        EXPECT_LE(out.widestLine, c.box.width);
        // No word is cut: the lines are at most as many as the text has words.
        EXPECT_LE(out.lineCount, wordCount(c.text));
        if (c.box.height > 0) {
            // Sets the text again at the size that was chosen, now with no height limit and no
            // shrinking. The boxed layout could report the height of its box, while this one shows
            // the height the lines really take.
            TextRequest tall = r;
            tall.box.height = 0;
            tall.shrinkToFit = false;
            tall.fontSize = out.fontSize;
            EXPECT_LE(layout(tall).size.height, c.box.height);
        }
        // Shrinking stops at a quarter of the asked size, so 24 may go down to 6 and no further.
        EXPECT_GE(out.fontSize, r.fontSize / 4);
    }
}

// Goes through the nine combinations; 0, 1 and 2 mean left, centre and right for h, and top,
// centre and bottom for v. The vertical limits are looser because a line keeps room above and
// below its glyphs, and "Hi" has no descender to reach into the lower part.
TEST(TextAlignment, InkSitsWhereTheAlignmentSays) {
    const Size box(300, 120);
    for (int h = 0; h < 3; ++h)
        for (int v = 0; v < 3; ++v) {
            SCOPED_TRACE(testing::Message() << "h" << h << " v" << v);
            TextRequest r = request("Hi", box);
            r.hAlign = h;
            r.vAlign = v;
            TextLayout out = layout(r);
            EXPECT_EQ(out.image.width, 300);
            EXPECT_EQ(out.image.height, 120);
            Ink ink = inkOf(out.image);
            if (h == 0) {
                EXPECT_LT(ink.left, 6);
            }
            if (h == 1) {
                EXPECT_NEAR(ink.centreX(), 150, 4);
            }
            if (h == 2) {
                EXPECT_GT(ink.right, 293);
            }
            if (v == 0) {
                EXPECT_LT(ink.top, 12);
            }
            if (v == 1) {
                EXPECT_NEAR(ink.centreY(), 60, 8);
            }
            if (v == 2) {
                EXPECT_GT(ink.bottom, 105);
            }
        }
}

TEST(TextAlignment, EachLineIsAlignedOnItsOwn) {
    TextRequest r = request("Wide line of text\nab", Size(400, 0));
    r.hAlign = 2;
    TextLayout out = layout(r);
    ASSERT_EQ(out.lineCount, 2);
    // The short second line ends at the right edge, not under the start of the first one.
    int half = out.image.height / 2;
    // Copies the lower half of the rows into a picture of its own, so that only the second line's
    // ink is measured. With an odd height the extra row goes to this half: 57 rows split into 28
    // and 29.
    Image bottom;
    bottom.width = out.image.width;
    bottom.height = out.image.height - half;
    // The offset is in bytes, four for each pixel of the rows skipped.
    bottom.rgba.assign(out.image.rgba.begin() + long(half) * out.image.width * 4,
                       out.image.rgba.end());
    Ink ink = inkOf(bottom);
    // Had the two lines been moved as one block, "ab" would begin below the "W" of the longer
    // line, well to the left of this limit.
    EXPECT_GT(ink.left, 300);
    EXPECT_GT(ink.right, 390);
}

TEST(TextStyle, OutlineEnlargesThePictureAndDrawsBehindTheFill) {
    TextRequest plain = request("Go");
    TextRequest outlined = plain;
    outlined.outlineWidth = 3;
    outlined.outlineColor = Color4B(0, 0, 255, 255);
    TextLayout a = layout(plain), b = layout(outlined);
    // An outline of 3 adds 3 pixels on each side, 6 in both directions.
    EXPECT_EQ(b.image.width, a.image.width + 6);
    EXPECT_EQ(b.image.height, a.image.height + 6);
    int blue = 0, white = 0;
    for (int y = 0; y < b.image.height; ++y)
        for (int x = 0; x < b.image.width; ++x) {
            const uint8_t* p = b.image.pixel(x, y);
            // Nearly opaque pixels only: at the edges, coverage is partial and says little about
            // either colour.
            if (p[3] < 250)
                continue;
            if (p[2] > 240 && p[0] < 15)
                ++blue;
            // The fill keeps the request's own colour, here expected to be white. Finding enough
            // of it shows that the outline did not paint over the glyphs.
            if (p[0] > 240 && p[1] > 240 && p[2] > 240)
                ++white;
        }
    EXPECT_GT(blue, 50);
    EXPECT_GT(white, 50);
}

TEST(TextStyle, ColourAndOpacityReachThePixels) {
    TextRequest r = request("Red");
    r.color = Color4B(255, 0, 0, 128);
    TextLayout out = layout(r);
    int inked = 0;
    for (size_t i = 0; i < out.image.rgba.size(); i += 4) {
        const uint8_t* p = &out.image.rgba[i];
        if (p[3] == 0)
            continue;
        ++inked;
        // The colour stays at full strength even where the pixel is half transparent, so the
        // channels are not multiplied by the alpha.
        EXPECT_EQ(p[0], 255);
        EXPECT_EQ(p[1], 0);
        // The asked opacity is 128; one more step is allowed for rounding.
        EXPECT_LE(p[3], 129);
    }
    // Without this, a blank picture would pass, as the loop would have checked nothing.
    EXPECT_GT(inked, 50);
}

TEST(TextStyle, PixelScaleRendersFinerAtTheSameSize) {
    TextRequest r = request("Scale me", Size(0, 0), 20);
    TextLayout one = layout(r);
    r.pixelScale = 2;
    TextLayout two = layout(r);
    // The picture doubles in pixels while the reported size stays in unscaled units. The
    // tolerances cover glyph metrics and edges that round differently at the two scales.
    EXPECT_NEAR(two.image.width, 2 * one.image.width, 4);
    EXPECT_NEAR(two.image.height, 2 * one.image.height, 4);
    EXPECT_NEAR(two.size.width, one.size.width, 2);
    EXPECT_NEAR(two.size.height, one.size.height, 2);

    // The box is given in unscaled units too: 150 wide at scale 2 makes a 300 pixel picture, and
    // the reported size is still the box.
    TextRequest boxed = request("Scale me", Size(150, 50), 20);
    boxed.pixelScale = 2;
    TextLayout b = layout(boxed);
    EXPECT_EQ(b.image.width, 300);
    EXPECT_EQ(b.size, Size(150, 50));
}

// Covers a path with no file behind it and a file that exists but holds no font. It calls
// rasterizeText directly, because layout() would report the expected failure as an error.
TEST(TextFonts, BadFontsFailWithAReason) {
    auto dir = std::filesystem::temp_directory_path() / "skyvane_text_test";
    std::filesystem::create_directories(dir);
    std::string garbage = (dir / "garbage.ttf").string();
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before the rasterizer opens the file.
    std::ofstream(garbage) << "this is not a font at all";
    for (const std::string& font : {std::string("fonts/NoSuchFont.ttf"), garbage}) {
        TextRequest r = request("x");
        r.font = font;
        TextLayout out;
        std::string error;
        EXPECT_FALSE(rasterizeText(r, out, error)) << font;
        EXPECT_NE(error.find(font), std::string::npos) << error;
        EXPECT_TRUE(out.image.empty());
    }
}

// Empty text is a success, not an error: layout() expects rasterizeText to return true, and the
// size is still that of the box although there is no picture.
TEST(TextFonts, EmptyTextHasNoLines) {
    TextLayout out = layout(request("", Size(100, 40)));
    EXPECT_EQ(out.lineCount, 0);
    EXPECT_TRUE(out.image.empty());
    EXPECT_EQ(out.size, Size(100, 40));
}

// With systemFont set, an unknown family name must still produce visible text, unlike the unknown
// font file in the test above.
TEST(TextFonts, SystemFontNamesResolveEvenWhenNoSuchFileExists) {
    TextRequest r = request("Hello");
    r.font = "No Such Family";
    r.systemFont = true;
    TextLayout out;
    std::string error;
    EXPECT_TRUE(rasterizeText(r, out, error)) << error;
    EXPECT_TRUE(inkOf(out.image).any());
}

// "Level 12 has begun" in Arabic: right-to-left words with a number inside.
const char* kArabic = "\u0627\u0644\u0645\u0633\u062a\u0648\u0649 123";

TextRequest arabic(const std::string& text) {
    TextRequest r;
    r.text = text;
    r.font = kArabicFont;
    r.systemFont = true;
    r.fontSize = 32;
    return r;
}

TEST(TextRightToLeft, NumberSitsLeftOfTheWordsWithDigitsInOrder) {
    TextLayout whole = layout(arabic(kArabic));
    TextLayout digits = layout(arabic("123"));
    TextLayout reversed = layout(arabic("321"));
    ASSERT_EQ(whole.lineCount, 1);
    // These two checks keep the comparison below inside the whole picture, which is read at the
    // same coordinates as the digits alone.
    ASSERT_GT(whole.image.width, digits.image.width);
    ASSERT_EQ(whole.image.height, digits.image.height);
    // The digit run is the leftmost visual run and is drawn by itself: its columns match.
    auto leftColumnsEqual = [&](const Image& part) {
        for (int y = 0; y < part.height; ++y)
            for (int x = 0; x < part.width; ++x)
                if (std::abs(int(part.pixel(x, y)[3]) - int(whole.image.pixel(x, y)[3])) > 2)
                    return false;
        return true;
    };
    EXPECT_TRUE(leftColumnsEqual(digits.image));
    // The same digits in the opposite order must not match, which shows that the comparison can
    // tell the order apart.
    EXPECT_FALSE(leftColumnsEqual(reversed.image));
}

// An Arabic line that opens with a Latin name ("Skyvane, a game"): set right to left it reads
// from the right, so the name is the rightmost run; left to right (what its first letter alone
// would say) the name comes first.
TEST(TextRightToLeft, ParagraphDirectionComesFromTheRequestNotTheFirstLetter) {
    const std::string name = "Skyvane";
    const Image alone = layout(arabic(name)).image;
    // Compares the opacity of the name drawn alone with the part of the line that starts at column
    // x0. A difference of up to 2 is accepted.
    auto nameAt = [&](const Image& line, int x0) {
        for (int y = 0; y < alone.height; ++y)
            for (int x = 0; x < alone.width; ++x)
                if (std::abs(int(alone.pixel(x, y)[3]) - int(line.pixel(x0 + x, y)[3])) > 2)
                    return false;
        return true;
    };
    TextRequest r = arabic(name + "، لعبة");
    struct Case {
        TextDirection direction;
        bool nameOnTheRight;
    } cases[] = {{TextDirection::RightToLeft, true},
                 {TextDirection::LeftToRight, false},
                 {TextDirection::Auto, false}};
    // Auto gives the same result as left to right here, since the text opens with a Latin letter.
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.direction));
        r.direction = c.direction;
        const Image line = layout(r).image;
        ASSERT_EQ(line.height, alone.height);
        ASSERT_GT(line.width, alone.width);
        EXPECT_EQ(nameAt(line, line.width - alone.width), c.nameOnTheRight);
        EXPECT_EQ(nameAt(line, 0), !c.nameOnTheRight);
    }
}

TEST(TextRightToLeft, ArabicLettersAreJoined) {
    // Shaped Arabic uses joined forms, so the word is narrower than its letters set apart.
    TextLayout word = layout(arabic("\u0627\u0644\u0645\u0633\u062a\u0648\u0649"));
    // Each letter is laid out in a request of its own, so it has no neighbour to join. If the
    // widths add up to 100, the joined word must stay below 95.
    float apart = 0;
    for (const char* letter :
         {"\u0627", "\u0644", "\u0645", "\u0633", "\u062a", "\u0648", "\u0649"})
        apart += layout(arabic(letter)).widestLine;
    EXPECT_LT(word.widestLine, apart * 0.95f);
}

TEST(TextRightToLeft, SystemFontBorrowsGlyphsItLacks) {
    // This face has no Arabic: the font-file path draws missing-glyph boxes, the system-font
    // path takes the letters from an installed font that has them.
    const std::string latinOnly = "/usr/share/fonts/truetype/comfortaa/Comfortaa-Regular.ttf";
    TextRequest system = arabic(kArabic);
    system.font = latinOnly;
    // Copied after the font is set, so the two requests differ only in systemFont.
    TextRequest file = system;
    file.systemFont = false;
    TextLayout borrowed = layout(system), boxes = layout(file);
    ASSERT_TRUE(inkOf(borrowed.image).any());
    EXPECT_NE(borrowed.image.rgba, boxes.image.rgba);
    // Joined letters from a real Arabic face come out close to the Arabic font's own width.
    TextLayout reference = layout(arabic(kArabic));
    // The tolerance is wide because the lending font may be any installed one: against a reference
    // of 200, widths from 130 to 270 pass.
    EXPECT_NEAR(borrowed.widestLine, reference.widestLine, reference.widestLine * 0.35f);
}

TEST(TextRightToLeft, RenderingMatchesTheApprovedPicture) {
    TextRequest r = arabic(std::string(kArabic) + "\n" + "\u0645\u0631\u062d\u0628\u0627 abc 45");
    r.box = Size(360, 0);
    r.hAlign = 1;
    r.outlineWidth = 2;
    TextLayout out = layout(r);
    const std::string golden = kGoldenDir + "arabic_digits.png";
    // Setting the variable, even to an empty value, stores the new rendering as the approved
    // picture before it is loaded below.
    if (std::getenv("SKYVANE_UPDATE_GOLDEN")) {
        ASSERT_TRUE(savePng(golden, out.image));
    }
    Image expected;
    std::string error;
    ASSERT_TRUE(loadImageFile(golden, expected, error)) << error;
    // Equal dimensions are required before the loop, which uses one index for both pixel arrays.
    ASSERT_EQ(out.image.width, expected.width);
    ASSERT_EQ(out.image.height, expected.height);
    // Counts colour channels, not pixels, and ignores differences up to 24. One channel in 200 may
    // differ: a picture of 400 by 100 has 160000 of them, so 800 are accepted.
    int differing = 0;
    for (size_t i = 0; i < expected.rgba.size(); ++i)
        if (std::abs(int(expected.rgba[i]) - int(out.image.rgba[i])) > 24)
            ++differing;
    EXPECT_LE(differing, int(expected.rgba.size() / 200)) << "rendering changed";
}

} // namespace
} // namespace engine
