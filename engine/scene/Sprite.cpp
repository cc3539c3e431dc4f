/*
 * Turns a sprite frame into one textured quad. The factories that take a file, a name or a texture
 * end in createWithSpriteFrame, which stores the frame through setSpriteFrame and so sets the
 * content size too. Drawing asks quadGeometry where the picture lies and which texture coordinates
 * it uses, then transforms the corners and hands both to the renderer.
 */
#include "engine/scene/Sprite.h"

#include "engine/render/Renderer.h"
#include "engine/system/Services.h"

#include <utility>

namespace engine {

Sprite::Sprite() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

RefPtr<Sprite> Sprite::create() {
    return makeRef<Sprite>();
}

RefPtr<Sprite> Sprite::create(const std::string& fileName) {
    Texture2D* texture = TextureCache::getInstance().addImage(fileName); // logs a failure once
    if (!texture)
        return nullptr;
    return createWithTexture(texture);
}

RefPtr<Sprite> Sprite::createWithSpriteFrameName(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance().getSpriteFrameByName(frameName);
    if (!frame) {
        logError("Sprite", "unknown sprite frame '" + frameName + "'");
        return nullptr;
    }
    return createWithSpriteFrame(frame);
}

RefPtr<Sprite> Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) {
        logError("Sprite", "createWithSpriteFrame: null frame");
        return nullptr;
    }
    auto sprite = create();
    sprite->setSpriteFrame(frame);
    return sprite;
}

RefPtr<Sprite> Sprite::createWithTexture(Texture2D* texture) {
    if (!texture) {
        logError("Sprite", "createWithTexture: null texture");
        return nullptr;
    }
    auto frame = SpriteFrame::create(texture, Rect(Vec2(), texture->getContentSize()));
    return createWithSpriteFrame(frame.get());
}

// A null frame empties the sprite but keeps the last content size; quadGeometry then finds no
// texture and nothing is drawn.
void Sprite::setSpriteFrame(SpriteFrame* frame) {
    frame_ = frame;
    if (frame)
        setContentSize(frame->getOriginalSize());
}

void Sprite::setSpriteFrame(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance().getSpriteFrameByName(frameName);
    if (!frame) {
        logWarn("Sprite", "setSpriteFrame: unknown frame '" + frameName + "'; frame kept");
        return;
    }
    setSpriteFrame(frame);
}

// Compares texture, rect and rotation instead of pointers, so two frame objects cut from the same
// region count as the same. Offset and original size play no part.
bool Sprite::isFrameDisplayed(const SpriteFrame* frame) const {
    return frame && frame_ && frame->getTexture() == frame_->getTexture() &&
           frame->getRect() == frame_->getRect() && frame->isRotated() == frame_->isRotated();
}

bool Sprite::quadGeometry(Rect& area, Vec2 uvs[4]) const {
    Texture2D* texture = getTexture();
    // Guards the divisions by the texture size below. A sprite without a frame has no texture
    // either, so frame_ can be used after this test.
    if (!texture || texture->getPixelsWide() <= 0 || texture->getPixelsHigh() <= 0)
        return false;
    const Rect& r = frame_->getRect();
    const Size& original = frame_->getOriginalSize();
    const Vec2& offset = frame_->getOffset();
    // Offset is the trimmed centre relative to the untrimmed centre, y up.
    float x = (original.width - r.size.width) / 2 + offset.x;
    float y = (original.height - r.size.height) / 2 + offset.y;
    // A flip mirrors the trimmed picture inside the untrimmed size: original width 100, picture
    // width 60 and offset 5 give x = 25, and flipped 100 - 25 - 60 = 15.
    if (flippedX_)
        x = original.width - x - r.size.width;
    if (flippedY_)
        y = original.height - y - r.size.height;
    area = Rect(x, y, r.size.width, r.size.height);

    // Texture coordinates: v grows downwards from the picture's top row.
    float tw = float(texture->getPixelsWide()), th = float(texture->getPixelsHigh());
    Vec2 bl, br, tr, tl;
    if (frame_->isRotated()) {
        // Stored turned 90 degrees clockwise: the region is h wide and w high, the picture's
        // left edge runs along the region's top.
        float left = r.origin.x / tw, right = (r.origin.x + r.size.height) / tw;
        // The rect keeps the upright width and height, so they trade places here: a 30 x 50
        // picture at (10, 20) covers x 10 to 60 and y 20 to 50.
        float top = r.origin.y / th, bottom = (r.origin.y + r.size.width) / th;
        bl = {left, top};
        br = {left, bottom};
        tr = {right, bottom};
        tl = {right, top};
    } else {
        float left = r.origin.x / tw, right = (r.origin.x + r.size.width) / tw;
        float top = r.origin.y / th, bottom = (r.origin.y + r.size.height) / th;
        bl = {left, bottom};
        br = {right, bottom};
        tr = {right, top};
        tl = {left, top};
    }
    // Flips swap texture coordinates and leave the corners in place. The names mean corners of the
    // upright picture, so the same swaps serve rotated frames.
    if (flippedX_) {
        std::swap(bl, br);
        std::swap(tl, tr);
    }
    if (flippedY_) {
        std::swap(bl, tl);
        std::swap(br, tr);
    }
    uvs[0] = bl;
    uvs[1] = br;
    uvs[2] = tr;
    uvs[3] = tl;
    return true;
}

void Sprite::draw(Renderer& renderer, const AffineTransform& worldTransform) {
    // Returning this early also keeps a fully transparent sprite from reaching deviceTexture(),
    // which may decode a picture on the spot.
    if (getDisplayedOpacity() == 0)
        return;
    Rect area;
    Vec2 uvs[4];
    if (!quadGeometry(area, uvs))
        return;
    // The corners must follow the order of uvs: bottom-left, bottom-right, top-right, top-left.
    Vec2 corners[4] = {worldTransform.apply({area.getMinX(), area.getMinY()}),
                       worldTransform.apply({area.getMaxX(), area.getMinY()}),
                       worldTransform.apply({area.getMaxX(), area.getMaxY()}),
                       worldTransform.apply({area.getMinX(), area.getMaxY()})};
    renderer.drawQuad(getTexture()->deviceTexture(), corners, uvs,
                      Color4B(getDisplayedColor(), getDisplayedOpacity()));
}

} // namespace engine
