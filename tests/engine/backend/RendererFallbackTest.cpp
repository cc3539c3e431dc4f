// Which renderer a window gets, and what a machine without an accelerated one still sees.
#include "../scene/EngineTestSupport.h"
#include "engine/backend/Platform.h"
#include "engine/backend/sdl/SdlRenderDevice.h"
#include "engine/backend/soft/SoftwareRenderDevice.h"
#include "engine/director/Director.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "support/EngineState.h"

#include <SDL.h>
#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>

namespace engine {
namespace {

using enginetest::CapturingLog;
using enginetest::LogLine;

struct DriverCase {
    const char* askedDriver; // SDL_HINT_RENDER_DRIVER, "" for none
    bool accelerated;
    LogPriority linePriority;
};

class WindowRendererBase : public testing::Test {
  protected:
    void SetUp() override {
        testsupport::resetEngineState();
        services::setLog(std::make_unique<CapturingLog>(&log_));
    }
    void TearDown() override {
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "");
        testsupport::resetEngineState();
    }
    static std::unique_ptr<Platform> openWindow(std::string& error) {
        PlatformConfig config;
        config.audio = false;
        config.widthPixels = 320;
        config.heightPixels = 180;
        return Platform::create(config, error);
    }
    // Draws a frame whose left half is blue and checks it in a screenshot.
    static void expectBlueLeftHalf(Platform& platform) {
        Director& director = Director::getInstance();
        director.setDesignResolutionSize(320, 180, ResolutionPolicy::FIXED_HEIGHT);
        auto scene = Scene::create();
        scene->addChild(LayerColor::create(Color4B(0, 0, 255, 255), 160, 180).get());
        director.runWithScene(scene.get());
        director.stepFrame();
        Image shot;
        ASSERT_TRUE(platform.screenshot(shot));
        const uint8_t* left = shot.pixel(40, 90);
        const uint8_t* right = shot.pixel(280, 90);
        EXPECT_EQ(left[2], 255);
        EXPECT_EQ(left[0], 0);
        EXPECT_EQ(right[2], 0);
    }
    std::vector<LogLine> log_;
};

class WindowRenderer : public WindowRendererBase, public testing::WithParamInterface<DriverCase> {
  protected:
    void SetUp() override {
        WindowRendererBase::SetUp();
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, GetParam().askedDriver);
    }
};

// Given the driver a machine offers, when a window opens, then it draws the scene and says
// once, at start-up, which renderer draws it.
TEST_P(WindowRenderer, DrawsTheSceneAndNamesItsRendererOnce) {
    std::string error;
    auto platform = openWindow(error);
    if (!platform && std::string(GetParam().askedDriver).empty())
        GTEST_SKIP() << "no window: " << error;
    ASSERT_TRUE(platform) << error;
    auto& device = dynamic_cast<SdlRenderDevice&>(currentRenderDevice());
    EXPECT_EQ(device.accelerated(), GetParam().accelerated) << device.rendererName();

    std::vector<LogLine> renderLines;
    for (const LogLine& line : log_)
        if (line.tag == "render")
            renderLines.push_back(line);
    ASSERT_EQ(renderLines.size(), 1u);
    EXPECT_EQ(renderLines[0].priority, GetParam().linePriority);
    EXPECT_NE(renderLines[0].message.find("renderer: " + device.rendererName()), std::string::npos)
        << renderLines[0].message;
    expectBlueLeftHalf(*platform);
}

INSTANTIATE_TEST_SUITE_P(Drivers, WindowRenderer,
                         testing::Values(DriverCase{"", true, LogPriority::Info},
                                         DriverCase{"no-such-driver", false, LogPriority::Warn},
                                         DriverCase{"software", false, LogPriority::Info}),
                         [](const auto& info) {
                             return std::string(info.index == 0   ? "Accelerated"
                                                : info.index == 1 ? "MissingDriverFallsBack"
                                                                  : "SoftwareAsked");
                         });

// A picture in four colours, half of it past the right edge and its lower part past the
// bottom one, with a fainter copy sliding in from the left: drawn on `device`, read back.
Image drawPicturesOverTheEdges(RenderDevice& device, int width, int height) {
    Image quarters;
    quarters.width = quarters.height = 64;
    quarters.rgba.resize(64 * 64 * 4);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            uint8_t* p = quarters.pixel(x, y);
            p[0] = x < 32 ? 255 : 0;
            p[1] = y < 32 ? 255 : 40;
            p[2] = (x + y) % 64 < 32 ? 200 : 10;
            p[3] = 255;
        }
    RefPtr<Texture2D> texture = Texture2D::createWithImage(quarters, "quarters");
    auto edge = Sprite::createWithTexture(texture.get());
    edge->setPosition(float(width) - 10, 12);
    edge->setScale(3.3f);
    auto faint = Sprite::createWithTexture(texture.get());
    faint->setPosition(5, float(height) / 2);
    faint->setScale(2.1f);
    faint->setOpacity(128);
    Renderer renderer(device);
    device.beginFrame(Size(float(width), float(height)), Color4B(30, 30, 30, 255));
    edge->visit(renderer, AffineTransform::identity());
    faint->visit(renderer, AffineTransform::identity());
    renderer.flush();
    Image shot;
    EXPECT_TRUE(device.readPixels(shot));
    device.endFrame();
    return shot;
}

// Given SDL's software renderer asked for by name, when a window draws pictures that cross
// its edges, then it draws them as the offscreen software device does, pixel for pixel (as it
// already did when fallen back to), and not through SDL's triangles, which read and write
// past the window's pixels there.
TEST_F(WindowRendererBase, SoftwareRendererAskedForDrawsAsTheSoftwareDevice) {
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    std::string error;
    auto platform = openWindow(error);
    ASSERT_TRUE(platform) << error;
    RenderDevice& window = currentRenderDevice();
    Image inWindow = drawPicturesOverTheEdges(window, 320, 180);

    auto offscreen = SoftwareRenderDevice::create(320, 180, error);
    ASSERT_TRUE(offscreen) << error;
    setCurrentRenderDevice(offscreen.get());
    Image onDevice = drawPicturesOverTheEdges(*offscreen, 320, 180);
    setCurrentRenderDevice(&window);

    ASSERT_EQ(inWindow.width, onDevice.width);
    ASSERT_EQ(inWindow.height, onDevice.height);
    size_t differing = 0;
    for (size_t i = 0; i < inWindow.rgba.size(); i += 4)
        if (!std::equal(&inWindow.rgba[i], &inWindow.rgba[i] + 3, &onDevice.rgba[i]))
            ++differing;
    EXPECT_EQ(differing, 0u);
}

// The GL driver's libraries mapped into this program, or "" when none is; nullopt without
// /proc to ask.
std::optional<std::string> mappedGlLibrary() {
    std::ifstream maps("/proc/self/maps");
    if (!maps)
        return std::nullopt;
    for (std::string line; std::getline(maps, line);)
        for (const char* library : {"libGL.so", "libEGL.so", "_dri.so", "libLLVM"})
            if (line.find(library) != std::string::npos)
                return line.substr(line.find('/'));
    return std::string();
}

// Given a window drawn by the software renderer, when it shows frames, then the GL driver is
// never loaded to show them (it costs the program 80-100 MB resident) and the frames are drawn.
TEST_F(WindowRendererBase, SoftwareFramesAreShownWithoutTheGlDriver) {
    std::optional<std::string> before = mappedGlLibrary();
    if (!before)
        GTEST_SKIP() << "no /proc/self/maps to read";
    if (!before->empty())
        GTEST_SKIP() << "an earlier test in this program loaded " << *before;
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    std::string error;
    auto platform = openWindow(error);
    ASSERT_TRUE(platform) << error;
    expectBlueLeftHalf(*platform);
    EXPECT_EQ(mappedGlLibrary().value_or(""), "");
}

} // namespace
} // namespace engine
