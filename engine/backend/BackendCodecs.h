#pragma once
// Makes the backend's picture codec (libpng, SDL_image) and text rasterizer (SDL_ttf) the
// ones the scene uses. Every program that links `engine` calls it before main.
namespace engine {

void installBackendCodecs();

} // namespace engine
