#pragma once
// What a drawing backend must provide. Implementations: engine/backend/sdl/ (GPU renderer in
// a window, or the offscreen video driver), engine/backend/soft/ (software renderer into a
// surface, for screenshots), NullRenderDevice here (draws nothing).
#include "engine/core/Geometry.h"
#include "engine/core/Image.h"

#include <memory>

namespace engine {

// A texture living in a device; the engine's Texture2D holds it.
class DeviceTexture {
  public:
    virtual ~DeviceTexture() = default;
    virtual int width() const = 0;
    virtual int height() const = 0;
};

struct Vertex {
    float x, y;         // design points
    uint8_t r, g, b, a; // colour and opacity, multiplied with the texture
    float u, v;         // texture coordinates 0..1 (ignored without a texture)
};

class RenderDevice {
  public:
    virtual ~RenderDevice() = default;
    // Null device: returns an object that only knows the size.
    virtual std::shared_ptr<DeviceTexture> createTexture(const Image& image) = 0;
    // A texture whose pixels follow in bands of rows (uploadRows), for a picture loaded a
    // slice at a time, so that no frame uploads all of it; nullptr where the device has none
    // (the picture then goes up whole through createTexture). Drawn only once it is full.
    virtual std::shared_ptr<DeviceTexture> createTextureForRows(int width, int height) {
        (void)width;
        (void)height;
        return nullptr;
    }
    // Writes `rows` rows of RGBA pixels, from row `firstRow` down, into a texture made by
    // createTextureForRows; false when the device refused them.
    virtual bool uploadRows(DeviceTexture& texture, int firstRow, int rows, const uint8_t* rgba) {
        (void)texture;
        (void)firstRow;
        (void)rows;
        (void)rgba;
        return false;
    }
    // Design size mapped onto the output (height fixed, width following the aspect).
    virtual void beginFrame(const Size& designVisibleSize, const Color4B& clearColor) = 0;
    // Indexed triangles with one texture (nullptr = untextured colour).
    virtual void drawTriangles(DeviceTexture* texture, const Vertex* vertices, int vertexCount,
                               const int* indices, int indexCount) = 0;
    virtual void endFrame() = 0; // presents in a window
    // Reads the last frame (RGBA, top row first); false when the device cannot.
    virtual bool readPixels(Image& out) = 0;
    virtual Size outputPixelSize() const = 0;
    virtual bool drawsAnything() const { return true; }
    // Draw calls issued in the last frame (for benchmarks).
    virtual int drawCallsLastFrame() const { return 0; }
};

// The device textures are created on (set by the platform at start-up; the null device
// until then).
RenderDevice& currentRenderDevice();
void setCurrentRenderDevice(RenderDevice* device); // not owned; nullptr = null device

} // namespace engine
