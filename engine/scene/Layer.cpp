/*
 * Provides a node the size of the visible area and a variant that paints its own area in one
 * colour. The coloured one keeps no colour field: it splits the given colour into the node's
 * colour and opacity, and drawing reads back the displayed values.
 */
#include "engine/scene/Layer.h"

#include "engine/director/Director.h"
#include "engine/render/Renderer.h"

namespace engine {

RefPtr<Layer> Layer::create() {
    return makeRef<Layer>();
}

Layer::Layer() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(Director::getInstance().getVisibleSize());
}

RefPtr<LayerColor> LayerColor::create(const Color4B& color) {
    Size visible = Director::getInstance().getVisibleSize();
    return makeRef<LayerColor>(color, visible.width, visible.height);
}

RefPtr<LayerColor> LayerColor::create(const Color4B& color, float width, float height) {
    return makeRef<LayerColor>(color, width, height);
}

LayerColor::LayerColor(const Color4B& color, float width, float height) {
    // The base constructor has already set the visible size, so this must follow it to take
    // effect.
    setContentSize(Size(width, height));
    setColor(Color3B{color.r, color.g, color.b});
    setOpacity(color.a);
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& worldTransform) {
    const Size& size = getContentSize();
    if (size.width <= 0 || size.height <= 0 || getDisplayedOpacity() == 0)
        return;
    // The corners are transformed one by one, so a rotated or scaled layer stays one quad.
    Vec2 corners[4] = {worldTransform.apply({0, 0}), worldTransform.apply({size.width, 0}),
                       worldTransform.apply({size.width, size.height}),
                       worldTransform.apply({0, size.height})};
    Vec2 uvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    renderer.drawQuad(nullptr, corners, uvs, Color4B(getDisplayedColor(), getDisplayedOpacity()));
}

} // namespace engine
