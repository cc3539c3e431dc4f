/*
 * Keeps the process-wide text rasterizer as a pointer it does not own; while that is null, a
 * fallback refuses each request with an error message.
 */
#include "engine/render/TextLayout.h"

namespace engine {
namespace {

class NoTextRasterizer : public TextRasterizer {
  public:
    bool rasterize(const TextRequest&, TextLayout&, std::string& error) override {
        error = "no text rasterizer is installed";
        return false;
    }
};

TextRasterizer* installed = nullptr;

} // namespace

TextRasterizer& currentTextRasterizer() {
    static NoTextRasterizer none;
    return installed ? *installed : none;
}

void setCurrentTextRasterizer(TextRasterizer* rasterizer) {
    installed = rasterizer;
}

} // namespace engine
