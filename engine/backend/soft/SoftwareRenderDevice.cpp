/*
 * Keeps an SDL surface in memory and lets the inherited SDL drawing code render into it, so the
 * finished picture is read from the surface's own bytes. Ownership is split: the base class takes
 * the renderer and this class the surface, which fixes the order of teardown.
 */
#include "engine/backend/soft/SoftwareRenderDevice.h"

#include <SDL.h>

#include <cstring>

namespace engine {

std::unique_ptr<SoftwareRenderDevice>
SoftwareRenderDevice::create(int widthPixels, int heightPixels, std::string& error) {
    if (widthPixels <= 0 || heightPixels <= 0) {
        error = "surface size must be positive";
        return nullptr;
    }
    // RGBA32 means the bytes R, G, B, A in memory order on either endianness, which lets
    // readPixels copy rows without converting them.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, widthPixels, heightPixels, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        error = std::string("cannot create surface: ") + SDL_GetError();
        return nullptr;
    }
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        error = std::string("cannot create software renderer: ") + SDL_GetError();
        // No device owns the surface yet, so this path has to free it.
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return std::unique_ptr<SoftwareRenderDevice>(new SoftwareRenderDevice(surface, renderer));
}

SoftwareRenderDevice::SoftwareRenderDevice(SDL_Surface* surface, SDL_Renderer* renderer)
    : SdlRenderDevice(renderer), surface_(surface) {
    setPresents(false); // nothing to present: the surface is the picture
    setAvoidRectShortcut(true);
}

// The surface must outlive the renderer drawing into it.
SoftwareRenderDevice::~SoftwareRenderDevice() {
    releaseRenderer();
    SDL_FreeSurface(surface_);
}

bool SoftwareRenderDevice::readPixels(Image& out) {
    // Draws may still be queued in the renderer; without the flush the surface would lack them.
    SDL_RenderFlush(sdlRenderer());
    out.width = surface_->w;
    out.height = surface_->h;
    out.rgba.resize(size_t(out.width) * out.height * 4);
    SDL_LockSurface(surface_);
    // Row by row, because the surface's pitch may exceed width * 4 while `out` is tightly packed.
    for (int y = 0; y < out.height; ++y)
        std::memcpy(&out.rgba[size_t(y) * out.width * 4],
                    static_cast<const uint8_t*>(surface_->pixels) + size_t(y) * surface_->pitch,
                    size_t(out.width) * 4);
    SDL_UnlockSurface(surface_);
    return true;
}

} // namespace engine
