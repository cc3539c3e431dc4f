/*
 * Keeps the one application object in a file-level pointer and steps the engine through its life.
 * Launch gives the director its frame interval and design size before the first scene is chosen,
 * then starts the animation. Going to the background holds the run clock, stops and pauses the
 * director and pauses the sound; coming back undoes each of these, but closes no pause dialog.
 */
#include "app/GameApplication.h"

#include "app/LevelStart.h"
#include "app/LogoScene.h"
#include "common/DesignResolution.h"
#include "common/LaunchOptions.h"
#include "common/LevelTable.h"
#include "common/SavedKeys.h"
#include "common/Utils.h"
#include "engine/audio/AudioEngine.h"
#include "engine/director/Director.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/system/Services.h"
#include "platform/WrapperX.h"
#include "run/MainScene.h"
#include "run/RunClock.h"

#include <memory>

using namespace engine;

namespace {
std::unique_ptr<GameApplication> application;
} // namespace

GameApplication* hostStartup() {
    engine::log(LogPriority::Debug, "main", "native module loaded, creating the application");
    // The new object is built before the assignment destroys the old one, so on a second call
    // ~GameApplication runs after the new constructor and earlier pointers dangle.
    application = std::make_unique<GameApplication>();
    return application.get();
}

// Null before hostStartup and after hostShutdown; the caller borrows the pointer and must not
// delete it.
GameApplication* currentApplication() {
    return application.get();
}

void hostShutdown() {
    application.reset();
}

GameApplication::GameApplication() = default;

GameApplication::~GameApplication() {
    WrapperX::sharedWrapperX()->closeFlurry();
}

bool GameApplication::applicationDidFinishLaunching() {
    // The host has created the window titled kWindowTitle before launching.
    WrapperX::sharedWrapperX()->fyberInit();
    auto& director = Director::getInstance();
    director.setDisplayStats(false);
    director.setAnimationInterval(1.0 / 60);
    director.setDesignResolutionSize(designResolutionSize.width, designResolutionSize.height,
                                     ResolutionPolicy::FIXED_HEIGHT);
    // A number outside 1 to kLastLevel, such as the default 0, opens the logo screen.
    int level = launchOptions().directLevel;
    if (level >= 1 && level <= LevelTable::kLastLevel)
        level_start::runNow(level); // `--level N`
    else
        director.runWithScene(LogoScene::scene().get());
    director.startAnimation();
    return true;
}

// A run in play stops behind its pause dialog and its clock stands still, so the player
// comes back to the dialog rather than to a flight that went on without her.
void GameApplication::applicationDidEnterBackground() {
    if (MainScene* run = MainScene::onScreen(); run && run->isLive())
        run->pauseGame();
    // Held even when no run is live; the release on return must name the same reason.
    RunClock::hold(RunClock::Background);
    auto& director = Director::getInstance();
    director.stopAnimation();
    director.pause();
    AudioEngine::getInstance().pauseBackgroundMusic();
    AudioEngine::getInstance().pauseAllEffects();
}

void GameApplication::applicationWillEnterForeground() {
    RunClock::release(RunClock::Background);
    auto& director = Director::getInstance();
    director.resume();
    director.startAnimation();
    AudioEngine::getInstance().resumeBackgroundMusic();
    AudioEngine::getInstance().resumeAllEffects();
}
