#pragma once
// How the scene reads picture files, without knowing the libraries that decode them. The
// backend supplies the codec; until one is installed every read fails with a message.
#include "engine/core/Image.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// Fills a picture a band of rows at a time, so a large one can be spread over many frames.
class RowDecoder {
  public:
    virtual ~RowDecoder() = default;
    virtual int width() const = 0;
    virtual int height() const = 0;
    // Decodes up to `rows` more rows into `out` (sized on the first call); true while no
    // error has occurred.
    virtual bool decodeRows(long rows, Image& out, std::string& error) = 0;
    // Whether decodeRowsInto works: rows come in order, each once, so a picture that goes up
    // band by band is never held whole.
    virtual bool decodesIntoBands() const { return false; }
    // Decodes up to `rows` more rows into `band` (room for that many, the next row first);
    // the rows written, or -1 (and `error`) on an error.
    virtual long decodeRowsInto(long rows, uint8_t* band, std::string& error) {
        (void)rows;
        (void)band;
        error = "this decoder fills a whole picture";
        return -1;
    }
    virtual long rowsLeft() const = 0;
    bool finished() const { return rowsLeft() == 0; }
};

class PictureCodec {
  public:
    virtual ~PictureCodec() = default;
    // false (and `error`, naming the file) when the file is missing or no picture.
    virtual bool loadFile(const std::string& path, Image& out, std::string& error) = 0;
    // The picture's size, from its header alone where the format allows.
    virtual bool readFileSize(const std::string& path, int& width, int& height,
                              std::string& error) = 0;
    // A decoder over the file's bytes; nullptr (and `error`) when they are not a picture
    // this codec decodes by rows (such a picture is loaded whole with loadFile).
    virtual std::unique_ptr<RowDecoder> openRows(std::vector<uint8_t> bytes,
                                                 std::string& error) = 0;
};

// The installed codec, or one that refuses every picture.
PictureCodec& currentPictureCodec();
void setCurrentPictureCodec(PictureCodec* codec); // not owned; nullptr = none

} // namespace engine
