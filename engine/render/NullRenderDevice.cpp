/*
 * Does the bookkeeping of a drawing backend without drawing: textures carry only a size, and draws
 * only add to counters. beginFrame zeroes the running counts and endFrame copies the call count
 * aside, so the last frame's total stays readable while the next one is counted.
 */
#include "engine/render/NullRenderDevice.h"

namespace engine {
namespace {

class NullTexture : public DeviceTexture {
  public:
    NullTexture(int w, int h) : width_(w), height_(h) {}
    int width() const override { return width_; }
    int height() const override { return height_; }

  private:
    int width_, height_;
};

} // namespace

std::shared_ptr<DeviceTexture> NullRenderDevice::createTexture(const Image& image) {
    return std::make_shared<NullTexture>(image.width, image.height);
}

void NullRenderDevice::beginFrame(const Size&, const Color4B&) {
    calls_ = 0;
    indices_ = 0;
}

void NullRenderDevice::drawTriangles(DeviceTexture*, const Vertex*, int vertexCount, const int*,
                                     int indexCount) {
    // An empty draw does not count as a call.
    if (vertexCount <= 0 || indexCount <= 0)
        return;
    ++calls_;
    indices_ += indexCount;
}

void NullRenderDevice::endFrame() {
    lastFrameCalls_ = calls_;
}

} // namespace engine
