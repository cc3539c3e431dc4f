#include "engine/scene/PictureLoader.h"

#include "engine/render/RenderDevice.h"
#include "engine/scene/Texture.h"
#include "engine/system/FileUtils.h"

namespace engine {
namespace {

// Small enough that a slice ends close to its deadline (a 2048-pixel row takes ~20 µs).
constexpr long kRowsPerSlice = 16;

} // namespace

bool PictureLoader::open() {
    opened_ = true;
    std::string error;
    if (!currentRenderDevice().drawsAnything()) {
        sizeOnly_ = true; // nothing is drawn: the header is all there is to read
        failed_ = !currentPictureCodec().readFileSize(path_, width_, height_, error);
        return !failed_;
    }
    auto bytes = FileUtils::getInstance().getDataFromFile(path_);
    if (bytes)
        decoder_ = currentPictureCodec().openRows(std::move(*bytes), error);
    failed_ = !decoder_; // other formats load when asked
    if (failed_)
        return false;
    width_ = decoder_->width();
    height_ = decoder_->height();
    // An interlaced picture comes back to its rows: it goes up whole once decoded.
    if (decoder_->rowsLeft() == height_) {
        rowsDevice_ = &currentRenderDevice();
        rowsTexture_ = currentRenderDevice().createTextureForRows(width_, height_);
    }
    return true;
}

// Uploading each band as it comes spreads the upload over the slices: a 16 MB atlas sent
// whole took 10-15 ms of one frame on a software GL.
void PictureLoader::uploadDecodedRows() {
    if (!rowsTexture_ || failed_)
        return;
    const int decoded = height_ - int(decoder_->rowsLeft());
    if (decoded <= uploadedRows_)
        return;
    const uint8_t* rows = image_.rgba.data() + size_t(uploadedRows_) * size_t(width_) * 4;
    if (&currentRenderDevice() != rowsDevice_ ||
        !currentRenderDevice().uploadRows(*rowsTexture_, uploadedRows_, decoded - uploadedRows_,
                                          rows))
        rowsTexture_.reset(); // the picture goes up whole at the end instead
    uploadedRows_ = decoded;
}

bool PictureLoader::decodeUntil(Clock::time_point deadline) {
    if (!opened_ && !open())
        return true;
    if (failed_ || sizeOnly_)
        return true;
    std::string error;
    // At least one slice a call, so that loading ahead always gets somewhere.
    do {
        if (!decoder_->decodeRows(kRowsPerSlice, image_, error))
            failed_ = true;
        uploadDecodedRows();
    } while (!failed_ && !decoder_->finished() && Clock::now() < deadline);
    return failed_ || decoder_->finished();
}

RefPtr<Texture2D> PictureLoader::finish() {
    decodeUntil(Clock::time_point::max());
    if (failed_)
        return nullptr;
    if (sizeOnly_)
        return Texture2D::createWithSize(width_, height_, name_, path_);
    RefPtr<Texture2D> texture =
        rowsTexture_ && &currentRenderDevice() == rowsDevice_
            ? Texture2D::createWithDeviceTexture(std::move(rowsTexture_), name_)
            : Texture2D::createWithImage(image_, name_);
    image_ = Image(); // the device holds the pixels now
    return texture;
}

} // namespace engine
