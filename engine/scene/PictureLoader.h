#pragma once
// One picture loaded ahead of its use, a slice at a time: the file is read, then decoded a
// band of rows per call until a deadline. Where the device takes a texture in bands each band
// goes up as it is decoded; elsewhere the whole picture is uploaded on a later call. No thread
// is involved, so it works wherever the engine runs; every slice is bounded by the deadline.
#include "engine/core/Image.h"
#include "engine/core/Ref.h"
#include "engine/render/PictureCodec.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class DeviceTexture;
class RenderDevice;
class Texture2D;

class PictureLoader {
  public:
    using Clock = std::chrono::steady_clock;
    PictureLoader(std::string name, std::string path)
        : name_(std::move(name)), path_(std::move(path)) {}
    const std::string& name() const { return name_; }
    const std::string& path() const { return path_; }
    // Works until `deadline`; true once the pixels are decoded (or the picture is found
    // broken), so that what is left is the upload.
    bool decodeUntil(Clock::time_point deadline);
    bool decoded() const { return opened_ && (failed_ || sizeOnly_ || decoder_->finished()); }
    // Decodes whatever is left and uploads; nullptr when the picture does not load (the
    // caller's own load then says why).
    [[nodiscard]] RefPtr<Texture2D> finish();
    // The decoded pixels it holds now: one band's where the picture goes up in bands.
    size_t pixelBytesHeld() const;

  private:
    bool open();
    bool openDecoder();
    void decodeBand();
    void decodeAgainWhole();
    std::string name_, path_;
    std::unique_ptr<RowDecoder> decoder_;
    Image image_;               // the whole picture, where it goes up whole
    std::vector<uint8_t> band_; // the band on its way up, where it goes up in bands
    // The texture its bands go into, on the device it was made on; null where they cannot.
    std::shared_ptr<DeviceTexture> rowsTexture_;
    const RenderDevice* rowsDevice_ = nullptr;
    int uploadedRows_ = 0;
    bool opened_ = false, failed_ = false, sizeOnly_ = false;
    int width_ = 0, height_ = 0;
};

} // namespace engine
