/*
 * Decodes a PNG held in memory into 8-bit RGBA rows through libpng's row reader. open() takes the
 * bytes, checks the header and sets up the conversions; decodeRows() and decodeRowsInto() then
 * carry on from one shared row counter. libpng reports errors by jumping, so each method that
 * reads through it sets its own jump target and turns the jump into the failed flag and a message.
 * Nothing clears that flag again.
 */
#include "engine/backend/PngDecoder.h"
#include "engine/backend/ImageCodec.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace engine {
struct PngDecoder::State {
    std::vector<uint8_t> bytes;
    size_t readAt = 0;
    png_structp png = nullptr;
    png_infop info = nullptr;
    char message[200] = {};
    int width = 0, height = 0;
    int passes = 1;
    long rowsDone = 0; // over all passes
    bool failed = false;
    bool ended = false;

    // The libpng structs go with the state, also when open() stopped between creating the two of
    // them.
    ~State() {
        if (png)
            png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    }
    // An interlaced picture counts its rows once per pass: 100 rows in 7 passes make 700.
    long rowsTotal() const { return long(passes) * height; }
};

namespace {

void readFromMemory(png_structp png, png_bytep out, png_size_t length) {
    auto* s = static_cast<PngDecoder::State*>(png_get_io_ptr(png));
    // readAt never passes the size, so the subtraction cannot wrap. png_error() does not return,
    // so the copy runs only when enough bytes are left.
    if (s->bytes.size() - s->readAt < length)
        png_error(png, "the file ends early");
    std::memcpy(out, s->bytes.data() + s->readAt, length);
    s->readAt += length;
}

void onError(png_structp png, png_const_charp message) {
    auto* s = static_cast<PngDecoder::State*>(png_get_error_ptr(png));
    std::snprintf(s->message, sizeof s->message, "%s", message ? message : "broken PNG");
    // libpng does not allow an error handler to return; the jump lands at the setjmp of the method
    // now running.
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

} // namespace

PngDecoder::PngDecoder() : state_(std::make_unique<State>()) {}
PngDecoder::~PngDecoder() = default;

int PngDecoder::width() const {
    return state_->width;
}
int PngDecoder::height() const {
    return state_->height;
}
long PngDecoder::rowsLeft() const {
    const State& s = *state_;
    // -1 stands for failed or not opened, which keeps both apart from 0, every row decoded.
    return s.failed || !s.png ? -1 : s.rowsTotal() - s.rowsDone;
}

bool PngDecoder::open(std::vector<uint8_t> bytes, std::string& error) {
    State& s = *state_;
    s.bytes = std::move(bytes);
    PictureHeader header;
    if (!checkPictureHeader(s.bytes.data(), s.bytes.size(), header, error) ||
        header.kind != PictureKind::Png) {
        s.failed = true;
        if (error.empty())
            error = "not a PNG picture";
        return false;
    }
    const int w = int(header.width), h = int(header.height);
    s.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &s, onError, onWarning);
    if (s.png)
        s.info = png_create_info_struct(s.png);
    if (!s.png || !s.info) {
        s.failed = true;
        error = "out of memory";
        return false;
    }
    png_set_read_fn(s.png, &s, readFromMemory);
    if (setjmp(png_jmpbuf(s.png))) {
        s.failed = true;
        error = s.message;
        return false;
    }
    png_read_info(s.png, s.info);
    // Conversions must be requested between png_read_info() and png_read_update_info(); depth and
    // colour are still the file's own values here.
    int depth = png_get_bit_depth(s.png, s.info), colour = png_get_color_type(s.png, s.info);
    if (colour == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(s.png);
    if (colour == PNG_COLOR_TYPE_GRAY && depth < 8)
        png_set_expand_gray_1_2_4_to_8(s.png);
    if (png_get_valid(s.png, s.info, PNG_INFO_tRNS))
        png_set_tRNS_to_alpha(s.png);
    if (depth == 16)
        png_set_strip_16(s.png);
    if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(s.png);
    png_set_filler(s.png, 0xFF, PNG_FILLER_AFTER); // only where there is no alpha
    s.passes = png_set_interlace_handling(s.png);
    png_read_update_info(s.png, s.info);
    // The row arithmetic relies on four bytes a pixel, so a width of 100 must give 400; anything
    // else jumps to the error branch above.
    if (png_get_rowbytes(s.png, s.info) != size_t(w) * 4)
        png_error(s.png, "unexpected row layout");
    s.width = w;
    s.height = h;
    return true;
}

bool PngDecoder::decodeRows(long rows, Image& out, std::string& error) {
    State& s = *state_;
    if (s.failed || !s.png) {
        error = s.message[0] ? s.message : "no picture open";
        return false;
    }
    const size_t rowBytes = size_t(s.width) * 4;
    if (out.width != s.width || out.height != s.height) {
        out.width = s.width;
        out.height = s.height;
        out.rgba.clear();
        out.rgba.reserve(rowBytes * s.height);
    }
    // The buffer grows by the rows of each call: zeroing it whole (and the kernel's first touch
    // of each page) cost a 16 MB atlas 10 ms in its first slice. An interlaced picture comes
    // back to every row, so it needs them all from the first pass.
    const long rowsWanted = s.passes > 1 ? s.height : std::min<long>(s.height, s.rowsDone + rows);
    // Resizing keeps the rows already decoded: with 200 of 1000 done and 64 asked, a picture
    // without interlacing grows to 264 rows.
    if (out.rgba.size() < rowBytes * size_t(rowsWanted))
        out.rgba.resize(rowBytes * size_t(rowsWanted));
    if (setjmp(png_jmpbuf(s.png))) {
        s.failed = true;
        error = s.message;
        return false;
    }
    for (long i = 0; i < rows && s.rowsDone < s.rowsTotal(); ++i, ++s.rowsDone) {
        // The counter runs on over the passes: at height 100, count 250 is row 50 of the third
        // pass. Later passes add to what the row holds, so the caller must pass the same image
        // each time.
        png_bytep row = out.rgba.data() + size_t(s.rowsDone % s.height) * rowBytes;
        png_read_row(s.png, row, nullptr);
    }
    // The end is read once only; a further call finds no rows left and returns true.
    if (s.rowsDone == s.rowsTotal() && !s.ended) {
        png_read_end(s.png, nullptr); // checks the rest of the data
        s.ended = true;
    }
    return true;
}

bool PngDecoder::decodesIntoBands() const {
    return state_->png && state_->passes == 1;
}

long PngDecoder::decodeRowsInto(long rows, uint8_t* band, std::string& error) {
    State& s = *state_;
    if (s.failed || !s.png || s.passes != 1) {
        error = s.message[0] ? s.message : s.png ? "an interlaced picture" : "no picture open";
        return -1;
    }
    const long first = s.rowsDone;
    if (setjmp(png_jmpbuf(s.png))) {
        s.failed = true;
        error = s.message;
        return -1;
    }
    // Rows are placed from the start of the band, not of the picture, so the band needs room for
    // `rows` rows. With 40 left and 64 asked, 40 are written and returned.
    for (; s.rowsDone - first < rows && s.rowsDone < s.rowsTotal(); ++s.rowsDone)
        png_read_row(s.png, band + size_t(s.rowsDone - first) * size_t(s.width) * 4, nullptr);
    if (s.rowsDone == s.rowsTotal() && !s.ended) {
        png_read_end(s.png, nullptr); // checks the rest of the data
        s.ended = true;
    }
    return s.rowsDone - first;
}

} // namespace engine
