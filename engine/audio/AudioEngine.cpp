#include "engine/audio/AudioEngine.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/system/FileUtils.h"
#include "engine/system/Services.h"

#include <algorithm>
#include <set>
#include <unordered_map>

namespace engine {
namespace {

const char* const kTag = "audio";

// A missing or broken sound is reported once per name, however often the game asks for it.
void reportOnce(const std::string& file, const std::string& what) {
    static std::set<std::string> reported;
    if (reported.insert(file).second)
        logWarn(kTag, what + ": " + file);
}

// Sounds are played many times a second; where each was found is kept until the search
// paths change (a file not found is looked for again next time).
std::string resolve(const std::string& file) {
    if (file.empty())
        return {};
    static std::unordered_map<std::string, std::pair<unsigned, std::string>> found;
    const unsigned revision = FileUtils::getInstance().getSearchPathsRevision();
    if (auto it = found.find(file); it != found.end() && it->second.first == revision)
        return it->second.second;
    std::string path = FileUtils::getInstance().fullPathForFilename(file);
    if (path.empty())
        reportOnce(file, "sound file not found");
    else
        found[file] = {revision, path};
    return path;
}

} // namespace

AudioEngine& AudioEngine::getInstance() {
    static AudioEngine engine;
    return engine;
}

AudioEngine::AudioEngine() : device_(std::make_unique<NullAudioDevice>()) {}

void AudioEngine::setDevice(std::unique_ptr<AudioDevice> device) {
    device_ = device ? std::move(device) : std::make_unique<NullAudioDevice>();
    pausedOneByOne_.clear(); // effect ids belong to the device that gave them
    group_.clear();
    device_->setMusicVolume(musicVolume_);
    // Music started before the device was installed carries on on the new one.
    if (!currentMusic_.empty()) {
        std::string path = resolve(currentMusic_);
        if (!path.empty() && device_->playMusic(path, true)) {
            if (musicPaused_)
                device_->pauseMusic();
        } else {
            currentMusic_.clear();
        }
    }
}

void AudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    std::string path = resolve(file);
    if (path.empty() || !device_->playMusic(path, loop)) {
        if (!path.empty())
            reportOnce(file, "music cannot be played");
        device_->stopMusic();
        currentMusic_.clear();
        musicPaused_ = false;
        return;
    }
    currentMusic_ = file;
    musicPaused_ = false;
}

void AudioEngine::stopBackgroundMusic() {
    device_->stopMusic();
    currentMusic_.clear();
    musicPaused_ = false;
}

void AudioEngine::pauseBackgroundMusic() {
    if (currentMusic_.empty())
        return;
    device_->pauseMusic();
    musicPaused_ = true;
}

void AudioEngine::resumeBackgroundMusic() {
    if (currentMusic_.empty())
        return;
    device_->resumeMusic();
    musicPaused_ = false;
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
    musicVolume_ = std::clamp(volume, 0.0f, 1.0f);
    device_->setMusicVolume(musicVolume_);
}

void AudioEngine::preloadEffect(const std::string& file) {
    std::string path = resolve(file);
    if (!path.empty() && !device_->preloadEffect(path))
        reportOnce(file, "sound cannot be decoded");
}

void AudioEngine::unloadEffect(const std::string& file) {
    std::string path = FileUtils::getInstance().fullPathForFilename(file);
    if (!path.empty())
        device_->unloadEffect(path);
}

// Only effects the device actually started are counted. The null device starts every effect
// whose file exists, so headless runs count exactly the sounds a player would have heard.
unsigned AudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan,
                                 float gain) {
    std::string path = resolve(file);
    if (path.empty())
        return 0;
    unsigned id = device_->playEffect(path, loop, pitch, std::clamp(pan, -1.0f, 1.0f),
                                      std::clamp(gain, 0.0f, 1.0f));
    if (id != 0)
        ++effectCounts_[file];
    if (id != 0 && grouping_)
        group_.push_back(id);
    return id;
}

void AudioEngine::stopEffect(unsigned id) {
    if (!id)
        return;
    device_->stopEffect(id);
    pausedOneByOne_.erase(id);
}
void AudioEngine::pauseEffect(unsigned id) {
    if (!id)
        return;
    device_->pauseEffect(id);
    pausedOneByOne_.insert(id);
}
void AudioEngine::resumeEffect(unsigned id) {
    if (!id)
        return;
    device_->resumeEffect(id);
    pausedOneByOne_.erase(id);
}
void AudioEngine::pauseAllEffects() {
    device_->pauseAllEffects();
}
// The mixer resumes every channel at once, so the ones paused on their own are paused again.
void AudioEngine::resumeAllEffects() {
    device_->resumeAllEffects();
    for (unsigned id : pausedOneByOne_)
        device_->pauseEffect(id);
}
void AudioEngine::stopAllEffects() {
    device_->stopAllEffects();
    pausedOneByOne_.clear();
}

void AudioEngine::beginEffectGroup() {
    group_.clear();
    grouping_ = true;
}

// Ids are never reused, so stopping one that already ended touches nothing else.
void AudioEngine::stopEffectGroup() {
    for (unsigned id : group_)
        stopEffect(id);
    group_.clear();
    grouping_ = false;
}

} // namespace engine
