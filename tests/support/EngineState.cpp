#include "support/EngineState.h"

#include "engine/audio/AudioEngine.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/director/Director.h"
#include "engine/io/HttpClient.h"
#include "engine/io/UserDefault.h"
#include "engine/render/RenderDevice.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/Texture.h"
#include "engine/system/FileUtils.h"
#include "engine/system/Services.h"

namespace testsupport {

namespace {
// A fresh engine's music volume.
constexpr float kDefaultMusicVolume = 1.0f;
} // namespace

void resetEngineState() {
    // Transfers end first and their replies are handled while what they answer still stands;
    // then the scenes go, whose destructors may still log, save or stop sounds.
    engine::HttpClient::getInstance().shutdown();
    engine::MainThreadQueue::shared().drain();
    engine::Director::destroyInstance();
    engine::SpriteFrameCache::getInstance().removeSpriteFrames();
    engine::TextureCache::getInstance().removeAllTextures();

    auto& audio = engine::AudioEngine::getInstance();
    audio.setDevice(nullptr);
    audio.stopEffectGroup();
    audio.stopBackgroundMusic();
    audio.setBackgroundMusicVolume(kDefaultMusicVolume);
    audio.resetRecord();

    engine::UserDefault::destroyInstance();
    engine::UserDefault::setStoreFile("");
    auto& files = engine::FileUtils::getInstance();
    files.setSearchPaths({});
    files.setWritablePath("");
    engine::setCurrentRenderDevice(nullptr);

    engine::services::setMonotonicClock(nullptr);
    engine::services::setWallClock(nullptr);
    engine::services::setRandom(nullptr);
    engine::services::setDeviceLanguage(nullptr);
    engine::services::setLog(nullptr);
}

} // namespace testsupport
