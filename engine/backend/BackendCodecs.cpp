/*
 * Adapts the backend's free functions and PngDecoder to the codec and rasterizer interfaces the
 * scene calls. The adapters hold no state and pass results and error texts straight through;
 * installBackendCodecs() registers one of each as current.
 */
#include "engine/backend/BackendCodecs.h"
#include "engine/backend/ImageCodec.h"
#include "engine/backend/PngDecoder.h"
#include "engine/backend/TextRasterizer.h"

namespace engine {
namespace {

class BackendPictureCodec : public PictureCodec {
  public:
    bool loadFile(const std::string& path, Image& out, std::string& error) override {
        return loadImageFile(path, out, error);
    }
    bool readFileSize(const std::string& path, int& width, int& height,
                      std::string& error) override {
        return readImageFileSize(path, width, height, error);
    }
    // PNGs decode by rows; other formats load whole when asked.
    std::unique_ptr<RowDecoder> openRows(std::vector<uint8_t> bytes, std::string& error) override {
        auto decoder = std::make_unique<PngDecoder>();
        // The decoder takes over the bytes, so it can hand out rows after this call returns. If it
        // cannot open them the caller gets null.
        if (!decoder->open(std::move(bytes), error))
            return nullptr;
        return decoder;
    }
};

class BackendTextRasterizer : public TextRasterizer {
  public:
    bool rasterize(const TextRequest& request, TextLayout& out, std::string& error) override {
        return rasterizeText(request, out, error);
    }
};

} // namespace

void installBackendCodecs() {
    // Registered by address, so they must outlive the call. Function statics are also built on
    // first use, which makes this work during start-up before main, whatever the initialization
    // order of other files.
    static BackendPictureCodec codec;
    static BackendTextRasterizer rasterizer;
    setCurrentPictureCodec(&codec);
    setCurrentTextRasterizer(&rasterizer);
}

} // namespace engine
