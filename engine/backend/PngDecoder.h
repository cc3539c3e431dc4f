#pragma once
// PNG decoding straight into the caller's RGBA buffer, a few rows at a time if wanted, so a
// large picture can be spread over many frames without a thread. Also reads only the size
// from the header, for a device that draws nothing. Colour handling matches the other
// decoder: palette, grey and tRNS expanded, 16-bit stripped, no gamma applied.
#include "engine/core/Image.h"
#include "engine/render/PictureCodec.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class PngDecoder : public RowDecoder {
  public:
    PngDecoder();
    ~PngDecoder() override;
    PngDecoder(const PngDecoder&) = delete;
    PngDecoder& operator=(const PngDecoder&) = delete;

    // Takes the file's bytes and reads the header; false (and `error`) when it is no PNG.
    bool open(std::vector<uint8_t> bytes, std::string& error);
    int width() const override;
    int height() const override;
    // Decodes up to `rows` more rows into `out` (sized on the first call, its pixels growing
    // by the rows decoded); true while no error has occurred. An interlaced picture passes
    // over its rows up to seven times, and holds all of them from the first call.
    bool decodeRows(long rows, Image& out, std::string& error) override;
    // Not for an interlaced picture, which comes back to its rows.
    bool decodesIntoBands() const override;
    long decodeRowsInto(long rows, uint8_t* band, std::string& error) override;
    long rowsLeft() const override;

    struct State; // reached by libpng's callbacks

  private:
    std::unique_ptr<State> state_;
};

} // namespace engine
