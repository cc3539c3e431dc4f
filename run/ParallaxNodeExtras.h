#pragma once
// The run's scrolling container: the engine's parallax node with operations on one child's
// offset. Everything that scrolls with the level is a child of it.
#include "engine/scene/ParallaxNode.h"

class ParallaxNodeExtras : public engine::ParallaxNode {
  public:
    [[nodiscard]] static engine::RefPtr<ParallaxNodeExtras> node();

    // Children move this part of the container's motion: the level scrolls on the screen at
    // 0.4 of the container's speed.
    static constexpr float kScrollRatio = 0.4f;
    // Adds a child that scrolls with the level, shown at once at `offset` plus the part of the
    // container's position it follows.
    static void addScrolling(engine::ParallaxNode& parallax, engine::Node* child, int z,
                             const engine::Vec2& offset);
    // Places a scrolling child at a new offset at once; the others are placed as the
    // container draws. A node that is not a child is ignored.
    static void placeAt(engine::ParallaxNode& parallax, engine::Node* child,
                        const engine::Vec2& offset);

    // Each acts on the entry of the first matching child; a node that is not a child is ignored.
    void incrementOffset(const engine::Vec2& delta, engine::Node* child);
    engine::Vec2 getOffset(engine::Node* child); // (0, 0) for a node that is not a child
    void setRealOffset(const engine::Vec2& offset, engine::Node* child);

    // Where a child is shown on the screen (its position in world space).
    static engine::Vec2 screenPosition(const engine::Node* child);

    std::string getDescription() const override { return "ParallaxNodeExtras"; }
};
