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
    return !failed_;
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
    } while (!failed_ && !decoder_->finished() && Clock::now() < deadline);
    return failed_ || decoder_->finished();
}

RefPtr<Texture2D> PictureLoader::finish() {
    decodeUntil(Clock::time_point::max());
    if (failed_)
        return nullptr;
    if (sizeOnly_)
        return Texture2D::createWithSize(width_, height_, name_, path_);
    RefPtr<Texture2D> texture = Texture2D::createWithImage(image_, name_);
    image_ = Image(); // the device holds the pixels now
    return texture;
}

} // namespace engine
