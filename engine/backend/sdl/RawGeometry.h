#pragma once
// The measuring baseline: a frame drawn with SDL calls alone (clear, one SDL_RenderGeometry,
// present), on the renderer of an engine device, with vertices already in output pixels.
// Benchmarks compare the engine's own drawing against it.
#include "engine/render/RenderDevice.h"

#include <vector>

namespace engine {

class SdlRenderDevice;

class RawGeometry {
  public:
    explicit RawGeometry(SdlRenderDevice& device) : device_(device) {}
    // `pixelVertices` use the Vertex layout with x, y in output pixels, y down.
    void drawFrame(DeviceTexture* texture, const std::vector<Vertex>& pixelVertices,
                   const std::vector<int>& indices, Color4B clear);
    // Waits until the renderer has finished everything queued (reads back one pixel), so a
    // frame's time includes the drawing itself.
    void finish();

  private:
    SdlRenderDevice& device_;
};

} // namespace engine
