#include <cstddef>

#include "engine/audio/AudioEngine.h"
#include "engine/backend/Platform.h"
#include "engine/backend/sdl/SdlPlatform.h"
#include "engine/director/Director.h"
#include "engine/director/EventListener.h"
#include "engine/director/Touch.h"
#include "engine/render/RenderDevice.h"
#include "support/EngineState.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace engine {
namespace {

TEST(FixedStep, StepsDueFollowRealTimeAndDropLongStalls) {
    const double step = 1.0 / 60;
    struct Case {
        const char* name;
        std::vector<double> frames; // real seconds between loop turns
        std::vector<int> steps;     // steps run at each turn
    } cases[] = {
        {"60 Hz display", {step, step, step}, {1, 1, 1}},
        {"120 Hz display", {step / 2, step / 2, step / 2, step / 2}, {0, 1, 0, 1}},
        {"30 Hz display", {2 * step, 2 * step}, {2, 2}},
        {"144 Hz display",
         std::vector<double>(12, 1.0 / 144),
         {0, 0, 1, 0, 1, 0, 0, 1, 0, 1, 0, 1}},
        {"one-second stall, then normal", {1.0, step, step}, {4, 1, 1}},
        {"slightly late frames", {step * 1.5, step * 1.5}, {1, 2}},
    };
    for (const Case& c : cases) {
        double pending = 0;
        std::vector<int> got;
        for (double f : c.frames)
            got.push_back(SdlPlatform::stepsDue(pending, f, step, 4));
        EXPECT_EQ(got, c.steps) << c.name;
    }
}

class PlatformModes : public testing::Test {
  protected:
    void TearDown() override { testsupport::resetEngineState(); }
    // A platform without sound and a blank scene running.
    std::unique_ptr<Platform> startBlank(VideoMode video) {
        PlatformConfig config;
        config.video = video;
        config.audio = false;
        std::string error;
        auto platform = Platform::create(config, error);
        EXPECT_TRUE(platform) << error;
        Director::getInstance().runWithScene(Scene::create().get());
        return platform;
    }
};

TEST_F(PlatformModes, NoVideoLaysOutWithoutDrawingAndInstallsItsDevice) {
    PlatformConfig config;
    config.video = VideoMode::None;
    config.audio = false;
    config.widthPixels = 1024;
    config.heightPixels = 768;
    std::string error;
    auto platform = Platform::create(config, error);
    ASSERT_TRUE(platform) << error;
    EXPECT_EQ(platform->pixelSize(), Size(1024, 768));
    EXPECT_EQ(Director::getInstance().getFrameSize(), Size(1024, 768));
    EXPECT_FALSE(currentRenderDevice().drawsAnything());
    Image shot;
    EXPECT_FALSE(platform->screenshot(shot));
    platform->pollEvents();
    platform->render();
    platform.reset();
    EXPECT_FALSE(currentRenderDevice().drawsAnything());
}

TEST_F(PlatformModes, OffscreenInstallsTheSoftwareDeviceUntilDestroyed) {
    PlatformConfig config;
    config.video = VideoMode::Offscreen;
    config.audio = true; // SDL's dummy audio driver in tests: a real mixer
    config.widthPixels = 400;
    config.heightPixels = 300;
    std::string error;
    auto platform = Platform::create(config, error);
    ASSERT_TRUE(platform) << error;
    EXPECT_TRUE(currentRenderDevice().drawsAnything());
    EXPECT_EQ(currentRenderDevice().outputPixelSize(), Size(400, 300));
    EXPECT_FLOAT_EQ(Director::getInstance().getVisibleSize().width, 768.f * 400 / 300);
    platform.reset();
    EXPECT_FALSE(currentRenderDevice().drawsAnything());
}

TEST_F(PlatformModes, RealTimeLoopStepsTheDirectorUntilEnd) {
    auto platform = startBlank(VideoMode::None);
    ASSERT_TRUE(platform);
    Director& director = Director::getInstance();
    uint64_t startFrames = director.getTotalFrames();
    std::vector<uint64_t> seen;
    platform->runRealTime([&](uint64_t frame) {
        seen.push_back(frame);
        if (seen.size() == 5)
            director.end();
    });
    ASSERT_EQ(seen.size(), 5u);
    for (size_t i = 0; i < seen.size(); ++i)
        EXPECT_EQ(seen[i], i);
    // The step that asked for the end still ran; none after it.
    EXPECT_EQ(director.getTotalFrames() - startFrames, 5u);
}

// A browser drives the loop one pass per animation frame: the steps' numbering carries on
// from pass to pass, and once the game ends every pass says so and steps no more.
TEST_F(PlatformModes, PassesDrivenFromOutsideNumberTheirStepsOnAndStopAtTheEnd) {
    auto platform = startBlank(VideoMode::None);
    ASSERT_TRUE(platform);
    Director& director = Director::getInstance();
    std::vector<uint64_t> seen;
    auto step = [&](uint64_t frame) {
        seen.push_back(frame);
        if (seen.size() == 6)
            director.end();
    };
    double wait = 0;
    for (int pass = 0; pass < 200 && wait >= 0; ++pass) {
        std::this_thread::sleep_for(std::chrono::milliseconds(9));
        wait = platform->realTimePass(step);
    }
    EXPECT_LT(wait, 0);
    ASSERT_EQ(seen.size(), 6u);
    for (size_t i = 0; i < seen.size(); ++i)
        EXPECT_EQ(seen[i], i);
    EXPECT_LT(platform->realTimePass(step), 0);
    EXPECT_EQ(seen.size(), 6u);
}

// Without vsync the loop sleeps until the next step is due: the time its steps took counts
// against that wait as much as the drawing, or every frame would come one step's work late.
TEST_F(PlatformModes, TheWaitAfterAPassEndsAtTheNextStepHoweverLongItsStepsTook) {
    auto platform = startBlank(VideoMode::None);
    ASSERT_TRUE(platform);
    const double step = Director::getInstance().getAnimationInterval();
    constexpr auto kStepWork = std::chrono::milliseconds(8);
    int steps = 0;
    auto slowStep = [&](uint64_t) {
        ++steps;
        std::this_thread::sleep_for(kStepWork);
    };
    platform->realTimePass(slowStep); // starts the clock
    double wait = 0;
    for (int pass = 0; pass < 20 && steps == 0; ++pass) {
        std::this_thread::sleep_for(std::chrono::duration<double>(step));
        wait = platform->realTimePass(slowStep);
    }
    ASSERT_GT(steps, 0);
    // A loaded machine may oversleep into several steps: their work then fills the wait.
    EXPECT_LE(wait, std::max(0.0, step - std::chrono::duration<double>(kStepWork).count() * steps));
}

// The host sends the game away while its window stays up (a full-screen ad over it): the
// game takes no steps, yet the host keeps its frames, so the ad can count down and close.
TEST_F(PlatformModes, AGameSentAwayUnderAShownWindowTakesNoStepsButTheHostKeepsItsFrames) {
    auto platform = startBlank(VideoMode::Offscreen);
    ASSERT_TRUE(platform);
    Director& director = Director::getInstance();
    director.stopAnimation();
    director.pause();
    const uint64_t startFrames = director.getTotalFrames();
    // Should the loop wait for the game, a quit ends the test instead of the test hanging.
    std::atomic<bool> ended{false};
    std::thread watchdog([&ended] {
        for (int i = 0; i < 500 && !ended; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (ended)
            return;
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    });
    int hostFrames = 0;
    platform->runRealTime([&](uint64_t) {
        if (++hostFrames == 5)
            director.end();
    });
    ended = true;
    watchdog.join();
    EXPECT_EQ(hostFrames, 5);
    EXPECT_EQ(director.getTotalFrames(), startFrames);
}

TEST_F(PlatformModes, PointersArriveAsTouchesInDesignPointsAndBackgroundCancelsThem) {
    PlatformConfig config;
    config.video = VideoMode::Offscreen;
    config.audio = false;
    config.widthPixels = 683;
    config.heightPixels = 384; // 1366 x 768 design points, two per pixel
    std::string error;
    auto platform = SdlPlatform::create(config, error);
    ASSERT_TRUE(platform) << error;
    std::vector<std::string> events;
    auto note = [&](const char* what, Touch* t) {
        events.push_back(std::string(what) + " " + std::to_string(t->getId()) + " " +
                         std::to_string(int(t->getLocation().x)) + "," +
                         std::to_string(int(t->getLocation().y)));
    };
    auto listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](Touch* t) {
        note("began", t);
        return true;
    };
    listener->onTouchMoved = [&](Touch* t) { note("moved", t); };
    listener->onTouchEnded = [&](Touch* t) { note("ended", t); };
    listener->onTouchCancelled = [&](Touch* t) { note("cancelled", t); };
    Director::getInstance().getEventDispatcher().addEventListenerWithFixedPriority(listener, -1);
    int observed = 0, background = 0, foreground = 0;
    PlatformHooks hooks;
    hooks.touchObserved = [&](int, int, Vec2) { ++observed; };
    hooks.enteredBackground = [&] { ++background; };
    hooks.willEnterForeground = [&] { ++foreground; };
    platform->setHooks(hooks);

    platform->pointer(0, 0, 341.5f, 192);
    platform->pointer(1, 0, 0, 0);
    platform->pointer(2, 0, 683, 384);
    platform->pointer(0, 3, 100, 300);
    platform->windowShown(false);
    platform->windowShown(false);
    platform->windowShown(true);
    platform->windowShown(true);
    EXPECT_EQ(events,
              (std::vector<std::string>{"began 0 683,384", "moved 0 0,768", "ended 0 1366,0",
                                        "began 3 200,168", "cancelled 3 200,168"}));
    EXPECT_EQ(observed, 4);
    EXPECT_EQ(background, 1);
    EXPECT_EQ(foreground, 1);
    EXPECT_TRUE(!platform->inBackground());
}

} // namespace
} // namespace engine
