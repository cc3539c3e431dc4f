#pragma once
// What a player sees of a screen's elements, read from the scene graph: the opaque pixels of a
// picture (from its atlas), the lines of a text, or the box of a composite widget, all in
// world points. Enough to tell whether an element leaves the window or lies on another one.
#include "engine/backend/ImageCodec.h"
#include "engine/scene/Label.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/system/FileUtils.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace outlines {

// Pixels at least this opaque count as seen; soft edges and shadows below it do not.
inline constexpr uint8_t kSeenAlpha = 128;

struct FramePixels {
    const engine::Image* atlas = nullptr;
    engine::Rect rect;   // the frame in atlas pixels
    engine::Rect opaque; // its seen pixels, in the sprite's own points (origin bottom left)
};

inline const engine::Image* atlasImage(const std::string& textureName) {
    static std::map<std::string, std::unique_ptr<engine::Image>> atlases;
    auto it = atlases.find(textureName);
    if (it != atlases.end())
        return it->second.get();
    auto image = std::make_unique<engine::Image>();
    std::string error;
    if (!engine::loadImageFile(engine::FileUtils::getInstance().fullPathForFilename(textureName),
                               *image, error))
        image.reset();
    return atlases.emplace(textureName, std::move(image)).first->second.get();
}

// nullptr for pictures whose pixels cannot be read (no atlas, rotated frames).
inline const FramePixels* framePixels(const engine::Sprite* sprite) {
    const engine::SpriteFrame* frame = sprite->getSpriteFrame();
    if (!frame || frame->isRotated() || !frame->getTexture())
        return nullptr;
    static std::map<std::string, FramePixels> frames;
    const std::string key = frame->getTexture()->getName() + "#" + frame->getName() + "#" +
                            std::to_string(frame->getRect().origin.x) + "," +
                            std::to_string(frame->getRect().origin.y);
    auto it = frames.find(key);
    if (it != frames.end())
        return it->second.atlas ? &it->second : nullptr;
    FramePixels pixels;
    pixels.atlas = atlasImage(frame->getTexture()->getName());
    pixels.rect = frame->getRect();
    if (pixels.atlas) {
        int x0 = int(pixels.rect.getMinX()), y0 = int(pixels.rect.getMinY());
        int w = int(pixels.rect.size.width), h = int(pixels.rect.size.height);
        int minX = w, minY = h, maxX = -1, maxY = -1;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (pixels.atlas->pixel(x0 + x, y0 + y)[3] >= kSeenAlpha) {
                    minX = std::min(minX, x), maxX = std::max(maxX, x);
                    minY = std::min(minY, y), maxY = std::max(maxY, y);
                }
        // Rows run top to bottom in the atlas, upwards in the sprite.
        if (maxX >= 0)
            pixels.opaque = engine::Rect(float(minX), float(h - 1 - maxY), float(maxX - minX + 1),
                                         float(maxY - minY + 1));
    }
    it = frames.emplace(key, pixels).first;
    return it->second.atlas ? &it->second : nullptr;
}

inline engine::Rect worldBox(const engine::Node* node, const engine::Rect& local) {
    const engine::AffineTransform t = node->getNodeToWorldTransform();
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    for (engine::Vec2 corner : {local.origin, engine::Vec2(local.getMaxX(), local.getMinY()),
                                engine::Vec2(local.getMinX(), local.getMaxY()),
                                engine::Vec2(local.getMaxX(), local.getMaxY())}) {
        engine::Vec2 p = t.apply(corner);
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    return engine::Rect(minX, minY, maxX - minX, maxY - minY);
}

// Where a label's lines lie inside its box, in the label's own points.
inline engine::Rect textBox(engine::Label* label) {
    const engine::Size box = label->getContentSize();
    if (label->getLineCount() == 0 || label->getString().empty())
        return engine::Rect();
    float textWidth = std::min(label->getWidestLineWidth(), box.width > 0 ? box.width : 1e9f);
    auto free =
        engine::Label::createWithTTF(label->getString(), label->getFontName(), label->getFontSize(),
                                     engine::Size(label->getDimensions().width, 0));
    free->enableOutline(engine::Color4B::BLACK, label->getOutlineWidth());
    float textHeight = std::min(free->getContentSize().height, box.height);
    float x = 0, y = 0;
    switch (label->getHorizontalAlignment()) {
    case engine::TextHAlignment::LEFT:
        break;
    case engine::TextHAlignment::CENTER:
        x = (box.width - textWidth) / 2;
        break;
    case engine::TextHAlignment::RIGHT:
        x = box.width - textWidth;
        break;
    }
    switch (label->getVerticalAlignment()) {
    case engine::TextVAlignment::TOP:
        y = box.height - textHeight;
        break;
    case engine::TextVAlignment::CENTER:
        y = (box.height - textHeight) / 2;
        break;
    case engine::TextVAlignment::BOTTOM:
        break;
    }
    return engine::Rect(x, y, textWidth, textHeight);
}

// One element as the player sees it.
struct Outline {
    std::string name;
    engine::Rect bounds;                    // world points
    const engine::Sprite* sprite = nullptr; // when set, only its seen pixels are covered
    const FramePixels* pixels = nullptr;
    engine::AffineTransform toSprite;

    bool empty() const { return bounds.size.width <= 0 || bounds.size.height <= 0; }
    bool covers(engine::Vec2 world) const {
        if (!bounds.containsPoint(world))
            return false;
        if (!pixels)
            return true;
        engine::Vec2 local = toSprite.apply(world);
        engine::Size size = sprite->getContentSize();
        if (local.x < 0 || local.y < 0 || local.x >= size.width || local.y >= size.height)
            return false;
        int x = int(pixels->rect.getMinX() + local.x * pixels->rect.size.width / size.width);
        int y = int(pixels->rect.getMinY() +
                    (size.height - local.y) * pixels->rect.size.height / size.height);
        x = std::clamp(x, int(pixels->rect.getMinX()), int(pixels->rect.getMaxX()) - 1);
        y = std::clamp(y, int(pixels->rect.getMinY()), int(pixels->rect.getMaxY()) - 1);
        return pixels->atlas->pixel(x, y)[3] >= kSeenAlpha;
    }
};

// A picture's seen pixels, a label's lines, a picture button's picture, or else the node's box.
inline Outline of(const std::string& name, const engine::Node* node) {
    Outline out;
    out.name = name;
    if (!node)
        return out;
    if (auto* item = dynamic_cast<const engine::MenuItemSprite*>(node))
        if (item->getNormalImage())
            return of(name, item->getNormalImage());
    if (auto* label = dynamic_cast<const engine::Label*>(node)) {
        out.bounds = worldBox(node, textBox(const_cast<engine::Label*>(label)));
        return out;
    }
    if (auto* sprite = dynamic_cast<const engine::Sprite*>(node)) {
        if (const FramePixels* pixels = framePixels(sprite)) {
            out.sprite = sprite;
            out.pixels = pixels;
            out.toSprite = node->getWorldToNodeTransform();
            out.bounds = worldBox(node, pixels->opaque);
            return out;
        }
    }
    engine::Size size = node->getContentSize();
    out.bounds = worldBox(node, engine::Rect(0, 0, size.width, size.height));
    return out;
}

// Square points that both outlines cover, counted on a one-point grid.
inline float overlap(const Outline& a, const Outline& b) {
    if (a.empty() || b.empty() || !a.bounds.intersectsRect(b.bounds))
        return 0;
    float x0 = std::max(a.bounds.getMinX(), b.bounds.getMinX()),
          x1 = std::min(a.bounds.getMaxX(), b.bounds.getMaxX());
    float y0 = std::max(a.bounds.getMinY(), b.bounds.getMinY()),
          y1 = std::min(a.bounds.getMaxY(), b.bounds.getMaxY());
    float area = 0;
    for (float y = std::floor(y0) + 0.5f; y < y1; y += 1)
        for (float x = std::floor(x0) + 0.5f; x < x1; x += 1)
            if (a.covers(engine::Vec2(x, y)) && b.covers(engine::Vec2(x, y)))
                area += 1;
    return area;
}

// Square points an outline covers.
inline float seenArea(const Outline& o) {
    return overlap(o, o);
}

// How far an outline reaches past the window's edges (0 when it lies inside).
inline float overhang(const Outline& o, const engine::Size& visible) {
    if (o.empty())
        return 0;
    return std::max({0.f, -o.bounds.getMinX(), -o.bounds.getMinY(),
                     o.bounds.getMaxX() - visible.width, o.bounds.getMaxY() - visible.height});
}

} // namespace outlines
