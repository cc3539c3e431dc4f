#pragma once
// Draws through an SDL_Renderer: the GPU renderer of a window (or of the offscreen video
// driver), or the software renderer of a surface (soft/). Design points are mapped onto the
// output pixels with the origin moved to the bottom left.
#include "engine/render/BlendRuns.h"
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
    // Textures made and bands of rows uploaded from the end of the frame before the last one
    // to the end of the last one (its update's and its drawing's).
    int uploadsLastFrame() const { return lastFrameUploads_; }
    // Runs of the last frame drawn without blending, and whether its clear was left out.
    int unblendedRunsLastFrame() const { return lastFrameUnblended_; }
    bool skippedClearLastFrame() const { return lastFrameSkippedClear_; }
    // On (the default): what covers only opaque texels with full alpha is drawn without
    // blending, and on the GPU renderer a frame whose first such run hides the whole output
    // is not cleared first. The pixels are the same either way; off is for measuring.
    void setOpaqueUnblended(bool on) { opaqueUnblended_ = on; }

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
    void drawRun(SDL_Texture* texture, DeviceTexture* deviceTexture, const int* indices,
                 int indexCount, bool blend);
    void clearIfPending();
    // Only desktop GL leaves a hidden clear out: pixel centres decide what its triangles fill.
    // The software renderer's rectangle copies round their corners, and tiled GPUs (GLES on
    // phones, WebGL) want the clear, which spares them loading the last frame's tiles.
    bool mayLeaveClearOut() const { return desktopGl_ && !avoidRectShortcut_; }
    SDL_Renderer* renderer_;
    // Textures outlive the device when a cache keeps them; they check this before freeing.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    std::vector<Vertex> scratch_; // converted vertices, kept between calls
    std::vector<int> pendingIndices_;
    std::vector<BlendRun> runs_;
    float scaleX_ = 1, scaleY_ = 1, outputWidth_ = 0, outputHeight_ = 0;
    int calls_ = 0, lastFrameCalls_ = 0;
    int unblended_ = 0, lastFrameUnblended_ = 0;
    int uploads_ = 0, lastFrameUploads_ = 0;
    Color4B clearColour_;
    bool clearPending_ = false, skippedClear_ = false, lastFrameSkippedClear_ = false;
    bool opaqueUnblended_ = true;
    bool desktopGl_ = false;
    bool presents_ = true;
    bool avoidRectShortcut_ = false;
    bool reportedForeignTexture_ = false;
    void (*finishFrame_)() = nullptr; // waits for the driver to draw each presented frame
};

} // namespace engine
