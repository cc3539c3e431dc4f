#include <cstddef>

#include "engine/backend/Platform.h"
#include "engine/backend/soft/SoftwareRenderDevice.h"
#include "engine/director/Director.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/Texture.h"
#include "support/EngineState.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace engine {
namespace {

constexpr int kW = 320, kH = 192;

// 20 x 20: the top half blue, the bottom half green (rows run top to bottom).
Image twoTone() {
    Image image;
    image.width = image.height = 20;
    const uint8_t blue[4] = {0, 0, 255, 255}, green[4] = {0, 255, 0, 255};
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            image.rgba.insert(image.rgba.end(), y < 10 ? blue : green, (y < 10 ? blue : green) + 4);
    return image;
}

Image white() {
    Image image;
    image.width = image.height = 20;
    image.rgba.assign(20 * 20 * 4, 255);
    return image;
}

struct Rgb {
    int r, g, b;
};

// Pixel at design point (x, y): design origin bottom left, pictures top row first.
Rgb at(const Image& image, float x, float y, float scale = 1) {
    const uint8_t* p = image.pixel(int(x * scale), image.height - 1 - int(y * scale));
    return {p[0], p[1], p[2]};
}

void expectColour(const Image& image, float x, float y, Rgb want, const char* what,
                  float scale = 1) {
    Rgb got = at(image, x, y, scale);
    EXPECT_NEAR(got.r, want.r, 4) << what;
    EXPECT_NEAR(got.g, want.g, 4) << what;
    EXPECT_NEAR(got.b, want.b, 4) << what;
}

// A red layer, a plain and a rotated two-tone sprite, and a half-transparent white sprite.
RefPtr<Node> buildScene(RefPtr<Texture2D>& twoToneTexture, RefPtr<Texture2D>& whiteTexture) {
    twoToneTexture = Texture2D::createWithImage(twoTone(), "two-tone");
    whiteTexture = Texture2D::createWithImage(white(), "white");
    auto root = Node::create();
    auto layer = LayerColor::create(Color4B(255, 0, 0, 255), 60, 40);
    layer->setPosition(10, 20);
    root->addChild(layer.get());
    auto plain = Sprite::createWithTexture(twoToneTexture.get());
    plain->setPosition(150, 100);
    root->addChild(plain.get());
    auto turned = Sprite::createWithTexture(twoToneTexture.get());
    turned->setPosition(220, 100);
    turned->setRotation(90); // clockwise: the blue top ends up on the right
    root->addChild(turned.get());
    auto slanted = Sprite::createWithTexture(twoToneTexture.get());
    slanted->setPosition(280, 100);
    slanted->setRotation(45);
    root->addChild(slanted.get());
    auto veil = Sprite::createWithTexture(whiteTexture.get());
    veil->setPosition(40, 40);
    veil->setOpacity(128);
    root->addChild(veil.get());
    return root;
}

void checkScene(const Image& shot, float scale) {
    expectColour(shot, 15, 25, {255, 0, 0}, "layer", scale);
    expectColour(shot, 80, 30, {0, 0, 0}, "clear colour right of the layer", scale);
    expectColour(shot, 15, 65, {0, 0, 0}, "clear colour above the layer", scale);
    expectColour(shot, 150, 105, {0, 0, 255}, "sprite top half", scale);
    expectColour(shot, 150, 95, {0, 255, 0}, "sprite bottom half", scale);
    expectColour(shot, 135, 100, {0, 0, 0}, "left of the sprite", scale);
    expectColour(shot, 225, 100, {0, 0, 255}, "rotated sprite, right of centre", scale);
    expectColour(shot, 215, 100, {0, 255, 0}, "rotated sprite, left of centre", scale);
    expectColour(shot, 220, 115, {0, 0, 0}, "rotated sprite is 20 wide, not 20 high", scale);
    expectColour(shot, 285, 100, {0, 0, 255}, "45 degrees, right of centre", scale);
    expectColour(shot, 275, 100, {0, 255, 0}, "45 degrees, left of centre", scale);
    // A corner now points up: above the unturned top edge there is sprite, at its corner none.
    expectColour(shot, 280, 112, {0, 0, 255}, "45 degrees, under the top corner", scale);
    expectColour(shot, 289, 109, {0, 0, 0}, "45 degrees, where the unturned corner was", scale);
    expectColour(shot, 40, 40, {255, 128, 128}, "half-transparent white over red", scale);
    expectColour(shot, 55, 40, {255, 0, 0}, "red right of the veil", scale);
}

class SceneScreenshot : public testing::TestWithParam<float> {};
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(SceneScreenshot);

// The same design scene drawn at 1x and 2x pixels per point lands on the same places.
TEST_P(SceneScreenshot, SoftwareDeviceDrawsTheSceneWhereItBelongs) {
    const float scale = GetParam();
    std::string error;
    auto device = SoftwareRenderDevice::create(int(kW * scale), int(kH * scale), error);
    ASSERT_TRUE(device) << error;
    setCurrentRenderDevice(device.get());
    RefPtr<Texture2D> a, b;
    RefPtr<Node> root = buildScene(a, b);
    Renderer renderer(*device);
    device->beginFrame(Size(kW, kH), Color4B(0, 0, 0, 255));
    root->visit(renderer, AffineTransform::identity());
    renderer.flush();
    Image shot;
    ASSERT_TRUE(device->readPixels(shot));
    device->endFrame();
    setCurrentRenderDevice(nullptr);
    ASSERT_EQ(shot.width, int(kW * scale));
    checkScene(shot, scale);
    // Layer, both two-tone sprites in one batch, then the white one.
    EXPECT_EQ(device->drawCallsLastFrame(), 3);
}

class PlatformScreenshot : public testing::TestWithParam<VideoMode> {
  protected:
    void TearDown() override { testsupport::resetEngineState(); }
};

// Through the Director and the platform: a 683 x 384 output shows 1366 x 768 design points.
TEST_P(PlatformScreenshot, QuarterLayerCoversTheBottomLeftQuarter) {
    PlatformConfig config;
    config.video = GetParam();
    config.audio = false;
    config.widthPixels = 683;
    config.heightPixels = 384;
    config.contextBits.stencil = 8;
    std::string error;
    auto platform = Platform::create(config, error);
    if (!platform && GetParam() == VideoMode::Window)
        GTEST_SKIP() << "no GPU renderer: " << error;
    ASSERT_TRUE(platform) << error;
    if (GetParam() == VideoMode::Window) {
        // The context was asked for before the window existed.
        int stencil = 0;
        SDL_GL_GetAttribute(SDL_GL_STENCIL_SIZE, &stencil);
        EXPECT_EQ(stencil, 8);
    }
    Director& director = Director::getInstance();
    director.setDesignResolutionSize(1024, 768, ResolutionPolicy::FIXED_HEIGHT);
    EXPECT_EQ(director.getVisibleSize(), Size(1366, 768));
    auto scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(0, 255, 0, 255), 1366, 768).get());
    scene->addChild(LayerColor::create(Color4B(0, 0, 255, 255), 683, 384).get());
    RefPtr<Texture2D> a, b;
    RefPtr<Node> small = buildScene(a, b);
    small->setPosition(700, 400);
    scene->addChild(small.get());
    director.runWithScene(scene.get());
    director.stepFrame();

    Image shot;
    ASSERT_TRUE(platform->screenshot(shot));
    ASSERT_EQ(shot.width, 683);
    ASSERT_EQ(shot.height, 384);
    expectColour(shot, 300, 300, {0, 0, 255}, "blue quarter", 0.5f);
    expectColour(shot, 1000, 300, {0, 255, 0}, "green right of it", 0.5f);
    expectColour(shot, 300, 500, {0, 255, 0}, "green above it", 0.5f);
    // The small scene moved by (700, 400) and halved in pixels.
    expectColour(shot, 700 + 15, 400 + 25, {255, 0, 0}, "moved layer", 0.5f);
    expectColour(shot, 700 + 150, 400 + 105, {0, 0, 255}, "moved sprite top", 0.5f);
    expectColour(shot, 700 + 150, 400 + 94, {0, 255, 0}, "moved sprite bottom", 0.5f);
    expectColour(shot, 700 + 40, 400 + 40, {255, 128, 128}, "moved veil", 0.5f);
    expectColour(shot, 700 + 226, 400 + 100, {0, 0, 255}, "turned sprite, right", 0.5f);
    expectColour(shot, 700 + 214, 400 + 100, {0, 255, 0}, "turned sprite, left", 0.5f);
}

#ifdef SKYVANE_GPU_TESTS
// A 2048 x 2048 atlas, like the game's: the picture in its top-left 512 x 512 is a smooth
// gradient, everything around it a loud magenta that must never show.
RefPtr<Texture2D> gradientAtlas() {
    constexpr int kAtlas = 2048, kPicture = 512;
    Image image;
    image.width = image.height = kAtlas;
    image.rgba.resize(size_t(kAtlas) * kAtlas * 4);
    for (int y = 0; y < kAtlas; ++y)
        for (int x = 0; x < kAtlas; ++x) {
            uint8_t* p = image.pixel(x, y);
            bool inside = x < kPicture && y < kPicture;
            p[0] = inside ? uint8_t(x / 2) : 255;
            p[1] = inside ? uint8_t(y / 2) : 0;
            p[2] = inside ? 96 : 255;
            p[3] = 255;
        }
    return Texture2D::createWithImage(image, "gradient-atlas");
}

// Drawn on whatever device is current: the atlas picture blown up past the window's width and
// turned, as the story's rays are.
Image drawTurnedAtlasPicture(RenderDevice& device, float degrees) {
    constexpr float kW = 1366, kH = 768;
    RefPtr<Texture2D> atlas = gradientAtlas();
    auto frame = SpriteFrame::create(atlas.get(), Rect(0, 0, 512, 512));
    auto picture = Sprite::createWithSpriteFrame(frame.get());
    picture->setPosition(kW / 2, kH / 2);
    picture->setScale(1.4142f * kW / 512);
    picture->setRotation(degrees);
    Renderer renderer(device);
    device.beginFrame(Size(kW, kH), Color4B(0, 0, 0, 255));
    picture->visit(renderer, AffineTransform::identity());
    renderer.flush();
    Image shot;
    EXPECT_TRUE(device.readPixels(shot));
    device.endFrame();
    return shot;
}

struct Difference {
    double mean = 0;     // per channel, 0..255
    double badShare = 0; // share of pixels off by more than a quarter in some channel
};

Difference compare(const Image& a, const Image& b) {
    Difference d;
    if (a.width != b.width || a.height != b.height)
        return {255, 1};
    size_t pixels = size_t(a.width) * a.height, bad = 0;
    double sum = 0;
    for (size_t i = 0; i < pixels; ++i) {
        int worst = 0;
        for (int c = 0; c < 3; ++c) {
            int diff = std::abs(int(a.rgba[i * 4 + c]) - int(b.rgba[i * 4 + c]));
            sum += diff;
            worst = std::max(worst, diff);
        }
        if (worst > 64)
            ++bad;
    }
    d.mean = sum / double(pixels * 3);
    d.badShare = double(bad) / double(pixels);
    return d;
}

class TurnedPictureOnBothRenderers : public testing::TestWithParam<float> {
  protected:
    void TearDown() override { testsupport::resetEngineState(); }
};

// Screenshots are what a player sees: the software renderer draws a big turned atlas picture
// as the GPU does, not as scraps of its neighbours in the atlas.
TEST_P(TurnedPictureOnBothRenderers, SoftwareShotMatchesTheGpuOne) {
    PlatformConfig config;
    config.audio = false;
    config.widthPixels = 1366;
    config.heightPixels = 768;
    std::string error;
    auto platform = Platform::create(config, error);
    if (!platform)
        GTEST_SKIP() << "no GPU renderer: " << error;
    Image gpu = drawTurnedAtlasPicture(currentRenderDevice(), GetParam());

    auto soft = SoftwareRenderDevice::create(1366, 768, error);
    ASSERT_TRUE(soft) << error;
    RenderDevice& gpuDevice = currentRenderDevice();
    setCurrentRenderDevice(soft.get());
    Image software = drawTurnedAtlasPicture(*soft, GetParam());
    setCurrentRenderDevice(&gpuDevice);

    Difference d = compare(software, gpu);
    EXPECT_LT(d.mean, 3.0);
    EXPECT_LT(d.badShare, 0.002);
}

INSTANTIATE_TEST_SUITE_P(Angles, TurnedPictureOnBothRenderers,
                         testing::Values(0.f, 20.f, 135.f, 300.f));
#endif

// The GPU renderer on SDL's offscreen video driver runs in its own program (see CMakeLists).
#ifdef SKYVANE_GPU_TESTS
INSTANTIATE_TEST_SUITE_P(Modes, PlatformScreenshot, testing::Values(VideoMode::Window),
                         [](const auto&) { return "GpuOnOffscreenDriver"; });
#else
INSTANTIATE_TEST_SUITE_P(Modes, PlatformScreenshot, testing::Values(VideoMode::Offscreen),
                         [](const auto&) { return "SoftwareSurface"; });
INSTANTIATE_TEST_SUITE_P(Scales, SceneScreenshot, testing::Values(1.0f, 2.0f));
#endif

} // namespace
} // namespace engine
