#pragma once
#include "engine/scene/Node.h"

namespace engine {

// A full-screen container (content size = visible size, anchor ignored). Screens derive from it.
class Layer : public Node {
  public:
    [[nodiscard]] static RefPtr<Layer> create();
    Layer();
    std::string getDescription() const override { return "Layer"; }
};

// A layer filled with one colour (its opacity is the colour's alpha).
class LayerColor : public Layer {
  public:
    [[nodiscard]] static RefPtr<LayerColor> create(const Color4B& color); // visible size
    [[nodiscard]] static RefPtr<LayerColor> create(const Color4B& color, float width, float height);
    LayerColor(const Color4B& color, float width, float height);
    void draw(Renderer& renderer, const AffineTransform& worldTransform) override;
    std::string getDescription() const override { return "LayerColor"; }
};

} // namespace engine
