/*
 * Builds the engine's platform, passing the configuration and error text straight to the SDL
 * implementation.
 */
#include "engine/backend/Platform.h"
#include "engine/backend/sdl/SdlPlatform.h"

namespace engine {

std::unique_ptr<Platform> Platform::create(const PlatformConfig& config, std::string& error) {
    return SdlPlatform::create(config, error);
}

} // namespace engine
