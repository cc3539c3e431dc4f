#pragma once
// A device that draws nothing: textures only know their size, so layout and logic run
// without any display. It still counts draw calls, which batching tests rely on.
#include "engine/render/RenderDevice.h"

namespace engine {

class NullRenderDevice : public RenderDevice {
  public:
    std::shared_ptr<DeviceTexture> createTexture(const Image& image) override;
    void beginFrame(const Size& designVisibleSize, const Color4B& clearColor) override;
    void drawTriangles(DeviceTexture* texture, const Vertex* vertices, int vertexCount,
                       const int* indices, int indexCount) override;
    void endFrame() override;
    bool readPixels(Image&) override { return false; }
    Size outputPixelSize() const override { return outputSize_; }
    bool drawsAnything() const override { return false; }
    int drawCallsLastFrame() const override { return lastFrameCalls_; }

    // Calls and indices seen since the current frame began (tests look at batching).
    int drawCallsThisFrame() const { return calls_; }
    int indicesThisFrame() const { return indices_; }
    void setOutputPixelSize(Size size) { outputSize_ = size; }

  private:
    Size outputSize_{1366, 768};
    int calls_ = 0, indices_ = 0, lastFrameCalls_ = 0;
};

} // namespace engine
