/*
 * Gives each registered child its own scrolling speed relative to this node. addChild records a
 * ratio and offset beside the normal child link, and updateChildPositions recomputes positions
 * from them on every add, move and visit, so a position set directly on such a child is
 * overwritten.
 */
#include "engine/scene/ParallaxNode.h"

#include "engine/system/Services.h"

#include <algorithm>

namespace engine {

RefPtr<ParallaxNode> ParallaxNode::create() {
    return makeRef<ParallaxNode>();
}

void ParallaxNode::addChild(Node* child, int z, const Vec2& ratio, const Vec2& offset) {
    if (!child || child->getParent()) {
        logError("ParallaxNode",
                 "addChild: a null child or one that already has a parent; ignored");
        return;
    }
    Node::addChild(child, z, child->getTag());
    if (child->getParent() != this)
        return;
    entries_.push_back({child, ratio, offset});
    updateChildPositions();
}

void ParallaxNode::removeChild(Node* child, bool cleanup) {
    // Entries hold raw pointers, so one left behind would be written through on the next update.
    std::erase_if(entries_, [&](const Entry& e) { return e.child == child; });
    Node::removeChild(child, cleanup);
}

ParallaxNode::Entry* ParallaxNode::entryFor(Node* child) {
    for (auto& e : entries_)
        if (e.child == child)
            return &e;
    return nullptr;
}

void ParallaxNode::setPosition(const Vec2& position) {
    Node::setPosition(position);
    updateChildPositions();
}

void ParallaxNode::updateChildPositions() {
    // The node's own position moves every child by 1; the ratio replaces that with ratio * pos.
    const Vec2& pos = getPosition();
    // At position 100 with ratio 0.5 and offset 10 the child gets -40, which shows at 60.
    for (const Entry& e : entries_)
        e.child->setPosition(
            Vec2(pos.x * e.ratio.x + e.offset.x - pos.x, pos.y * e.ratio.y + e.offset.y - pos.y));
}

void ParallaxNode::visit(Renderer& renderer, const AffineTransform& parentTransform) {
    updateChildPositions();
    Node::visit(renderer, parentTransform);
}

} // namespace engine
