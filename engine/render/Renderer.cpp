/*
 * Gathers quads and triangles into one vertex and index list and hands it to the device as a
 * single call when the texture changes or flush is called. Only neighbours share a batch, so
 * drawing order is kept. The last batch reaches the device only through an explicit flush, which
 * must come before the frame ends.
 */
#include "engine/render/Renderer.h"

namespace engine {

void Renderer::drawQuad(DeviceTexture* texture, const Vec2 corners[4], const Vec2 uvs[4],
                        Color4B color) {
    if (!vertices_.empty() && texture != batchTexture_)
        flush();
    batchTexture_ = texture;
    // Indices count from the start of the batch: a second quad has base 4 and adds 4 5 6 4 6 7.
    int base = int(vertices_.size());
    for (int i = 0; i < 4; ++i)
        vertices_.push_back(
            {corners[i].x, corners[i].y, color.r, color.g, color.b, color.a, uvs[i].x, uvs[i].y});
    // Two triangles: bottom-left, bottom-right, top-right and bottom-left, top-right, top-left.
    const int order[6] = {0, 1, 2, 0, 2, 3};
    for (int i : order)
        indices_.push_back(base + i);
    ++quads_;
}

void Renderer::drawTriangles(DeviceTexture* texture, const Vertex* vertices, int count) {
    if (count < 3)
        return;
    // Drops a part triangle at the end: 7 vertices become 6.
    count -= count % 3;
    if (!vertices_.empty() && texture != batchTexture_)
        flush();
    batchTexture_ = texture;
    int base = int(vertices_.size());
    vertices_.insert(vertices_.end(), vertices, vertices + count);
    for (int i = 0; i < count; ++i)
        indices_.push_back(base + i);
}

void Renderer::flush() {
    if (!vertices_.empty())
        device_.drawTriangles(batchTexture_, vertices_.data(), int(vertices_.size()),
                              indices_.data(), int(indices_.size()));
    // clear() keeps the capacity, so steady frames allocate nothing.
    vertices_.clear();
    indices_.clear();
    batchTexture_ = nullptr;
}

} // namespace engine
