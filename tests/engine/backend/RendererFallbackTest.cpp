// Which renderer a window gets, and what a machine without an accelerated one still sees.
#include "../scene/EngineTestSupport.h"
#include "engine/backend/Platform.h"
#include "engine/backend/sdl/SdlRenderDevice.h"
#include "engine/director/Director.h"
#include "engine/scene/Layer.h"
#include "support/EngineState.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace engine {
namespace {

using enginetest::CapturingLog;
using enginetest::LogLine;

struct DriverCase {
    const char* askedDriver; // SDL_HINT_RENDER_DRIVER, "" for none
    bool accelerated;
    LogPriority linePriority;
};

class WindowRenderer : public testing::TestWithParam<DriverCase> {
  protected:
    void SetUp() override {
        testsupport::resetEngineState();
        services::setLog(std::make_unique<CapturingLog>(&log_));
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, GetParam().askedDriver);
    }
    void TearDown() override {
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "");
        testsupport::resetEngineState();
    }
    std::vector<LogLine> log_;
};

// Given the driver a machine offers, when a window opens, then it draws the scene and says
// once, at start-up, which renderer draws it.
TEST_P(WindowRenderer, DrawsTheSceneAndNamesItsRendererOnce) {
    PlatformConfig config;
    config.audio = false;
    config.widthPixels = 320;
    config.heightPixels = 180;
    std::string error;
    auto platform = Platform::create(config, error);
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

    Director& director = Director::getInstance();
    director.setDesignResolutionSize(320, 180, ResolutionPolicy::FIXED_HEIGHT);
    auto scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(0, 0, 255, 255), 160, 180).get());
    director.runWithScene(scene.get());
    director.stepFrame();
    Image shot;
    ASSERT_TRUE(platform->screenshot(shot));
    const uint8_t* left = shot.pixel(40, 90);
    const uint8_t* right = shot.pixel(280, 90);
    EXPECT_EQ(left[2], 255);
    EXPECT_EQ(left[0], 0);
    EXPECT_EQ(right[2], 0);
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

} // namespace
} // namespace engine
