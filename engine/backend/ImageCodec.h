#pragma once
// Picture files in and out (PNG, JPEG through SDL_image).
#include "engine/core/Image.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// false (and `error`) when the bytes are not a picture it can decode.
bool decodeImage(const std::vector<uint8_t>& bytes, Image& out, std::string& error);
bool loadImageFile(const std::string& path, Image& out, std::string& error);
bool savePng(const std::string& path, const Image& image);

} // namespace engine
