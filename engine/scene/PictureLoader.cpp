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
    if (!openDecoder())
        return false;
    width_ = decoder_->width();
    height_ = decoder_->height();
    // An interlaced picture comes back to its rows: it goes up whole once decoded.
    if (decoder_->decodesIntoBands()) {
        rowsDevice_ = &currentRenderDevice();
        rowsTexture_ = currentRenderDevice().createTextureForRows(width_, height_);
    }
    return true;
}

bool PictureLoader::openDecoder() {
    std::string error;
    auto bytes = FileUtils::getInstance().getDataFromFile(path_);
    decoder_ = bytes ? currentPictureCodec().openRows(std::move(*bytes), error) : nullptr;
    failed_ = !decoder_; // other formats load when asked
    return !failed_;
}

size_t PictureLoader::pixelBytesHeld() const {
    return image_.rgba.capacity() + band_.capacity();
}

// Each band goes up as it is decoded, through one band's buffer: the whole picture is never
// held beside the device's copy (12-16 MB an atlas), and the upload is spread over the slices
// (a 16 MB atlas sent whole took 10-15 ms of one frame on a software GL).
void PictureLoader::decodeBand() {
    std::string error;
    band_.resize(size_t(kRowsPerSlice) * size_t(width_) * 4);
    const long rows = decoder_->decodeRowsInto(kRowsPerSlice, band_.data(), error);
    if (rows < 0) {
        failed_ = true;
        return;
    }
    if (rows == 0 ||
        (&currentRenderDevice() == rowsDevice_ &&
         currentRenderDevice().uploadRows(*rowsTexture_, uploadedRows_, int(rows), band_.data()))) {
        uploadedRows_ += int(rows);
        return;
    }
    decodeAgainWhole(); // the device refused the band, or is another one now
}

void PictureLoader::decodeAgainWhole() {
    rowsTexture_.reset();
    band_ = std::vector<uint8_t>();
    uploadedRows_ = 0;
    openDecoder();
}

bool PictureLoader::decodeUntil(Clock::time_point deadline) {
    if (!opened_ && !open())
        return true;
    if (failed_ || sizeOnly_)
        return true;
    std::string error;
    // At least one slice a call, so that loading ahead always gets somewhere.
    do {
        if (rowsTexture_)
            decodeBand();
        else if (!decoder_->decodeRows(kRowsPerSlice, image_, error))
            failed_ = true;
    } while (!failed_ && !decoder_->finished() && Clock::now() < deadline);
    return failed_ || decoder_->finished();
}

RefPtr<Texture2D> PictureLoader::finish() {
    decodeUntil(Clock::time_point::max());
    if (rowsTexture_ && &currentRenderDevice() != rowsDevice_ && !failed_) {
        decodeAgainWhole(); // its bands went to a device no longer drawing
        decodeUntil(Clock::time_point::max());
    }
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
