#pragma once
// Picture files in and out (PNG through libpng, other formats such as JPEG through SDL_image).
#include "engine/core/Image.h"
#include "engine/core/PictureHeader.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Reads the kind and size from the first bytes; false (and `error`) when they are no PNG or
// JPEG header or claim a size beyond what is ever read.
bool checkPictureHeader(const uint8_t* bytes, size_t size, PictureHeader& header,
                        std::string& error);
// false (and `error`) when the bytes are not a picture it can decode.
bool decodeImage(const std::vector<uint8_t>& bytes, Image& out, std::string& error);
bool loadImageFile(const std::string& path, Image& out, std::string& error);
// The picture's size without decoding its pixels (PNG: from the header alone).
bool readImageFileSize(const std::string& path, int& width, int& height, std::string& error);
bool savePng(const std::string& path, const Image& image);

} // namespace engine
