#pragma once
// The kind and size of a picture read from the first bytes of its file, without decoding it,
// so that a reader can refuse a picture before it allocates the pixels the header claims.
#include <cstddef>
#include <cstdint>

namespace engine {

enum class PictureKind { Unknown, Png, Jpeg };

struct PictureHeader {
    PictureKind kind = PictureKind::Unknown;
    uint32_t width = 0;
    uint32_t height = 0;
};

// Unknown kind when the bytes start neither a PNG nor a JPEG file, or when the header that
// gives the size is missing or cut short.
PictureHeader readPictureHeader(const uint8_t* data, size_t size);

} // namespace engine
