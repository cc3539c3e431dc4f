/*
 * Draws a sprite's picture partly, as a bar that fills with a percentage. visibleRect turns
 * percentage, midpoint and change rate into a rectangle in the sprite's content space, and draw
 * cuts the sprite's quad and texture coordinates to it. The sprite supplies picture, tint and
 * size, while the timer's own world transform places the result.
 */
#include "engine/scene/ProgressTimer.h"

#include "engine/render/Renderer.h"
#include "engine/system/Services.h"

#include <algorithm>

namespace engine {

RefPtr<ProgressTimer> ProgressTimer::create(Sprite* sprite) {
    auto timer = makeRef<ProgressTimer>();
    timer->setAnchorPoint(Vec2(0.5f, 0.5f));
    if (!sprite)
        logError("ProgressTimer", "created without a sprite; it draws nothing");
    timer->sprite_ = sprite;
    if (sprite)
        timer->setContentSize(sprite->getContentSize());
    return timer;
}

void ProgressTimer::setPercentage(float percentage) {
    // Keeps alpha in visibleRect within 0..1.
    percentage_ = std::clamp(percentage, 0.f, 100.f);
}

Rect ProgressTimer::visibleRect() const {
    if (!sprite_)
        return Rect();
    // The shown part grows from the midpoint; an axis with rate 0 is always whole. When the
    // midpoint sits near an edge the part is pushed back inside 0..1.
    float alpha = percentage_ / 100.f;
    // Half the shown span per axis, as a fraction. At 25 percent, rate 1 and midpoint 0, half is
    // 0.125, giving -0.125..0.125, which the push below turns into 0..0.25.
    Vec2 half((1 - changeRate_.x + alpha * changeRate_.x) / 2,
              (1 - changeRate_.y + alpha * changeRate_.y) / 2);
    Vec2 mid(std::clamp(midpoint_.x, 0.f, 1.f), std::clamp(midpoint_.y, 0.f, 1.f));
    Vec2 lo = mid - half, hi = mid + half;
    if (hi.x > 1) {
        lo.x -= hi.x - 1;
        hi.x = 1;
    }
    if (lo.x < 0) {
        hi.x += -lo.x;
        lo.x = 0;
    }
    if (hi.y > 1) {
        lo.y -= hi.y - 1;
        hi.y = 1;
    }
    if (lo.y < 0) {
        hi.y += -lo.y;
        lo.y = 0;
    }
    // A span wider than 1 still sticks out after both pushes, so it is trimmed.
    hi.x = std::min(hi.x, 1.f);
    hi.y = std::min(hi.y, 1.f);
    const Size& size = sprite_->getContentSize();
    return Rect(lo.x * size.width, lo.y * size.height, (hi.x - lo.x) * size.width,
                (hi.y - lo.y) * size.height);
}

void ProgressTimer::draw(Renderer& renderer, const AffineTransform& worldTransform) {
    if (!sprite_ || getDisplayedOpacity() == 0)
        return;
    Rect area;
    Vec2 uvs[4];
    if (!sprite_->quadGeometry(area, uvs))
        return;
    // Clip the sprite's picture to the shown part and interpolate its texture coordinates.
    Rect shown = visibleRect();
    float x0 = std::max(area.getMinX(), shown.getMinX()),
          x1 = std::min(area.getMaxX(), shown.getMaxX());
    float y0 = std::max(area.getMinY(), shown.getMinY()),
          y1 = std::min(area.getMaxY(), shown.getMaxY());
    // Also ensures that area has a width and height above zero, which uvAt divides by.
    if (x1 <= x0 || y1 <= y0)
        return;
    auto uvAt = [&](float x, float y) {
        float s = (x - area.getMinX()) / area.size.width,
              t = (y - area.getMinY()) / area.size.height;
        // Corners 1 and 3 are the neighbours of corner 0 along x and y. Stepping along both as
        // vectors also suits a picture stored rotated in its texture.
        return uvs[0] + (uvs[1] - uvs[0]) * s + (uvs[3] - uvs[0]) * t;
    };
    Vec2 corners[4] = {worldTransform.apply({x0, y0}), worldTransform.apply({x1, y0}),
                       worldTransform.apply({x1, y1}), worldTransform.apply({x0, y1})};
    Vec2 clippedUvs[4] = {uvAt(x0, y0), uvAt(x1, y0), uvAt(x1, y1), uvAt(x0, y1)};
    const Color3B& own = getDisplayedColor();
    const Color3B& tint = sprite_->getColor();
    // Multiplies the two colours with 255 as one: 128 by 128 gives 64.
    Color4B color(uint8_t(unsigned(own.r) * tint.r / 255), uint8_t(unsigned(own.g) * tint.g / 255),
                  uint8_t(unsigned(own.b) * tint.b / 255),
                  uint8_t(unsigned(getDisplayedOpacity()) * sprite_->getOpacity() / 255));
    renderer.drawQuad(sprite_->getTexture()->deviceTexture(), corners, clippedUvs, color);
}

} // namespace engine
