// Drawing what is opaque without blending, and leaving out a clear that a background hides,
// must not change a pixel. Built twice: on the software renderer (engine_render_test) and on
// the GPU renderer of SDL's offscreen video driver (engine_gpu_test).
#include "engine/backend/Platform.h"
#include "engine/backend/soft/SoftwareRenderDevice.h"
#include "engine/render/Renderer.h"
#include "support/EngineState.h"

#include <gtest/gtest.h>

#include <memory>

namespace engine {
namespace {

// Upscaled by 1.5, as a large window upscales the design points.
constexpr int kPixelsW = 600, kPixelsH = 270;
const Size kDesign(400, 180);

// Fully opaque, busy enough that filtering and blending rounding would show.
Image opaquePicture() {
    Image image;
    image.width = 128;
    image.height = 96;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            image.rgba.insert(image.rgba.end(), {uint8_t(x * 37 + y * 11), uint8_t(x * y),
                                                 uint8_t(255 - x * 2), 255});
    return image;
}

Image seeThroughPicture() {
    Image image;
    image.width = image.height = 32;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            image.rgba.insert(image.rgba.end(),
                              {uint8_t(x * 8), 200, uint8_t(y * 8), uint8_t((x + y) * 4)});
    return image;
}

void quad(Renderer& renderer, DeviceTexture* texture, float x0, float y0, float x1, float y1,
          uint8_t alpha = 255) {
    const Vec2 corners[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    const Vec2 uvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    renderer.drawQuad(texture, corners, uvs, Color4B(255, 255, 255, alpha));
}

// Two background tiles overlapping off the pixel grid, a fading copy of the background and
// a see-through sprite over them.
Image drawRunFrame(SdlRenderDevice& device, DeviceTexture* background, DeviceTexture* sprite) {
    Renderer renderer(device);
    device.beginFrame(kDesign, Color4B(0, 0, 0, 255));
    quad(renderer, background, -0.3f, 0, 250.6f, 180);
    quad(renderer, background, 248.6f, 0, 499.5f, 180);
    quad(renderer, background, 300.2f, 100.7f, 360.4f, 150.1f, 128);
    quad(renderer, sprite, 100.25f, 60.5f, 140.25f, 100.5f);
    renderer.flush();
    Image shot;
    EXPECT_TRUE(device.readPixels(shot));
    device.endFrame();
    return shot;
}

// A frame of another colour, so pixels a frame leaves undrawn would show.
void drawMagentaFrame(SdlRenderDevice& device) {
    device.beginFrame(kDesign, Color4B(255, 0, 255, 255));
    Image ignored;
    device.readPixels(ignored);
    device.endFrame();
}

void expectSamePicturesEitherWay(SdlRenderDevice& device, bool clearLeftOut) {
    auto background = device.createTexture(opaquePicture());
    auto sprite = device.createTexture(seeThroughPicture());
    device.setOpaqueUnblended(false);
    const Image blended = drawRunFrame(device, background.get(), sprite.get());
    EXPECT_EQ(device.unblendedRunsLastFrame(), 0);
    EXPECT_FALSE(device.skippedClearLastFrame());

    device.setOpaqueUnblended(true);
    drawMagentaFrame(device);
    const Image unblended = drawRunFrame(device, background.get(), sprite.get());
    EXPECT_EQ(device.unblendedRunsLastFrame(), 1); // the two tiles; the fading copy blends
    EXPECT_EQ(device.skippedClearLastFrame(), clearLeftOut);
    EXPECT_EQ(device.drawCallsLastFrame(), 2); // the device's calls are the batcher's

    ASSERT_EQ(unblended.width, kPixelsW);
    ASSERT_EQ(unblended.height, kPixelsH);
    EXPECT_TRUE(unblended.rgba == blended.rgba) << "the pixels differ";

    // One tile leaves the right of the output to the clear.
    drawMagentaFrame(device);
    Renderer renderer(device);
    device.beginFrame(kDesign, Color4B(0, 0, 0, 255));
    quad(renderer, background.get(), -0.3f, 0, 250.6f, 180);
    renderer.flush();
    Image oneTile;
    ASSERT_TRUE(device.readPixels(oneTile));
    device.endFrame();
    EXPECT_EQ(device.unblendedRunsLastFrame(), 1);
    EXPECT_FALSE(device.skippedClearLastFrame());
    const uint8_t* right = oneTile.pixel(kPixelsW - 1, kPixelsH / 2);
    EXPECT_EQ(right[0] + right[1] + right[2], 0) << "the clear colour right of the tile";
}

#ifdef SKYVANE_GPU_TESTS
class OpaqueDrawingOnTheGpu : public testing::Test {
  protected:
    void TearDown() override { testsupport::resetEngineState(); }
};

TEST_F(OpaqueDrawingOnTheGpu, BackgroundTilesUnblendedAndUnclearedGiveTheSamePixels) {
    PlatformConfig config;
    config.audio = false;
    config.widthPixels = kPixelsW;
    config.heightPixels = kPixelsH;
    std::string error;
    auto platform = Platform::create(config, error);
    if (!platform)
        GTEST_SKIP() << "no GPU renderer: " << error;
    auto* device = dynamic_cast<SdlRenderDevice*>(&currentRenderDevice());
    ASSERT_TRUE(device && device->accelerated());
    // Desktop GL leaves the clear out; GLES (tiled GPUs) keeps it.
    expectSamePicturesEitherWay(*device, device->rendererName() == "opengl");
}
#else
// The software renderer's rectangle copies round their corners: it keeps its clear.
TEST(OpaqueDrawingInSoftware, BackgroundTilesUnblendedGiveTheSamePixels) {
    std::string error;
    auto device = SoftwareRenderDevice::create(kPixelsW, kPixelsH, error);
    ASSERT_TRUE(device) << error;
    expectSamePicturesEitherWay(*device, false);
}
#endif

} // namespace
} // namespace engine
