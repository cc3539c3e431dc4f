#include <cstddef>

#include "engine/backend/ImageCodec.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace engine {
namespace {

Image pattern() {
    Image image;
    image.width = 5;
    image.height = 3;
    for (int i = 0; i < 15; ++i)
        for (uint8_t v : {uint8_t(i * 17), uint8_t(255 - i * 9), uint8_t(i * 5), uint8_t(i % 2 ? 255 : 64)})
            image.rgba.push_back(v);
    return image;
}

std::vector<uint8_t> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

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

    Image decoded;
    ASSERT_TRUE(decodeImage(fileBytes(path), decoded, error)) << error;
    EXPECT_EQ(decoded.rgba, original.rgba);
}

TEST(ImageCodec, BrokenDataIsRefusedWithAReason) {
    std::string path = tempPath("good.png");
    ASSERT_TRUE(savePng(path, pattern()));
    std::vector<uint8_t> good = fileBytes(path);
    ASSERT_GT(good.size(), 60u);

    std::vector<uint8_t> truncated(good.begin(), good.begin() + long(good.size() / 2));
    std::vector<uint8_t> headerOnly(good.begin(), good.begin() + 8);
    std::vector<uint8_t> flipped = good;
    for (size_t i = 40; i < flipped.size() - 12; ++i) flipped[i] ^= 0x5A; // pixel data and CRCs
    std::vector<uint8_t> noise(300);
    for (size_t i = 0; i < noise.size(); ++i) noise[i] = uint8_t(i * 131 + 7);

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {{"empty", {}}, {"noise", noise}, {"header only", headerOnly},
                 {"truncated", truncated}, {"corrupted body", flipped}};
    for (const Case& c : cases) {
        Image out;
        std::string error;
        EXPECT_FALSE(decodeImage(c.bytes, out, error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
}

TEST(ImageCodec, APictureClaimingMoreThanEightThousandPixelsASideIsRefusedBeforeDecoding) {
    std::string path = tempPath("small.png");
    ASSERT_TRUE(savePng(path, pattern()));
    std::vector<uint8_t> png = fileBytes(path);
    auto bigEndian = [](std::vector<uint8_t>& bytes, size_t at, uint32_t value, int width) {
        for (int i = 0; i < width; ++i) bytes[at + size_t(i)] = uint8_t(value >> (8 * (width - 1 - i)));
    };
    // The PNG's IHDR holds width then height; a JPEG start of frame height then width.
    auto pngClaiming = [&](uint32_t width, uint32_t height) {
        std::vector<uint8_t> bytes = png;
        bigEndian(bytes, 16, width, 4);
        bigEndian(bytes, 20, height, 4);
        return bytes;
    };
    auto jpegClaiming = [&](uint32_t width, uint32_t height) {
        std::vector<uint8_t> bytes = {0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x11, 0x08, 0, 0, 0, 0, 0x03};
        bigEndian(bytes, 7, height, 2);
        bigEndian(bytes, 9, width, 2);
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
        EXPECT_NE(error.find(c.size), std::string::npos) << c.name << ": " << error;
    }
}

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
