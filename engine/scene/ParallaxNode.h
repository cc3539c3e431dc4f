#pragma once
// Children move with the node's position times their ratio, plus their offset.
#include "engine/scene/Node.h"

#include <vector>

namespace engine {

class ParallaxNode : public Node {
  public:
    struct Entry {
        Node* child; // owned as a child of the node
        Vec2 ratio;
        Vec2 offset;
    };
    [[nodiscard]] static RefPtr<ParallaxNode> create();
    void addChild(Node* child, int z, const Vec2& ratio, const Vec2& offset);
    using Node::addChild;
    void removeChild(Node* child, bool cleanup = true) override;
    // Entries can be changed (e.g. a recycled tile's offset); positions follow on the next
    // setPosition or visit.
    std::vector<Entry>& entries() { return entries_; }
    Entry* entryFor(Node* child);
    void setPosition(const Vec2& position) override;
    using Node::setPosition;
    // Child position = node position * ratio + offset (in the node's parent space, so the child
    // gets that minus the node's own position).
    void updateChildPositions();
    void visit(Renderer& renderer, const AffineTransform& parentTransform) override;
    std::string getDescription() const override { return "ParallaxNode"; }

  private:
    std::vector<Entry> entries_;
};

} // namespace engine
