#pragma once
// Text drawn from a TTF file (or a system font resolved by name, with complex-script shaping
// and right-to-left runs). The rendered texture is cached and rebuilt only when text, font,
// size, box, alignment, colour or outline change.
#include "engine/render/TextLayout.h"
#include "engine/scene/Node.h"
#include "engine/scene/Texture.h"

#include <string>

namespace engine {

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

class Label : public Node {
  public:
    // dimensions: the label's box; width 0 = one line as wide as the text (explicit line
    // breaks still break), height 0 = as high as the text. Text wraps at word boundaries
    // inside a box of non-zero width. A font that cannot be loaded leaves the label empty
    // (one log line per font name).
    [[nodiscard]] static RefPtr<Label> createWithTTF(const std::string& text,
                                                     const std::string& fontFile, float fontSize,
                                                     const Size& dimensions = Size(),
                                                     TextHAlignment hAlign = TextHAlignment::LEFT,
                                                     TextVAlignment vAlign = TextVAlignment::TOP);
    [[nodiscard]] static RefPtr<Label>
    createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                         const Size& dimensions = Size(),
                         TextHAlignment hAlign = TextHAlignment::LEFT,
                         TextVAlignment vAlign = TextVAlignment::TOP);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setTTFFont(const std::string& fontFile, float fontSize);
    // Switches to the system-font path (a font resolved by name).
    void enableSystemFont(const std::string& fontName, float fontSize);
    const std::string& getFontName() const { return font_; }
    float getFontSize() const { return fontSize_; }
    bool isSystemFont() const { return systemFont_; }
    void setDimensions(float width, float height);
    const Size& getDimensions() const { return dimensions_; }
    void setAlignment(TextHAlignment h, TextVAlignment v);
    TextHAlignment getHorizontalAlignment() const { return hAlign_; }
    TextVAlignment getVerticalAlignment() const { return vAlign_; }
    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return textColor_; }
    void enableOutline(const Color4B& color, int width);
    void disableOutline();
    int getOutlineWidth() const { return outlineWidth_; }
    // The paragraphs' reading direction (Auto: from each paragraph's first letter).
    void setTextDirection(TextDirection direction);
    TextDirection getTextDirection() const { return direction_; }
    // A text too large for the box is set smaller until no word is cut and its lines fit.
    void setShrinkToFit(bool shrink);
    bool isShrinkToFit() const { return shrinkToFit_; }

    // Lines the text was broken into and the widest line's width in points, after layout.
    int getLineCount();
    float getWidestLineWidth();
    // The size the text is set at: the font size, or less when it was shrunk to fit.
    float getRenderedFontSize();
    // A word too wide for the box was cut between letters ("1000" shown as "100" over "0").
    bool hasCutWord();
    // What the lines take inside the box: the widest line by the height of all lines.
    Size getTextSize();

    void draw(Renderer& renderer, const AffineTransform& worldTransform) override;
    // Off the stage (its scene kept under another, or the label taken out) its picture is let
    // go; it is drawn again from the text at its next draw.
    void onExit() override;
    std::string getDescription() const override { return "Label"; }

  private:
    [[nodiscard]] static RefPtr<Label> create(const std::string& text, const std::string& font,
                                              float fontSize, bool systemFont,
                                              const Size& dimensions, TextHAlignment hAlign,
                                              TextVAlignment vAlign);
    // Layout waits until the size, the transform or the picture is asked for, so a label
    // whose text changes every frame costs nothing where nobody looks (headless runs).
    void markDirty() {
        dirty_ = true;
        transformChanged();
    }
    void refreshContent() const override { const_cast<Label*>(this)->layoutIfNeeded(); }
    void layoutIfNeeded();
    TextRequest textRequest() const;

    std::string text_, font_;
    float fontSize_ = 12;
    bool systemFont_ = false;
    Size dimensions_;
    TextHAlignment hAlign_ = TextHAlignment::LEFT;
    TextVAlignment vAlign_ = TextVAlignment::TOP;
    Color4B textColor_ = Color4B::WHITE;
    Color4B outlineColor_ = Color4B::BLACK;
    int outlineWidth_ = 0;
    TextDirection direction_ = TextDirection::Auto;
    bool shrinkToFit_ = false;
    bool dirty_ = true;
    int lineCount_ = 0;
    float widestLine_ = 0;
    float renderedFontSize_ = 0;
    bool cutWord_ = false;
    Size textSize_;
    RefPtr<Texture2D> texture_;
    TextRequest drawnRequest_;   // what texture_ shows
    bool pictureWanted_ = false; // laid out; the picture is drawn at the first draw after that
};

} // namespace engine
