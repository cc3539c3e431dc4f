#pragma once
// The software renderer drawing into a memory surface: needs no display at all, so headless
// screenshots and pixel tests work anywhere.
#include "engine/backend/sdl/SdlRenderDevice.h"

struct SDL_Surface;

namespace engine {

class SoftwareRenderDevice : public SdlRenderDevice {
  public:
    // nullptr and `error` when the surface or renderer cannot be made.
    static std::unique_ptr<SoftwareRenderDevice> create(int widthPixels, int heightPixels,
                                                        std::string& error);
    ~SoftwareRenderDevice() override;
    bool readPixels(Image& out) override;

  private:
    SoftwareRenderDevice(SDL_Surface* surface, SDL_Renderer* renderer);
    SDL_Surface* surface_;
};

} // namespace engine
