/*
 * Builds sprite frames; the short form passes an unrotated, untrimmed rect to the long one.
 */
#include "engine/scene/SpriteFrame.h"

namespace engine {

RefPtr<SpriteFrame> SpriteFrame::create(Texture2D* texture, const Rect& rect, bool rotated,
                                        const Vec2& offset, const Size& originalSize) {
    auto frame = makeRef<SpriteFrame>();
    frame->texture_ = texture;
    frame->rect_ = rect;
    frame->rotated_ = rotated;
    frame->offset_ = offset;
    // Both sides must be positive; if one is zero, the rect's size replaces the whole original
    // size.
    frame->originalSize_ =
        originalSize.width > 0 && originalSize.height > 0 ? originalSize : rect.size;
    return frame;
}

RefPtr<SpriteFrame> SpriteFrame::create(Texture2D* texture, const Rect& rect) {
    return create(texture, rect, false, Vec2(), rect.size);
}

} // namespace engine
