/*
 * Lays out text and shows it as a cached texture on a quad. Setters raise a dirty flag; the next
 * layout measures the text, sets the content size and asks for a picture. Drawing then rasterizes
 * that picture if the request differs from the one the texture was made from. Layout and drawing
 * build their requests through the same function, so both work from the same settings.
 */
#include "engine/scene/Label.h"

#include "engine/director/Director.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextLayout.h"
#include "engine/system/Services.h"

#include <algorithm>
#include <set>

namespace engine {
namespace {

// Renders at the output's pixel density so text stays sharp on HiDPI windows.
float outputPixelScale() {
    // Picture pixels per point: 1440 output pixels over a visible height of 720 give 2. The result
    // stays between 1 and 4, and is 1 when the device draws nothing or a height is not yet known.
    RenderDevice& device = currentRenderDevice();
    if (!device.drawsAnything())
        return 1;
    float visibleHeight = Director::getInstance().getVisibleSize().height;
    float pixels = device.outputPixelSize().height;
    if (visibleHeight <= 0 || pixels <= 0)
        return 1;
    return std::clamp(pixels / visibleHeight, 1.f, 4.f);
}

} // namespace

RefPtr<Label> Label::createWithTTF(const std::string& text, const std::string& fontFile,
                                   float fontSize, const Size& dimensions, TextHAlignment hAlign,
                                   TextVAlignment vAlign) {
    return create(text, fontFile, fontSize, false, dimensions, hAlign, vAlign);
}

RefPtr<Label> Label::createWithSystemFont(const std::string& text, const std::string& fontName,
                                          float fontSize, const Size& dimensions,
                                          TextHAlignment hAlign, TextVAlignment vAlign) {
    return create(text, fontName, fontSize, true, dimensions, hAlign, vAlign);
}

RefPtr<Label> Label::create(const std::string& text, const std::string& font, float fontSize,
                            bool systemFont, const Size& dimensions, TextHAlignment hAlign,
                            TextVAlignment vAlign) {
    auto label = makeRef<Label>();
    // The fields are written directly because a new label starts out dirty. The layout at the end
    // gives the caller a label with its size already measured, while no texture exists yet.
    label->setAnchorPoint(Vec2(0.5f, 0.5f));
    label->text_ = text;
    label->font_ = font;
    label->fontSize_ = fontSize;
    label->systemFont_ = systemFont;
    label->dimensions_ = Size(std::max(0.f, dimensions.width), std::max(0.f, dimensions.height));
    label->hAlign_ = hAlign;
    label->vAlign_ = vAlign;
    label->layoutIfNeeded();
    return label;
}

// Setters only mark the layout stale; reading the content size or the transform lays the
// text out, and the texture is uploaded only when the text is drawn.

void Label::setString(const std::string& text) {
    // Equal text is skipped just when the layout is current; during a pending layout it passes
    // through markDirty() again.
    if (text == text_ && !dirty_)
        return;
    text_ = text;
    markDirty();
}

void Label::setTTFFont(const std::string& fontFile, float fontSize) {
    // The system flag is part of the comparison because the same name can mean a file or an
    // installed font.
    if (fontFile == font_ && fontSize == fontSize_ && !systemFont_)
        return;
    font_ = fontFile;
    fontSize_ = fontSize;
    systemFont_ = false;
    markDirty();
}

void Label::enableSystemFont(const std::string& fontName, float fontSize) {
    if (fontName == font_ && fontSize == fontSize_ && systemFont_)
        return;
    font_ = fontName;
    fontSize_ = fontSize;
    systemFont_ = true;
    markDirty();
}

void Label::setDimensions(float width, float height) {
    // Clamped before comparing, so a negative side equals 0, the value that lets that side follow
    // the text.
    Size box(std::max(0.f, width), std::max(0.f, height));
    if (box == dimensions_)
        return;
    dimensions_ = box;
    markDirty();
}

void Label::setAlignment(TextHAlignment h, TextVAlignment v) {
    if (h == hAlign_ && v == vAlign_)
        return;
    hAlign_ = h;
    vAlign_ = v;
    markDirty();
}

void Label::setTextColor(const Color4B& color) {
    if (color == textColor_)
        return;
    textColor_ = color;
    markDirty();
}

void Label::enableOutline(const Color4B& color, int width) {
    width = std::max(0, width);
    if (color == outlineColor_ && width == outlineWidth_)
        return;
    outlineColor_ = color;
    outlineWidth_ = width;
    markDirty();
}

void Label::disableOutline() {
    if (outlineWidth_ == 0)
        return;
    // The outline colour is kept; a width of 0 is what turns the outline off.
    outlineWidth_ = 0;
    markDirty();
}

void Label::setTextDirection(TextDirection direction) {
    if (direction == direction_)
        return;
    direction_ = direction;
    markDirty();
}

void Label::setShrinkToFit(bool shrink) {
    if (shrink == shrinkToFit_)
        return;
    shrinkToFit_ = shrink;
    markDirty();
}

int Label::getLineCount() {
    // The measuring getters run any pending layout first, which is why they are not const.
    layoutIfNeeded();
    return lineCount_;
}

float Label::getWidestLineWidth() {
    layoutIfNeeded();
    return widestLine_;
}

float Label::getRenderedFontSize() {
    layoutIfNeeded();
    return renderedFontSize_;
}

bool Label::hasCutWord() {
    layoutIfNeeded();
    return cutWord_;
}

Size Label::getTextSize() {
    layoutIfNeeded();
    return textSize_;
}

void Label::layoutIfNeeded() {
    if (!dirty_)
        return;
    // Lowered before any work: setting the content size may lead back here through
    // refreshContent(), and that call must return at once. The results are zeroed next, so the
    // early exits below report an empty layout, not the previous one.
    dirty_ = false;
    lineCount_ = 0;
    widestLine_ = 0;
    renderedFontSize_ = 0;
    cutWord_ = false;
    textSize_ = Size();
    if (font_.empty()) {
        texture_.reset();
        Node::setContentSize(dimensions_);
        return;
    }
    // Layout only measures: the picture is drawn when the label is first drawn, so labels whose
    // text changes every frame cost no drawing where nothing is shown (headless runs).
    pictureWanted_ = true;
    TextRequest request = textRequest();
    // Set on this local request alone; draw() builds its own without it, so the two never compare
    // equal by mistake.
    request.measureOnly = true;
    TextLayout layout;
    std::string error;
    if (!currentTextRasterizer().rasterize(request, layout, error)) {
        // Shared by all labels and kept for the whole run, so a label whose text changes every
        // frame does not flood the log.
        static std::set<std::string> reported;
        if (reported.insert(font_).second)
            logError("Label", "cannot use font '" + font_ + "': " + error);
        // The label keeps its requested box. With no picture wanted, draw() does not retry the
        // font each frame; the next change that marks the label dirty does.
        Node::setContentSize(dimensions_);
        pictureWanted_ = false;
        texture_.reset();
        return;
    }
    lineCount_ = layout.lineCount;
    widestLine_ = layout.widestLine;
    renderedFontSize_ = layout.fontSize;
    cutWord_ = layout.cutWord;
    textSize_ = layout.textSize;
    Size size = layout.size;
    // A fixed side wins over the measured one: a box of 200 by 0 around text measuring 150 by 40
    // gives 200 by 40. textSize_ keeps what the lines themselves take.
    if (dimensions_.width > 0)
        size.width = dimensions_.width;
    if (dimensions_.height > 0)
        size.height = dimensions_.height;
    Node::setContentSize(size);
}

TextRequest Label::textRequest() const {
    // Whatever affects the picture must be copied here, since draw() compares requests to decide
    // whether the texture is out of date. Alignments travel as enum numbers (LEFT and TOP are 0),
    // so reordering those enums changes what is sent.
    TextRequest request;
    request.text = text_;
    request.font = font_;
    request.systemFont = systemFont_;
    request.fontSize = fontSize_;
    request.box = dimensions_;
    request.hAlign = int(hAlign_);
    request.vAlign = int(vAlign_);
    request.color = textColor_;
    request.outlineWidth = outlineWidth_;
    request.outlineColor = outlineColor_;
    request.pixelScale = outputPixelScale();
    request.direction = direction_;
    request.shrinkToFit = shrinkToFit_;
    return request;
}

void Label::onExit() {
    Node::onExit();
    // The measurements stay valid, so just the picture is asked for again. Without a texture
    // nothing changes: a pending picture stays pending and a failed font is not retried.
    if (texture_) {
        texture_.reset();
        pictureWanted_ = true;
    }
}

void Label::draw(Renderer& renderer, const AffineTransform& worldTransform) {
    // Must come first, because a pending layout is what raises pictureWanted_.
    layoutIfNeeded();
    if (pictureWanted_) {
        // Lowered whatever the outcome, so a failed render is not repeated every frame. A colour
        // changed and changed back between two draws yields an equal request and keeps the
        // texture.
        pictureWanted_ = false;
        TextRequest request = textRequest();
        // Drawn again only when what it shows changes, and then into a new texture: a GL driver
        // may still be drawing the last frames from the old one, and writing into it waits for
        // that drawing (hundreds of milliseconds a write on a loaded software GL, against a
        // fraction of a millisecond for a new texture). The old one goes once nothing draws it.
        if (!texture_ || !(request == drawnRequest_)) {
            TextLayout layout;
            std::string error;
            if (currentTextRasterizer().rasterize(request, layout, error) &&
                !layout.image.empty()) {
                texture_ = Texture2D::createWithImage(layout.image, "label:" + text_);
                drawnRequest_ = request;
            } else {
                // Drops the outdated picture too, so a failed render or an empty image shows
                // nothing instead of the old text.
                texture_.reset();
            }
        }
    }
    const Size& size = Node::getContentSize();
    if (!texture_ || getDisplayedOpacity() == 0 || size.width <= 0 || size.height <= 0)
        return;
    Vec2 corners[4] = {worldTransform.apply({0, 0}), worldTransform.apply({size.width, 0}),
                       worldTransform.apply({size.width, size.height}),
                       worldTransform.apply({0, size.height})};
    // v runs against local y: the corner at (0,0) takes v = 1 and the edge at full height takes v
    // = 0.
    Vec2 uvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    // The text colour is already in the texture; the node's colour and opacity are applied here,
    // so fading a label does not rasterize it again.
    renderer.drawQuad(texture_->deviceTexture(), corners, uvs,
                      Color4B(getDisplayedColor(), getDisplayedOpacity()));
}

} // namespace engine
