/*
 * Draws one frame of ready-made triangles with plain SDL calls on the renderer borrowed from the
 * engine's device.
 */
#include "engine/backend/sdl/RawGeometry.h"
#include "engine/backend/sdl/SdlRenderDevice.h"

#include <SDL.h>

namespace engine {

void RawGeometry::drawFrame(DeviceTexture* texture, const std::vector<Vertex>& pixelVertices,
                            const std::vector<int>& indices, Color4B clear) {
    SDL_Renderer* renderer = device_.sdlRenderer();
    SDL_SetRenderDrawColor(renderer, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderClear(renderer);
    SDL_Texture* sdlTexture = device_.sdlTextureOf(texture);
    SDL_RenderGeometry(renderer, sdlTexture,
                       reinterpret_cast<const SDL_Vertex*>(pixelVertices.data()),
                       int(pixelVertices.size()), indices.data(), int(indices.size()));
    SDL_RenderPresent(renderer);
}

void RawGeometry::finish() {
    uint32_t pixel = 0;
    SDL_Rect one{0, 0, 1, 1};
    // Reading back makes SDL flush its queued commands first; 4 is the byte length of the
    // one-pixel row.
    SDL_RenderReadPixels(device_.sdlRenderer(), &one, SDL_PIXELFORMAT_RGBA32, &pixel, 4);
}

} // namespace engine
