#pragma once
// Batches what nodes draw: consecutive quads and triangles with the same texture go to the
// device in one call.
#include "engine/render/RenderDevice.h"

#include <vector>

namespace engine {

class Renderer {
  public:
    explicit Renderer(RenderDevice& device) : device_(device) {}
    // corners: bottom-left, bottom-right, top-right, top-left in design points.
    void drawQuad(DeviceTexture* texture, const Vec2 corners[4], const Vec2 uvs[4], Color4B color);
    void drawTriangles(DeviceTexture* texture, const Vertex* vertices, int count); // 3 per triangle
    void flush();
    RenderDevice& device() { return device_; }
    int quadsSubmitted() const { return quads_; }
    void resetCounters() { quads_ = 0; }

  private:
    RenderDevice& device_;
    DeviceTexture* batchTexture_ = nullptr;
    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
    int quads_ = 0;
};

} // namespace engine
