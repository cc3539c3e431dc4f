#include "engine/core/PictureHeader.h"

#include <cstring>

namespace engine {
namespace {

uint32_t bigEndian32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}
uint32_t bigEndian16(const uint8_t* p) {
    return uint32_t(p[0]) << 8 | uint32_t(p[1]);
}

// The size is in the IHDR chunk, which must come first.
PictureHeader readPng(const uint8_t* data, size_t size) {
    if (size < 24 || std::memcmp(data + 12, "IHDR", 4) != 0)
        return {};
    return {PictureKind::Png, bigEndian32(data + 16), bigEndian32(data + 20)};
}

// Walks the marker segments up to the first start-of-frame, which holds the size.
PictureHeader readJpeg(const uint8_t* data, size_t size) {
    size_t at = 2;
    while (at + 4 <= size) {
        if (data[at] != 0xFF)
            return {};
        uint8_t marker = data[at + 1];
        if (marker == 0xFF) { // fill byte
            ++at;
            continue;
        }
        size_t length = bigEndian16(data + at + 2);
        if (length < 2)
            return {};
        bool startOfFrame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (startOfFrame) {
            if (at + 9 > size || length < 7)
                return {};
            return {PictureKind::Jpeg, bigEndian16(data + at + 7), bigEndian16(data + at + 5)};
        }
        if (marker == 0xD9 || marker == 0xDA)
            return {}; // end of image or scan data before any frame
        at += 2 + length;
    }
    return {};
}

} // namespace

PictureHeader readPictureHeader(const uint8_t* data, size_t size) {
    static const uint8_t png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (size >= 8 && std::memcmp(data, png, 8) == 0)
        return readPng(data, size);
    if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF)
        return readJpeg(data, size);
    return {};
}

} // namespace engine
