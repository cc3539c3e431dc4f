/*
 * Stores and loads RGBA pictures through the simplified libpng interface. Each call starts from a
 * zeroed control structure and on failure reports the path with the message from libpng.
 */
#include "PngFile.hpp"

#include <png.h>

#include <cstring>

namespace assetgen {

bool writePng(const std::string& path, const Image& image, std::string& error) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = png_uint_32(image.width);
    png.height = png_uint_32(image.height);
    png.format = PNG_FORMAT_RGBA;
    // A row stride of 0 tells libpng that the rows lie packed without gaps.
    if (!png_image_write_to_file(&png, path.c_str(), 0, image.rgba.data(), 0, nullptr)) {
        error = path + ": " + png.message;
        return false;
    }
    return true;
}

std::optional<Image> readPng(const std::string& path, std::string& error) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) {
        error = path + ": " + png.message;
        return std::nullopt;
    }
    // Opening the file fills in its size and own format, so RGBA has to be requested after that
    // call and before the pixels are read.
    png.format = PNG_FORMAT_RGBA;
    Image image(int(png.width), int(png.height));
    if (!png_image_finish_read(&png, nullptr, image.rgba.data(), 0, nullptr)) {
        error = path + ": " + png.message;
        png_image_free(&png);
        return std::nullopt;
    }
    return image;
}

} // namespace assetgen
