#pragma once
// Draws through an SDL_Renderer: the GPU renderer of a window (or of the offscreen video
// driver), or the software renderer of a surface (soft/). Design points are mapped onto the
// output pixels with the origin moved to the bottom left.
#include "engine/render/RenderDevice.h"

#include <memory>
#include <string>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Window;

namespace engine {

class SdlRenderDevice : public RenderDevice {
  public:
    // The accelerated renderer of `window` (not owned), batching forced on; SDL's software
    // renderer, with one log line, where there is none. Logs the renderer it uses.
    static std::unique_ptr<SdlRenderDevice> createForWindow(SDL_Window* window, bool vsync,
                                                            std::string& error);
    explicit SdlRenderDevice(SDL_Renderer* renderer); // takes ownership
    ~SdlRenderDevice() override;

    std::shared_ptr<DeviceTexture> createTexture(const Image& image) override;
    std::shared_ptr<DeviceTexture> createTextureForRows(int width, int height) override;
    bool uploadRows(DeviceTexture& texture, int firstRow, int rows, const uint8_t* rgba) override;
    void beginFrame(const Size& designVisibleSize, const Color4B& clearColor) override;
    void drawTriangles(DeviceTexture* texture, const Vertex* vertices, int vertexCount,
                       const int* indices, int indexCount) override;
    void endFrame() override;
    // Reads what has been drawn so far; on the GPU renderer call it before endFrame.
    bool readPixels(Image& out) override;
    Size outputPixelSize() const override;
    int drawCallsLastFrame() const override { return lastFrameCalls_; }
    int drawCallsThisFrame() const { return calls_; }

    SDL_Renderer* sdlRenderer() const { return renderer_; }
    // The SDL texture behind a texture made by this device, else nullptr.
    SDL_Texture* sdlTextureOf(DeviceTexture* texture) const;
    std::string rendererName() const;
    // False on SDL's software renderer.
    bool accelerated() const;
    bool presentsWithVsync() const;

  protected:
    void setPresents(bool presents) { presents_ = presents; }
    void setAvoidRectShortcut(bool on) { avoidRectShortcut_ = on; }
    // Frees the renderer (and with it every texture) before a subclass frees its target.
    void releaseRenderer();

  private:
    void drawSoftwareQuads(SDL_Texture* texture, int textureWidth, int textureHeight,
                           const int* indices, int indexCount);
    SDL_Renderer* renderer_;
    // Textures outlive the device when a cache keeps them; they check this before freeing.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    std::vector<Vertex> scratch_; // converted vertices, kept between calls
    std::vector<int> pendingIndices_;
    float scaleX_ = 1, scaleY_ = 1, outputHeight_ = 0;
    int calls_ = 0, lastFrameCalls_ = 0;
    bool presents_ = true;
    bool avoidRectShortcut_ = false;
    bool reportedForeignTexture_ = false;
};

} // namespace engine
