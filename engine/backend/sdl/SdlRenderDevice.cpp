#include "engine/backend/sdl/SdlRenderDevice.h"
#include "engine/backend/soft/SoftwareTriangles.h"
#include "engine/system/Services.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

class SdlTexture : public DeviceTexture {
  public:
    SdlTexture(SDL_Texture* texture, int w, int h, std::weak_ptr<int> alive, const void* owner,
               OpaqueTexels texels)
        : texture_(texture), width_(w), height_(h), alive_(std::move(alive)), owner_(owner),
          texels_(std::move(texels)) {}
    ~SdlTexture() override {
        // The renderer frees its textures itself when it goes first.
        if (!alive_.expired())
            SDL_DestroyTexture(texture_);
    }
    int width() const override { return width_; }
    int height() const override { return height_; }
    SDL_Texture* get(const void* device) const {
        return device == owner_ && !alive_.expired() ? texture_ : nullptr;
    }
    const OpaqueTexels& texels() const { return texels_; }
    OpaqueTexels& texels() { return texels_; }

  private:
    SDL_Texture* texture_;
    int width_, height_;
    std::weak_ptr<int> alive_;
    const void* owner_;
    OpaqueTexels texels_;
};

static_assert(sizeof(Vertex) == sizeof(SDL_Vertex), "engine and SDL vertices share a layout");

// SDL's software renderer redraws triangle pairs that form an axis-aligned rectangle as one
// rectangle copy, which can express flips but not a texture turned by 90 or 270 degrees
// (those come out turned by 180). Moving one corner of such a quad by a tiny fraction of a
// pixel keeps it on the exact triangle path. A turned texture shows as an on-screen
// horizontal edge along which u does not change.
void breakTurnedRects(Vertex* v, const int* indices, int indexCount) {
    constexpr float kNudge = 1.f / 64;
    for (int t = 0; t + 2 < indexCount; t += 3) {
        for (int e = 0; e < 3; ++e) {
            Vertex& a = v[indices[t + e]];
            const Vertex& b = v[indices[t + (e + 1) % 3]];
            if (a.y == b.y && a.x != b.x && a.u == b.u) {
                a.y += kNudge;
                break;
            }
        }
    }
}

// A textured quad whose corners and texture coordinates line up with the axes (unrotated, or
// turned by 180 degrees, or mirrored) with one colour: the software renderer copies it as a
// rectangle. Its triangle rasteriser shears large pictures along the diagonal, so quads are
// kept off that path whenever they can be.
struct AxisAlignedQuad {
    SDL_Rect source;
    SDL_FRect destination;
    SDL_RendererFlip flip;
    uint8_t r, g, b, a;
};

bool sameColour(const Vertex& a, const Vertex& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

bool asAxisAlignedQuad(const Vertex* v, const int* idx, int textureWidth, int textureHeight,
                       AxisAlignedQuad& out) {
    // The batcher's order: bottom-left, bottom-right, top-right, then bottom-left, top-right,
    // top-left.
    if (idx[3] != idx[0] || idx[4] != idx[2])
        return false;
    const Vertex* p[4] = {&v[idx[0]], &v[idx[1]], &v[idx[2]], &v[idx[5]]};
    auto same = [](float a, float b) { return std::fabs(a - b) < 1e-3f; };
    if (!same(p[0]->y, p[1]->y) || !same(p[2]->y, p[3]->y) || !same(p[0]->x, p[3]->x) ||
        !same(p[1]->x, p[2]->x))
        return false;
    if (!same(p[0]->u, p[3]->u) || !same(p[1]->u, p[2]->u) || !same(p[0]->v, p[1]->v) ||
        !same(p[2]->v, p[3]->v))
        return false;
    for (int i = 1; i < 4; ++i)
        if (!sameColour(*p[i], *p[0]))
            return false;
    float u0 = std::min(p[0]->u, p[1]->u), u1 = std::max(p[0]->u, p[1]->u);
    float v0 = std::min(p[0]->v, p[3]->v), v1 = std::max(p[0]->v, p[3]->v);
    out.source = {int(std::lround(u0 * float(textureWidth))),
                  int(std::lround(v0 * float(textureHeight))),
                  int(std::lround((u1 - u0) * float(textureWidth))),
                  int(std::lround((v1 - v0) * float(textureHeight)))};
    if (out.source.w <= 0 || out.source.h <= 0)
        return false;
    float x0 = std::min(p[0]->x, p[1]->x), x1 = std::max(p[0]->x, p[1]->x);
    float y0 = std::min(p[0]->y, p[3]->y), y1 = std::max(p[0]->y, p[3]->y);
    out.destination = {x0, y0, x1 - x0, y1 - y0};
    int flip = SDL_FLIP_NONE;
    if ((p[1]->x > p[0]->x) != (p[1]->u > p[0]->u))
        flip |= SDL_FLIP_HORIZONTAL;
    if ((p[3]->y < p[0]->y) != (p[3]->v < p[0]->v))
        flip |= SDL_FLIP_VERTICAL;
    out.flip = SDL_RendererFlip(flip);
    out.r = p[0]->r;
    out.g = p[0]->g;
    out.b = p[0]->b;
    out.a = p[0]->a;
    return true;
}

} // namespace

namespace {

constexpr const char* kSoftwareDriver = "software";
constexpr const char* kDesktopGlDriver = "opengl";
constexpr const char* kOffscreenVideoDriver = "offscreen";
// Video drivers that show a window's own pixels themselves.
constexpr const char* kDriversWithWindowPixels[] = {"x11", kOffscreenVideoDriver, "windows"};

bool videoDriverIs(const char* name) {
    const char* video = SDL_GetCurrentVideoDriver();
    return video && SDL_strcasecmp(video, name) == 0;
}

// The software renderer draws into the window's pixels. Left alone, SDL would show them
// through a GL renderer made for the purpose, loading the whole GL driver (80-100 MB resident
// with llvmpipe) to copy one picture a frame; where the video driver shows them itself, it
// does. A value the user set in the environment still wins.
void showSoftwarePixelsWithoutGl() {
    for (const char* driver : kDriversWithWindowPixels)
        if (videoDriverIs(driver))
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}

// The index of the render driver called `name`, or -1.
int renderDriverIndex(const char* name) {
    for (int i = 0, n = SDL_GetNumRenderDrivers(); i < n; ++i) {
        SDL_RendererInfo info;
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && info.name &&
            SDL_strcasecmp(info.name, name) == 0)
            return i;
    }
    return -1;
}

// The accelerated renderer, or the one SDL_HINT_RENDER_DRIVER names; SDL itself would quietly
// pick another driver when the named one does not exist.
SDL_Renderer* createAccelerated(SDL_Window* window, Uint32 flags, std::string& error) {
    const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    int index = -1;
    if (asked && *asked) {
        index = renderDriverIndex(asked);
        if (index < 0) {
            error = std::string("no render driver named ") + asked;
            return nullptr;
        }
        if (SDL_strcasecmp(asked, kSoftwareDriver) == 0)
            showSoftwarePixelsWithoutGl();
    }
    SDL_Renderer* renderer = SDL_CreateRenderer(window, index, flags | SDL_RENDERER_ACCELERATED);
    if (!renderer)
        error = SDL_GetError();
    return renderer;
}

} // namespace

std::unique_ptr<SdlRenderDevice> SdlRenderDevice::createForWindow(SDL_Window* window, bool vsync,
                                                                  std::string& error) {
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    Uint32 flags = vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    std::string acceleratedError;
    if (SDL_Renderer* renderer = createAccelerated(window, flags, acceleratedError)) {
        auto device = std::make_unique<SdlRenderDevice>(renderer);
        logInfo("render", "renderer: " + device->rendererName());
        // SDL's software renderer asked for by name draws as it does when fallen back to:
        // its triangles read and write past a window's edge.
        if (device->rendererName() == kSoftwareDriver)
            device->setAvoidRectShortcut(true);
        // Nothing shows the frames of SDL's offscreen video driver, so nothing paces a GL
        // driver that draws on threads of its own: llvmpipe queued frames it had not drawn,
        // 70 MB of them on a loaded machine. Each frame is drawn before it is presented, as
        // a display would have it.
        if (videoDriverIs(kOffscreenVideoDriver) && device->rendererName() != kSoftwareDriver)
            device->finishFrame_ = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
        return device;
    }
    // A machine without working GL still gets a picture, drawn by the CPU.
    showSoftwarePixelsWithoutGl();
    SDL_Renderer* renderer = SDL_CreateRenderer(window, renderDriverIndex(kSoftwareDriver), flags);
    if (!renderer) {
        error = "no accelerated renderer (" + acceleratedError +
                ") and no software one: " + SDL_GetError();
        return nullptr;
    }
    logWarn("render",
            "no accelerated renderer (" + acceleratedError + "); renderer: " + kSoftwareDriver);
    auto device = std::make_unique<SdlRenderDevice>(renderer);
    device->setAvoidRectShortcut(true); // the same rasteriser as the offscreen software device
    return device;
}

SdlRenderDevice::SdlRenderDevice(SDL_Renderer* renderer) : renderer_(renderer) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    desktopGl_ = accelerated() && rendererName() == kDesktopGlDriver;
}

SdlRenderDevice::~SdlRenderDevice() {
    releaseRenderer();
}

void SdlRenderDevice::releaseRenderer() {
    alive_.reset();
    if (renderer_)
        SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
}

std::string SdlRenderDevice::rendererName() const {
    SDL_RendererInfo info;
    return SDL_GetRendererInfo(renderer_, &info) == 0 && info.name ? info.name : "";
}

bool SdlRenderDevice::accelerated() const {
    SDL_RendererInfo info;
    return SDL_GetRendererInfo(renderer_, &info) == 0 &&
           (info.flags & SDL_RENDERER_ACCELERATED) != 0;
}

bool SdlRenderDevice::presentsWithVsync() const {
    SDL_RendererInfo info;
    return SDL_GetRendererInfo(renderer_, &info) == 0 &&
           (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
}

std::shared_ptr<DeviceTexture> SdlRenderDevice::createTexture(const Image& image) {
    if (image.empty())
        return nullptr;
    std::shared_ptr<DeviceTexture> texture = createTextureForRows(image.width, image.height);
    if (texture) {
        SDL_UpdateTexture(sdlTextureOf(texture.get()), nullptr, image.rgba.data(), image.width * 4);
        static_cast<SdlTexture&>(*texture).texels().addRows(0, image.height, image.rgba.data());
    }
    return texture;
}

std::shared_ptr<DeviceTexture> SdlRenderDevice::createTextureForRows(int width, int height) {
    if (width <= 0 || height <= 0)
        return nullptr;
    SDL_Texture* texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32,
                                             SDL_TEXTUREACCESS_STATIC, width, height);
    if (!texture) {
        logError("render", std::string("cannot create texture: ") + SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    ++uploads_;
    return std::make_shared<SdlTexture>(texture, width, height, alive_, this,
                                        OpaqueTexels(width, height));
}

bool SdlRenderDevice::uploadRows(DeviceTexture& texture, int firstRow, int rows,
                                 const uint8_t* rgba) {
    SDL_Texture* sdlTexture = sdlTextureOf(&texture);
    if (!sdlTexture || rows <= 0 || firstRow < 0 || firstRow + rows > texture.height())
        return false;
    const SDL_Rect band{0, firstRow, texture.width(), rows};
    if (SDL_UpdateTexture(sdlTexture, &band, rgba, texture.width() * 4) != 0)
        return false;
    static_cast<SdlTexture&>(texture).texels().addRows(firstRow, rows, rgba);
    ++uploads_;
    return true;
}

void SdlRenderDevice::beginFrame(const Size& designVisibleSize, const Color4B& clearColor) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    scaleX_ = designVisibleSize.width > 0 ? float(w) / designVisibleSize.width : 1.f;
    scaleY_ = designVisibleSize.height > 0 ? float(h) / designVisibleSize.height : 1.f;
    outputWidth_ = float(w);
    outputHeight_ = float(h);
    // Made before the first drawing, unless that hides it all.
    clearColour_ = clearColor;
    clearPending_ = true;
    skippedClear_ = false;
    calls_ = 0;
    unblended_ = 0;
}

void SdlRenderDevice::clearIfPending() {
    if (!clearPending_)
        return;
    clearPending_ = false;
    SDL_SetRenderDrawColor(renderer_, clearColour_.r, clearColour_.g, clearColour_.b,
                           clearColour_.a);
    SDL_RenderClear(renderer_);
}

void SdlRenderDevice::drawTriangles(DeviceTexture* texture, const Vertex* vertices, int vertexCount,
                                    const int* indices, int indexCount) {
    if (vertexCount <= 0 || indexCount <= 0)
        return;
    SDL_Texture* sdlTexture = nullptr;
    if (texture) {
        sdlTexture = sdlTextureOf(texture);
        if (!sdlTexture) {
            // Made on another device (the null one before start-up): nothing to draw with.
            if (!reportedForeignTexture_)
                logWarn("render", "texture from another render device skipped");
            reportedForeignTexture_ = true;
            return;
        }
    }
    // Same layout as SDL_Vertex; only the positions change (design points to pixels, y down).
    scratch_.assign(vertices, vertices + vertexCount);
    for (Vertex& v : scratch_) {
        v.x = v.x * scaleX_;
        v.y = outputHeight_ - v.y * scaleY_;
    }
    ++calls_;
    if (!opaqueUnblended_) {
        clearIfPending();
        drawRun(sdlTexture, texture, indices, indexCount, true);
        return;
    }
    const auto* own = dynamic_cast<const SdlTexture*>(texture);
    const SampledTexture sampled{own ? &own->texels() : nullptr, texture ? texture->width() : 0,
                                 texture ? texture->height() : 0, texture != nullptr};
    planBlendRuns(sampled, scratch_.data(), indices, indexCount, runs_);
    if (clearPending_ && mayLeaveClearOut() && !runs_.empty() && !runs_.front().blend &&
        hidesOutput(scratch_.data(), indices, runs_.front(), outputWidth_, outputHeight_)) {
        clearPending_ = false;
        skippedClear_ = true;
    }
    clearIfPending();
    // Drawing may add vertices to the scratch copy; the runs' indices stay valid.
    for (const BlendRun& run : runs_)
        drawRun(sdlTexture, texture, indices + run.firstIndex, run.indexCount, run.blend);
}

void SdlRenderDevice::drawRun(SDL_Texture* texture, DeviceTexture* deviceTexture,
                              const int* indices, int indexCount, bool blend) {
    auto setBlendMode = [&](SDL_BlendMode mode) {
        if (texture)
            SDL_SetTextureBlendMode(texture, mode);
        else
            SDL_SetRenderDrawBlendMode(renderer_, mode);
    };
    if (!blend) {
        ++unblended_;
        setBlendMode(SDL_BLENDMODE_NONE);
    }
    if (avoidRectShortcut_ && texture)
        drawSoftwareQuads(texture, deviceTexture->width(), deviceTexture->height(), indices,
                          indexCount);
    else
        SDL_RenderGeometry(renderer_, texture, reinterpret_cast<const SDL_Vertex*>(scratch_.data()),
                           int(scratch_.size()), indices, indexCount);
    if (!blend)
        setBlendMode(SDL_BLENDMODE_BLEND);
}

void SdlRenderDevice::drawSoftwareQuads(SDL_Texture* texture, int textureWidth, int textureHeight,
                                        const int* indices, int indexCount) {
    // Axis-aligned quads are copied as rectangles; the rest go, in order, through the
    // triangle path, gathered between copies and cut to sizes the rasteriser gets right.
    pendingIndices_.clear();
    auto flushTriangles = [&] {
        if (pendingIndices_.empty())
            return;
        software_triangles::splitLarge(scratch_, pendingIndices_, textureWidth, textureHeight);
        breakTurnedRects(scratch_.data(), pendingIndices_.data(), int(pendingIndices_.size()));
        SDL_RenderGeometry(renderer_, texture, reinterpret_cast<const SDL_Vertex*>(scratch_.data()),
                           int(scratch_.size()), pendingIndices_.data(),
                           int(pendingIndices_.size()));
        pendingIndices_.clear();
    };
    int i = 0;
    for (; i + 6 <= indexCount; i += 6) {
        AxisAlignedQuad quad;
        if (!asAxisAlignedQuad(scratch_.data(), indices + i, textureWidth, textureHeight, quad)) {
            pendingIndices_.insert(pendingIndices_.end(), indices + i, indices + i + 6);
            continue;
        }
        flushTriangles();
        SDL_SetTextureColorMod(texture, quad.r, quad.g, quad.b);
        SDL_SetTextureAlphaMod(texture, quad.a);
        SDL_RenderCopyExF(renderer_, texture, &quad.source, &quad.destination, 0, nullptr,
                          quad.flip);
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
    }
    pendingIndices_.insert(pendingIndices_.end(), indices + i, indices + indexCount);
    flushTriangles();
}

SDL_Texture* SdlRenderDevice::sdlTextureOf(DeviceTexture* texture) const {
    auto* own = dynamic_cast<SdlTexture*>(texture);
    return own ? own->get(this) : nullptr;
}

void SdlRenderDevice::endFrame() {
    clearIfPending();
    lastFrameCalls_ = calls_;
    lastFrameUploads_ = uploads_;
    uploads_ = 0;
    lastFrameUnblended_ = unblended_;
    lastFrameSkippedClear_ = skippedClear_;
    if (finishFrame_) {
        SDL_RenderFlush(renderer_);
        finishFrame_();
    }
    if (presents_)
        SDL_RenderPresent(renderer_);
    else
        SDL_RenderFlush(renderer_);
}

bool SdlRenderDevice::readPixels(Image& out) {
    clearIfPending();
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0)
        return false;
    out.width = w;
    out.height = h;
    out.rgba.assign(size_t(w) * h * 4, 0);
    return SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, out.rgba.data(),
                                w * 4) == 0;
}

Size SdlRenderDevice::outputPixelSize() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return Size(float(w), float(h));
}

} // namespace engine
