// An Arabic label with a number in it, as the game builds it for "ar" (the system-font path):
// the words run right to left, the number keeps its digits left to right, and the picture the
// software renderer draws stays the one checked by eye and stored as a fixture.
//
// To record the fixture again after an intended change, run with SKYVANE_WRITE_FIXTURES=1 and
// look at the picture before committing it.
#include <cstddef> // engine/core/Image.h uses size_t without including it

#include "engine/backend/ImageCodec.h"
#include "engine/backend/TextRasterizer.h"
#include "engine/backend/soft/SoftwareRenderDevice.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Label.h"
#include "engine/system/FileUtils.h"
#include "support/EngineState.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>

namespace engine {
namespace {

constexpr const char* kFont = "fonts/A_Nefel_Botan.ttf";
constexpr float kSize = 48;
// "Collect 250 gems": first word on the right, "250" read left to right, last word on the left.
const std::string kFirst = "اجمع", kNumber = "250", kLast = "جوهرة";
const std::string kText = kFirst + " " + kNumber + " " + kLast;
constexpr int kW = 480, kH = 160;

class ArabicLabel : public testing::Test {
  protected:
    void SetUp() override {
        testsupport::resetEngineState();
        FileUtils::getInstance().setSearchPaths({std::string(SKYVANE_ASSET_DIR) + "/"});
    }
    void TearDown() override { testsupport::resetEngineState(); }

    static Image raster(const std::string& text) {
        TextRequest request;
        request.text = text;
        request.font = kFont;
        request.systemFont = true;
        request.fontSize = kSize;
        TextLayout layout;
        std::string error;
        EXPECT_TRUE(rasterizeText(request, layout, error)) << error;
        return layout.image;
    }
};

// Columns of `image` that hold ink.
std::pair<int, int> inkColumns(const Image& image) {
    int first = image.width, last = -1;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (image.pixel(x, y)[3] > 0)
                first = std::min(first, x), last = std::max(last, x);
    return {first, last};
}

// Where the inked columns of `piece` sit in `whole` (same line height), and how far the best
// place is from an exact match, as a share of the piece's ink.
std::pair<int, double> locate(const Image& whole, const Image& piece) {
    auto [first, last] = inkColumns(piece);
    const int width = last - first + 1;
    double ink = 0;
    for (int y = 0; y < piece.height; ++y)
        for (int x = first; x <= last; ++x)
            ink += piece.pixel(x, y)[3];
    int bestX = -1;
    double best = std::numeric_limits<double>::max();
    for (int at = 0; at + width <= whole.width; ++at) {
        double difference = 0;
        for (int y = 0; y < piece.height && y < whole.height && difference < best; ++y)
            for (int x = 0; x < width; ++x)
                difference +=
                    std::abs(int(whole.pixel(at + x, y)[3]) - int(piece.pixel(first + x, y)[3]));
        if (difference < best)
            best = difference, bestX = at;
    }
    return {bestX, ink > 0 ? best / ink : 1};
}

TEST_F(ArabicLabel, WordsRunRightToLeftAndTheNumberKeepsItsDigitOrder) {
    const Image whole = raster(kText);
    ASSERT_FALSE(whole.empty());
    // Each run is drawn on its own, so the whole line holds each piece exactly as drawn alone;
    // "052" or a word in the wrong place would match nowhere or in the wrong order.
    auto [firstX, firstMiss] = locate(whole, raster(kFirst));
    auto [numberX, numberMiss] = locate(whole, raster(kNumber));
    auto [lastX, lastMiss] = locate(whole, raster(kLast));
    EXPECT_LT(firstMiss, 0.05);
    EXPECT_LT(numberMiss, 0.05);
    EXPECT_LT(lastMiss, 0.05);
    EXPECT_LT(lastX, numberX);
    EXPECT_LT(numberX, firstX);
    EXPECT_GT(locate(whole, raster("052")).second, 0.2) << "the digits are drawn reversed";
}

// The label drawn by the software renderer, white on dark blue, filling a 480 x 160 frame.
Image screenshot() {
    std::string error;
    auto device = SoftwareRenderDevice::create(kW, kH, error);
    EXPECT_TRUE(device) << error;
    if (!device)
        return {};
    setCurrentRenderDevice(device.get());
    Image shot;
    {
        // In a box as the screens build their labels, centred both ways.
        auto label = Label::createWithSystemFont(kText, kFont, kSize, Size(kW, kH),
                                                 TextHAlignment::CENTER, TextVAlignment::CENTER);
        label->setPosition(kW / 2.f, kH / 2.f);
        Renderer renderer(*device);
        device->beginFrame(Size(kW, kH), Color4B(20, 30, 90, 255));
        label->visit(renderer, AffineTransform::identity());
        renderer.flush();
        EXPECT_TRUE(device->readPixels(shot));
        device->endFrame();
    }
    setCurrentRenderDevice(nullptr);
    return shot;
}

TEST_F(ArabicLabel, RendersAsTheStoredPicture) {
    const Image shot = screenshot();
    ASSERT_EQ(shot.width, kW);
    ASSERT_EQ(shot.height, kH);
    const std::string fixture =
        std::string(SKYVANE_FIXTURE_DIR) + "/text/arabic_label_with_number.png";
    if (std::getenv("SKYVANE_WRITE_FIXTURES")) {
        std::filesystem::create_directories(std::filesystem::path(fixture).parent_path());
        ASSERT_TRUE(savePng(fixture, shot));
        GTEST_SKIP() << "wrote " << fixture;
    }
    Image stored;
    std::string error;
    ASSERT_TRUE(loadImageFile(fixture, stored, error)) << error;
    ASSERT_EQ(stored.width, shot.width);
    ASSERT_EQ(stored.height, shot.height);
    // Anti-aliased edges may move by a shade between library builds; glyphs that change shape,
    // move or vanish change many pixels a lot.
    long total = 0;
    int far = 0;
    for (size_t i = 0; i < shot.rgba.size(); ++i) {
        const int d = std::abs(int(shot.rgba[i]) - int(stored.rgba[i]));
        total += d;
        if (d > 64)
            ++far;
    }
    const std::string actual =
        (std::filesystem::path(testing::TempDir()) / "arabic_label_with_number.png").string();
    const double mean = double(total) / double(shot.rgba.size());
    const bool same = mean < 1.0 && far < int(shot.rgba.size() / 400);
    if (!same)
        savePng(actual, shot);
    EXPECT_TRUE(same) << "mean difference " << mean << ", " << far
                      << " channels far off; drawn: " << actual;
}

} // namespace
} // namespace engine
