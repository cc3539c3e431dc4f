/*
 * Keeps the process-wide picture codec as a plain pointer. With none set, a fallback answers and
 * fails each read with a message, so callers need no null check. Installing takes no ownership:
 * the codec must outlive its use, or be replaced first.
 */
#include "engine/render/PictureCodec.h"

namespace engine {
namespace {

constexpr const char* kNoCodec = "no picture codec is installed";

class NoPictureCodec : public PictureCodec {
  public:
    bool loadFile(const std::string& path, Image&, std::string& error) override {
        error = path + ": " + kNoCodec;
        return false;
    }
    bool readFileSize(const std::string& path, int&, int&, std::string& error) override {
        error = path + ": " + kNoCodec;
        return false;
    }
    std::unique_ptr<RowDecoder> openRows(std::vector<uint8_t>, std::string& error) override {
        error = kNoCodec;
        return nullptr;
    }
};

PictureCodec* installed = nullptr;

} // namespace

PictureCodec& currentPictureCodec() {
    static NoPictureCodec none;
    return installed ? *installed : none;
}

void setCurrentPictureCodec(PictureCodec* codec) {
    installed = codec;
}

} // namespace engine
