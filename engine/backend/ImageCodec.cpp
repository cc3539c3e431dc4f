/*
 * Turns picture files into tightly packed RGBA images and back. Each decode goes through
 * decodeBytes(), which checks the header's kind and size first, then sends PNGs to PngDecoder and
 * JPEGs through SDL_image and surfaceToImage(). Failures return false with a reason in error, to
 * which the functions that take a path add the file name; savePng() gives only false.
 */
#include "engine/backend/ImageCodec.h"
#include "engine/backend/PngDecoder.h"
#include "engine/backend/sdl/SdlLibraries.h"
#include <cstddef> // engine/core/Image.h uses size_t before including it

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace engine {
namespace {

// The largest picture the game ships is 2048 on a side. The size is checked in the header
// before decoding: a few bytes can claim a picture of gigabytes, and the decoder would try.
constexpr uint32_t kMaxPictureSide = 8192;
// Enough for a PNG's header; a JPEG's size may lie further in, past its other segments.
constexpr size_t kHeaderBytes = 64;

// Takes ownership of decoded and frees it on success and failure alike, so callers must not touch
// it afterwards.
bool surfaceToImage(SDL_Surface* decoded, Image& out, std::string& error) {
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(decoded);
    if (!rgba) {
        error = std::string("cannot convert to RGBA: ") + SDL_GetError();
        return false;
    }
    out.width = rgba->w;
    out.height = rgba->h;
    // The cast comes first so that the product is computed in size_t, not int.
    out.rgba.resize(size_t(rgba->w) * rgba->h * 4);
    SDL_LockSurface(rgba);
    const auto* src = static_cast<const uint8_t*>(rgba->pixels);
    // Copied row by row because a surface may pad its rows: pitch is the distance between row
    // starts and can exceed width * 4, while Image has no gaps.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(&out.rgba[size_t(y) * rgba->w * 4], src + size_t(y) * rgba->pitch,
                    size_t(rgba->w) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return true;
}

bool decodePng(std::vector<uint8_t> bytes, Image& out, std::string& error) {
    PngDecoder decoder;
    if (!decoder.open(std::move(bytes), error))
        return false;
    // Asking for all the rows left decodes the whole picture in one call.
    return decoder.decodeRows(decoder.rowsLeft(), out, error);
}

bool decodeOther(const std::vector<uint8_t>& bytes, PictureKind kind, Image& out,
                 std::string& error) {
    sdl::ensureImageLibrary();
    // SDL reads from this memory without copying it, so bytes must stay alive until the load below
    // is done.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    SDL_Surface* decoded =
        rw ? IMG_LoadTyped_RW(rw, 1, kind == PictureKind::Png ? "PNG" : "JPG") : nullptr;
    if (!decoded) {
        error = std::string("not a picture: ") + IMG_GetError();
        return false;
    }
    if (decoded->w <= 0 || decoded->h <= 0) {
        SDL_FreeSurface(decoded);
        error = "picture has no pixels";
        return false;
    }
    return surfaceToImage(decoded, out, error);
}

// PNGs, every picture the game ships, decode straight into the final buffer.
bool decodeBytes(std::vector<uint8_t>&& bytes, Image& out, std::string& error) {
    PictureHeader header;
    // Must come before either decoder, since they allocate by the size the header claims.
    if (!checkPictureHeader(bytes.data(), bytes.size(), header, error))
        return false;
    if (header.kind == PictureKind::Png)
        return decodePng(std::move(bytes), out, error);
    return decodeOther(bytes, header.kind, out, error);
}

// A limit of 0 reads the whole file, any other at most that many bytes. An empty result may mean
// an empty file, so opened tells whether the file could be opened.
std::vector<uint8_t> readFile(const std::string& path, size_t limit, bool& opened) {
    std::ifstream in(path, std::ios::binary);
    opened = bool(in);
    if (!opened)
        return {};
    if (limit == 0)
        return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    std::vector<uint8_t> bytes(limit);
    in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(limit));
    // Cut to what was read: a 20-byte file with a limit of 64 yields 20 bytes, not 44 zeros after
    // them.
    bytes.resize(size_t(in.gcount()));
    return bytes;
}

} // namespace

bool checkPictureHeader(const uint8_t* bytes, size_t size, PictureHeader& header,
                        std::string& error) {
    if (size == 0) {
        error = "no data";
        return false;
    }
    header = readPictureHeader(bytes, size);
    if (header.kind == PictureKind::Unknown) {
        error = "not a PNG or JPEG picture";
        return false;
    }
    // The limit itself is allowed: 8192 on a side passes, 8193 is refused. The bound also lets
    // callers cast both sides to int without loss.
    if (header.width == 0 || header.height == 0 || header.width > kMaxPictureSide ||
        header.height > kMaxPictureSide) {
        error = "the picture claims " + std::to_string(header.width) + " x " +
                std::to_string(header.height) + " pixels; at most " +
                std::to_string(kMaxPictureSide) + " on a side are read";
        return false;
    }
    return true;
}

bool decodeImage(const std::vector<uint8_t>& bytes, Image& out, std::string& error) {
    // Copied because decodeBytes() may move its input into the PNG decoder, and the caller's bytes
    // are const.
    return decodeBytes(std::vector<uint8_t>(bytes), out, error);
}

bool loadImageFile(const std::string& path, Image& out, std::string& error) {
    bool opened = false;
    std::vector<uint8_t> bytes = readFile(path, 0, opened);
    if (!opened) {
        error = "cannot open " + path;
        return false;
    }
    if (!decodeBytes(std::move(bytes), out, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

bool readImageFileSize(const std::string& path, int& width, int& height, std::string& error) {
    bool opened = false;
    std::vector<uint8_t> start = readFile(path, kHeaderBytes, opened);
    if (!opened) {
        error = "cannot open " + path;
        return false;
    }
    PictureHeader header = readPictureHeader(start.data(), start.size());
    if (header.kind == PictureKind::Png) {
        // The kind is already known to be PNG; this call adds the zero and maximum size checks, so
        // a size is refused here just as it would be when decoding.
        if (!checkPictureHeader(start.data(), start.size(), header, error)) {
            error = path + ": " + error;
            return false;
        }
        width = int(header.width);
        height = int(header.height);
        return true;
    }
    // Unrecognized files also come this way, and the full load then supplies the error text.
    Image image; // another format: only the whole decode knows its size
    if (!loadImageFile(path, image, error))
        return false;
    width = image.width;
    height = image.height;
    return true;
}

bool savePng(const std::string& path, const Image& image) {
    // SDL will read width * height * 4 bytes from the buffer, so a shorter one must be turned away
    // first.
    if (image.empty() || image.rgba.size() < size_t(image.width) * image.height * 4)
        return false;
    sdl::ensureImageLibrary();
    // The surface borrows the image's pixels and is only read from, hence the const_cast. Freeing
    // it leaves the pixels alone. Rows are packed, so a width of 100 means a pitch of 400 bytes.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint8_t*>(image.rgba.data()), image.width, image.height, 32, image.width * 4,
        SDL_PIXELFORMAT_RGBA32);
    if (!surface)
        return false;
    bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    SDL_FreeSurface(surface);
    return ok;
}

} // namespace engine
