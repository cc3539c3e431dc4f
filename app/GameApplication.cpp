#include "app/GameApplication.h"

#include "app/DesignResolution.h"
#include "app/LogoScene.h"
#include "app/Utils.h"
#include "engine/audio/AudioEngine.h"
#include "engine/director/Director.h"
#include "engine/system/Services.h"
#include "platform/WrapperX.h"

#include <memory>

using namespace engine;

namespace {
std::unique_ptr<GameApplication> application;
} // namespace

GameApplication* hostStartup() {
    engine::log(LogPriority::Debug, "main", "native module loaded, creating the application");
    application = std::make_unique<GameApplication>();
    return application.get();
}

GameApplication* currentApplication() { return application.get(); }

void hostShutdown() { application.reset(); }

GameApplication::GameApplication() = default;

GameApplication::~GameApplication() { Utils::sharedUtils()->closeFlurry(); }

bool GameApplication::applicationDidFinishLaunching() {
    // The host has created the window titled kWindowTitle before launching.
    WrapperX::sharedWrapperX()->fyberInit();
    auto& director = Director::getInstance();
    director.setDisplayStats(false);
    director.setAnimationInterval(1.0 / 60);
    director.setDesignResolutionSize(designResolutionSize.width, designResolutionSize.height,
                                     ResolutionPolicy::FIXED_HEIGHT);
    director.runWithScene(LogoScene::scene().get());
    director.startAnimation();
    return true;
}

void GameApplication::applicationDidEnterBackground() {
    auto& director = Director::getInstance();
    director.stopAnimation();
    director.pause();
    AudioEngine::getInstance().pauseBackgroundMusic();
    AudioEngine::getInstance().pauseAllEffects();
}

void GameApplication::applicationWillEnterForeground() {
    auto& director = Director::getInstance();
    director.resume();
    director.startAnimation();
    AudioEngine::getInstance().resumeBackgroundMusic();
    AudioEngine::getInstance().resumeAllEffects();
}
