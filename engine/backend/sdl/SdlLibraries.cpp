#include "engine/backend/sdl/SdlLibraries.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

namespace engine::sdl {

bool ensureImageLibrary() {
    // PNG and JPEG decode through the libraries SDL_image links; a failed IMG_Init only means
    // dynamic loading is not used, so the result is not fatal.
    static const bool done = [] {
        IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
        return true;
    }();
    return done;
}

bool ensureTtfLibrary(std::string& error) {
    static std::string failure = [] {
        return TTF_Init() == 0 ? std::string() : std::string("TTF_Init: ") + TTF_GetError();
    }();
    error = failure;
    return failure.empty();
}

} // namespace engine::sdl
