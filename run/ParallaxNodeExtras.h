#pragma once
// The run's scrolling container: the engine's parallax node with operations on one child's
// offset. Everything that scrolls with the level is a child of it.
#include "engine/scene/ParallaxNode.h"

class ParallaxNodeExtras : public engine::ParallaxNode {
  public:
    static engine::RefPtr<ParallaxNodeExtras> node();

    // Each acts on the entry of the first matching child; a node that is not a child is ignored.
    void incrementOffset(const engine::Vec2& delta, engine::Node* child);
    engine::Vec2 getOffset(engine::Node* child); // (0, 0) for a node that is not a child
    void setRealOffset(const engine::Vec2& offset, engine::Node* child);

    // Where a child is shown on the screen (its position in world space).
    static engine::Vec2 screenPosition(const engine::Node* child);

    std::string getDescription() const override { return "ParallaxNodeExtras"; }
};
