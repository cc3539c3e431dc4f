#include "engine/audio/NullAudioDevice.h"

namespace engine {

bool NullAudioDevice::playMusic(const std::string& path, bool loop) {
    calls_.push_back("playMusic " + path + (loop ? " loop" : " once"));
    return true;
}

void NullAudioDevice::stopMusic() { calls_.push_back("stopMusic"); }
void NullAudioDevice::pauseMusic() { calls_.push_back("pauseMusic"); }
void NullAudioDevice::resumeMusic() { calls_.push_back("resumeMusic"); }

void NullAudioDevice::setMusicVolume(float volume) {
    calls_.push_back("setMusicVolume " + std::to_string(int(volume * 100 + 0.5f)) + "%");
}

bool NullAudioDevice::preloadEffect(const std::string& path) {
    calls_.push_back("preloadEffect " + path);
    return true;
}

void NullAudioDevice::unloadEffect(const std::string& path) {
    calls_.push_back("unloadEffect " + path);
}

unsigned NullAudioDevice::playEffect(const std::string& path, bool loop, float, float, float) {
    unsigned id = nextId_++;
    calls_.push_back("playEffect " + path + " id=" + std::to_string(id) + (loop ? " loop" : ""));
    if (loop) looping_.insert(id);
    return id;
}

void NullAudioDevice::stopEffect(unsigned id) {
    calls_.push_back("stopEffect " + std::to_string(id));
    looping_.erase(id);
}

void NullAudioDevice::pauseEffect(unsigned id) { calls_.push_back("pauseEffect " + std::to_string(id)); }
void NullAudioDevice::resumeEffect(unsigned id) { calls_.push_back("resumeEffect " + std::to_string(id)); }
void NullAudioDevice::pauseAllEffects() { calls_.push_back("pauseAllEffects"); }
void NullAudioDevice::resumeAllEffects() { calls_.push_back("resumeAllEffects"); }

void NullAudioDevice::stopAllEffects() {
    calls_.push_back("stopAllEffects");
    looping_.clear();
}

} // namespace engine
