/*
 * Edits the offsets a parallax container keeps for its children and finds where a child is on the
 * screen. A changed offset moves nothing by itself until the container next places its children;
 * placeAt also sets the child's position.
 */
#include "run/ParallaxNodeExtras.h"

using namespace engine;

RefPtr<ParallaxNodeExtras> ParallaxNodeExtras::node() {
    return makeRef<ParallaxNodeExtras>();
}

void ParallaxNodeExtras::incrementOffset(const Vec2& delta, Node* child) {
    if (Entry* entry = entryFor(child))
        entry->offset = entry->offset + delta;
}

Vec2 ParallaxNodeExtras::getOffset(Node* child) {
    Entry* entry = entryFor(child);
    return entry ? entry->offset : Vec2();
}

void ParallaxNodeExtras::setRealOffset(const Vec2& offset, Node* child) {
    if (Entry* entry = entryFor(child))
        entry->offset = offset;
}

Vec2 ParallaxNodeExtras::screenPosition(const Node* child) {
    const Node* parent = child->getParent();
    return parent ? parent->convertToWorldSpace(child->getPosition()) : child->getPosition();
}

void ParallaxNodeExtras::addScrolling(ParallaxNode& parallax, Node* child, int z,
                                      const Vec2& offset) {
    parallax.addChild(child, z, Vec2(kScrollRatio, kScrollRatio), offset);
}

void ParallaxNodeExtras::placeAt(ParallaxNode& parallax, Node* child, const Vec2& offset) {
    ParallaxNode::Entry* e = parallax.entryFor(child);
    if (!e)
        return;
    e->offset = offset;
    const Vec2& p = parallax.getPosition();
    // Taking p away cancels the container's own position, which the child inherits. With p.x -100,
    // ratio 0.4 and offset 500, x becomes 560 inside the container.
    child->setPosition(Vec2(p.x * e->ratio.x + offset.x - p.x, p.y * e->ratio.y + offset.y - p.y));
}
