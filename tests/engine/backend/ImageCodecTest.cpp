/*
 * Checks the image codec from both ends: pictures saved by savePng or written directly with libpng
 * are read back through the file, memory, row-by-row and band decoders and compared with the
 * expected RGBA bytes. Damaged inputs are made by taking a good PNG and changing bytes at known
 * offsets, then each must be refused with an error text. Those offsets rest on the fixed start of
 * a PNG: 8 bytes of signature, then the 25-byte IHDR chunk, whose width is at 16 and height at 20.
 */
#include <cstddef>

#include "engine/backend/ImageCodec.h"
#include "engine/backend/PngDecoder.h"

#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <fstream>

namespace engine {
namespace {

// Makes 15 pixels that all differ, none of whose sums leave the byte range: the last is 238, 129,
// 70, 64. Alpha alternates between 64 and 255, so premultiplying would show: the first pixel is 0,
// 255, 0, 64, and its green would drop to 64.
Image pattern() {
    Image image;
    image.width = 5;
    image.height = 3;
    for (int i = 0; i < 15; ++i)
        for (uint8_t v :
             {uint8_t(i * 17), uint8_t(255 - i * 9), uint8_t(i * 5), uint8_t(i % 2 ? 255 : 64)})
            image.rgba.push_back(v);
    return image;
}

// A file that cannot be opened gives an empty vector, not an error.
std::vector<uint8_t> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The directory is shared and kept between runs, and files are overwritten, so each test needs
// names of its own.
std::string tempPath(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() / "skyvane_codec_test";
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

TEST(ImageCodec, PngRoundTripKeepsStraightAlphaPixels) {
    Image original = pattern();
    std::string path = tempPath("pattern.png");
    ASSERT_TRUE(savePng(path, original));
    Image loaded;
    std::string error;
    ASSERT_TRUE(loadImageFile(path, loaded, error)) << error;
    EXPECT_EQ(loaded.width, 5);
    EXPECT_EQ(loaded.height, 3);
    EXPECT_EQ(loaded.rgba, original.rgba);

    // The same bytes from memory must give the same pixels as the path did.
    Image decoded;
    ASSERT_TRUE(decodeImage(fileBytes(path), decoded, error)) << error;
    EXPECT_EQ(decoded.rgba, original.rgba);
}

TEST(ImageCodec, BrokenDataIsRefusedWithAReason) {
    std::string path = tempPath("good.png");
    ASSERT_TRUE(savePng(path, pattern()));
    std::vector<uint8_t> good = fileBytes(path);
    // Makes sure the slices below stay inside the file and that the damaged stretch is not empty.
    ASSERT_GT(good.size(), 60u);

    std::vector<uint8_t> truncated(good.begin(), good.begin() + long(good.size() / 2));
    // Just the PNG signature, with no chunk after it.
    std::vector<uint8_t> headerOnly(good.begin(), good.begin() + 8);
    std::vector<uint8_t> flipped = good;
    // Signature and IHDR end at byte 32, and the last 12 bytes are the IEND chunk, so the picture
    // still looks like a PNG at both ends and only the middle is damaged.
    for (size_t i = 40; i < flipped.size() - 12; ++i)
        flipped[i] ^= 0x5A; // pixel data and CRCs
    std::vector<uint8_t> noise(300);
    // A fixed formula keeps the noise the same on every run. It starts with 7, 138, 13, which is
    // no PNG signature.
    for (size_t i = 0; i < noise.size(); ++i)
        noise[i] = uint8_t(i * 131 + 7);

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {{"empty", {}},
                 {"noise", noise},
                 {"header only", headerOnly},
                 {"truncated", truncated},
                 {"corrupted body", flipped}};
    for (const Case& c : cases) {
        Image out;
        // Declared anew for each case, so a text left by an earlier case cannot satisfy the check.
        std::string error;
        EXPECT_FALSE(decodeImage(c.bytes, out, error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
}

TEST(ImageCodec, APictureClaimingMoreThanEightThousandPixelsASideIsRefusedBeforeDecoding) {
    std::string path = tempPath("small.png");
    ASSERT_TRUE(savePng(path, pattern()));
    std::vector<uint8_t> png = fileBytes(path);
    // Writes the highest byte first: 8193 in four bytes becomes 00 00 20 01.
    auto bigEndian = [](std::vector<uint8_t>& bytes, size_t at, uint32_t value, int width) {
        for (int i = 0; i < width; ++i)
            bytes[at + size_t(i)] = uint8_t(value >> (8 * (width - 1 - i)));
    };
    // The PNG's IHDR holds width then height; a JPEG start of frame height then width.
    auto pngClaiming = [&](uint32_t width, uint32_t height) {
        std::vector<uint8_t> bytes = png;
        // The IHDR checksum is not recomputed, so it no longer fits the new size. The checks below
        // therefore look for the size in the error, to tell this refusal from one over a checksum.
        bigEndian(bytes, 16, width, 4);
        bigEndian(bytes, 20, height, 4);
        return bytes;
    };
    auto jpegClaiming = [&](uint32_t width, uint32_t height) {
        // Start of image, then a baseline frame header: length 17, 8 bits a sample, height at
        // offset 7, width at 9, and three components.
        std::vector<uint8_t> bytes = {0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x11, 0x08, 0, 0, 0, 0, 0x03};
        bigEndian(bytes, 7, height, 2);
        bigEndian(bytes, 9, width, 2);
        // The filler is not real JPEG data; the frame header alone has to be enough for the
        // refusal.
        bytes.resize(400, 0x42);
        return bytes;
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* size;
    } cases[] = {
        {"PNG 65535 x 65535", pngClaiming(65535, 65535), "65535 x 65535"},
        {"PNG 8193 x 16", pngClaiming(8193, 16), "8193 x 16"},
        {"PNG 0 x 5", pngClaiming(0, 5), "0 x 5"},
        {"JPEG 65535 x 65535", jpegClaiming(65535, 65535), "65535 x 65535"},
    };
    for (const Case& c : cases) {
        Image out;
        std::string error;
        EXPECT_FALSE(decodeImage(c.bytes, out, error)) << c.name;
        // The reason must name the claimed size, which shows that it was read from the header and
        // was the cause.
        EXPECT_NE(error.find(c.size), std::string::npos) << c.name << ": " << error;
    }
}

// A PNG written by libpng in any layout: `samples` holds each row's samples as the file
// stores them (16-bit samples as two bytes, high first).
struct PngLayout {
    // Also used as the file name, so it has to be unique and valid as one.
    const char* name;
    int colourType, bitDepth;
    bool interlaced;
    std::vector<png_color> palette;
    // May be shorter than the palette; colours beyond its end are opaque.
    std::vector<uint8_t> transparency; // tRNS of a palette
    // The number of rows becomes the picture's height.
    std::vector<std::vector<uint8_t>> rows;
    std::vector<uint8_t> expected; // RGBA
};

// Every row must hold exactly the bytes that `width` pixels take at this colour type and depth,
// since libpng reads that many from each pointer.
std::string writeLayout(const PngLayout& layout, int width) {
    std::string path = tempPath(std::string(layout.name) + ".png");
    std::FILE* file = std::fopen(path.c_str(), "wb");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(layout.rows.size()), layout.bitDepth,
                 layout.colourType, layout.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!layout.palette.empty())
        png_set_PLTE(png, info, layout.palette.data(), int(layout.palette.size()));
    if (!layout.transparency.empty())
        png_set_tRNS(png, info, layout.transparency.data(), int(layout.transparency.size()),
                     nullptr);
    // Writes the header chunks set so far, so the size, palette and transparency have to be set
    // before it.
    png_write_info(png, info);
    // libpng wants pointers to writable rows, and the layout is const, so it works on a copy. The
    // copy must not change once the pointers are taken.
    std::vector<std::vector<uint8_t>> rows = layout.rows;
    std::vector<png_bytep> pointers;
    for (auto& row : rows)
        pointers.push_back(row.data());
    // Goes through all the passes of an interlaced picture by itself, so the rows are given once
    // in either case.
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Closing flushes the last bytes, which the caller reads back at once.
    std::fclose(file);
    return path;
}

// In the palette case the bytes 0x01 0x20 hold the indices 0, 1, 2 and an unused half byte. Index
// 0 keeps its red of 200 even at alpha 0, as alpha is straight; index 1 gets 128, and index 2,
// past the transparency list, gets 255. In the sixteen-bit case 9, 255 must give 9: rounding to
// the nearest eight-bit value would give 10.
std::vector<PngLayout> layouts() {
    // Three pixels a row, two rows (interlaced: five rows, so every pass has pixels).
    return {
        {"rgb interlaced",
         PNG_COLOR_TYPE_RGB,
         8,
         true,
         {},
         {},
         {{1, 2, 3, 4, 5, 6, 7, 8, 9},
          {10, 11, 12, 13, 14, 15, 16, 17, 18},
          {19, 20, 21, 22, 23, 24, 25, 26, 27},
          {28, 29, 30, 31, 32, 33, 34, 35, 36},
          {37, 38, 39, 40, 41, 42, 43, 44, 45}},
         {1,  2,  3,  255, 4,  5,  6,  255, 7,  8,  9,  255, 10, 11, 12, 255, 13, 14, 15, 255,
          16, 17, 18, 255, 19, 20, 21, 255, 22, 23, 24, 255, 25, 26, 27, 255, 28, 29, 30, 255,
          31, 32, 33, 255, 34, 35, 36, 255, 37, 38, 39, 255, 40, 41, 42, 255, 43, 44, 45, 255}},
        {"palette of four bits with transparency",
         PNG_COLOR_TYPE_PALETTE,
         4,
         false,
         {{200, 0, 0}, {0, 200, 0}, {0, 0, 200}},
         {0, 128},
         {{0x01, 0x20}, {0x21, 0x00}}, // indices 0 1 2 / 2 1 0, two to a byte
         {200, 0, 0,   0,   0, 200, 0, 128, 0,   0, 200, 255,
          0,   0, 200, 255, 0, 200, 0, 128, 200, 0, 0,   0}},
        {"grey",
         PNG_COLOR_TYPE_GRAY,
         8,
         false,
         {},
         {},
         {{0, 100, 255}, {7, 8, 9}},
         {0, 0, 0, 255, 100, 100, 100, 255, 255, 255, 255, 255,
          7, 7, 7, 255, 8,   8,   8,   255, 9,   9,   9,   255}},
        {"grey with alpha",
         PNG_COLOR_TYPE_GRAY_ALPHA,
         8,
         false,
         {},
         {},
         {{10, 20, 30, 40, 50, 60}, {1, 2, 3, 4, 5, 6}},
         {10, 10, 10, 20, 30, 30, 30, 40, 50, 50, 50, 60, 1, 1, 1, 2, 3, 3, 3, 4, 5, 5, 5, 6}},
        {"sixteen-bit rgba keeps the high bytes",
         PNG_COLOR_TYPE_RGB_ALPHA,
         16,
         false,
         {},
         {},
         {{1, 99, 2, 99, 3, 99, 4, 99, 5, 0, 6, 0, 7, 0, 8, 0, 9, 255, 10, 255, 11, 255, 12, 255},
          {13, 1, 14, 1, 15, 1, 16, 1, 17, 1, 18, 1, 19, 1, 20, 1, 21, 1, 22, 1, 23, 1, 24, 1}},
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24}},
    };
}

TEST(ImageCodec, EveryPngLayoutDecodesToStraightRgbaWholeARowAtATimeOrInBands) {
    for (const PngLayout& layout : layouts()) {
        std::string path = writeLayout(layout, 3);
        Image whole;
        std::string error;
        ASSERT_TRUE(loadImageFile(path, whole, error)) << layout.name << ": " << error;
        EXPECT_EQ(whole.width, 3) << layout.name;
        EXPECT_EQ(whole.height, int(layout.rows.size())) << layout.name;
        EXPECT_EQ(whole.rgba, layout.expected) << layout.name;

        PngDecoder decoder;
        ASSERT_TRUE(decoder.open(fileBytes(path), error)) << layout.name;
        Image stepped;
        // The limit of 100 ends the loop if a decoder never reports that it has finished.
        int calls = 0;
        while (!decoder.finished() && calls < 100) {
            ASSERT_TRUE(decoder.decodeRows(1, stepped, error)) << layout.name << ": " << error;
            ++calls;
            if (!layout.interlaced) { // rows not decoded yet take no memory
                // Three pixels of four bytes: 12 bytes after the first call, 24 after the second.
                EXPECT_EQ(stepped.rgba.size(), size_t(calls) * 3 * 4) << layout.name;
            }
        }
        EXPECT_TRUE(decoder.finished()) << layout.name;
        // A lower bound only, because an interlaced picture may need more calls than it has rows.
        EXPECT_GE(calls, int(layout.rows.size())) << layout.name;
        EXPECT_EQ(stepped.rgba, layout.expected) << layout.name;

        // Into bands of two rows, each band's buffer reused: the same rows in order; an
        // interlaced picture, which comes back to its rows, says it cannot.
        PngDecoder banded;
        ASSERT_TRUE(banded.open(fileBytes(path), error)) << layout.name;
        EXPECT_EQ(banded.decodesIntoBands(), !layout.interlaced) << layout.name;
        // Room for two rows of three RGBA pixels, 24 bytes. The decoder is given only a pointer,
        // so the caller has to make the buffer large enough for the rows it asks for.
        std::vector<uint8_t> band(2 * 3 * 4), joined;
        for (int guard = 0; !layout.interlaced && !banded.finished() && guard < 100; ++guard) {
            const long rows = banded.decodeRowsInto(2, band.data(), error);
            ASSERT_GT(rows, 0) << layout.name << ": " << error;
            // Takes only the rows reported as decoded, since a shorter last band would leave older
            // bytes behind it in the buffer.
            joined.insert(joined.end(), band.begin(), band.begin() + rows * 3 * 4);
        }
        // The loop above is skipped for an interlaced picture, so this is the first attempt on it;
        // -1 is the failure value, distinct from a row count.
        if (layout.interlaced)
            EXPECT_EQ(banded.decodeRowsInto(2, band.data(), error), -1) << layout.name;
        else
            EXPECT_EQ(joined, layout.expected) << layout.name;
    }
}

TEST(ImageCodec, SizeComesFromTheHeaderAloneAndABadHeaderIsRefused) {
    std::string path = tempPath("sized.png");
    Image wide = pattern();
    ASSERT_TRUE(savePng(path, wide));
    std::vector<uint8_t> good = fileBytes(path);
    // The pixels may be broken: a device that draws nothing never reads them.
    std::vector<uint8_t> headerAndLittleElse(good.begin(), good.begin() + 40);
    std::vector<uint8_t> badHeader = good;
    // The chunk type is at offsets 12 to 15, so this turns IHDR into IXDR.
    badHeader[13] = 'X'; // "IHDR" no more
    std::vector<uint8_t> zeroWidth = good;
    // The four bytes of the width; the height after them stays 3.
    std::fill(zeroWidth.begin() + 16, zeroWidth.begin() + 20, 0);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool ok;
    } cases[] = {{"whole file", good, true},
                 {"header and a little", headerAndLittleElse, true},
                 {"no IHDR", badHeader, false},
                 {"zero width", zeroWidth, false},
                 {"signature only", std::vector<uint8_t>(good.begin(), good.begin() + 8), false}};
    for (const Case& c : cases) {
        // One file serves all the cases: opening it for writing empties it, so nothing of a longer
        // case remains.
        std::string file = tempPath("case.png");
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(c.bytes.data()), long(c.bytes.size()));
        int w = 0, h = 0;
        std::string error;
        EXPECT_EQ(readImageFileSize(file, w, h, error), c.ok) << c.name;
        if (c.ok) {
            EXPECT_EQ(w, 5) << c.name;
            EXPECT_EQ(h, 3) << c.name;
        } else {
            EXPECT_FALSE(error.empty()) << c.name;
        }
    }
    int w = 0, h = 0;
    std::string error;
    EXPECT_FALSE(readImageFileSize(tempPath("absent.png"), w, h, error));
}

// A load error has to name the file. Saving fails for an image without pixels and for a directory
// that does not exist, as savePng does not create one.
TEST(ImageCodec, MissingFilesAndEmptyImages) {
    Image out;
    std::string error;
    EXPECT_FALSE(loadImageFile(tempPath("absent.png"), out, error));
    EXPECT_NE(error.find("absent.png"), std::string::npos);
    EXPECT_FALSE(savePng(tempPath("empty.png"), Image()));
    EXPECT_FALSE(savePng("/nonexistent-dir/x.png", pattern()));
}

} // namespace
} // namespace engine
