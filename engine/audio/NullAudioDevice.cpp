/*
 * Answers audio calls without making sound, logging each one and tracking which looping effects
 * are held or running. Whether a path may play is decided by playable(), which inspects the file's
 * first bytes once and remembers the verdict for music, preloads and effects alike. Looping ids
 * sit in looping_ and the held ones also in paused_, which stays a subset of it; audibleLoops() is
 * the difference.
 */
#include "engine/audio/NullAudioDevice.h"

#include <algorithm>
#include <cctype>
#include <fstream>

namespace engine {

bool NullAudioDevice::looksPlayable(const std::string& path) {
    // With no dot, rfind gives npos and adding 1 wraps to 0, so the whole path counts as the
    // extension and passes the test below as an unknown one.
    std::string extension = path.substr(std::min(path.size(), path.rfind('.') + 1));
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    if (extension != "ogg" && extension != "mp3" && extension != "wav")
        return true;
    unsigned char head[12] = {};
    // A file that cannot be opened reads zero bytes, so every check below fails and the file is
    // refused.
    std::ifstream in(path, std::ios::binary);
    in.read(reinterpret_cast<char*>(head), sizeof head);
    // Compares only bytes really read, so a file shorter than the magic does not match by way of
    // the zeroed buffer.
    const auto starts = [&](const char* magic, size_t at = 0) {
        for (size_t i = 0; magic[i]; ++i)
            if (at + i >= size_t(in.gcount()) ||
                head[at + i] != static_cast<unsigned char>(magic[i]))
                return false;
        return true;
    };
    if (extension == "ogg")
        return starts("OggS");
    // The four bytes between the two marks hold the RIFF chunk size, which varies and is not
    // checked.
    if (extension == "wav")
        return starts("RIFF") && starts("WAVE", 8);
    // An ID3 tag, or straight into an MPEG audio frame (eleven sync bits).
    return starts("ID3") || (in.gcount() >= 2 && head[0] == 0xFF && (head[1] & 0xE0) == 0xE0);
}

bool NullAudioDevice::playable(const std::string& path) {
    // The first verdict for a path is final: a file changed on disk later, or unloaded, is not
    // looked at again.
    auto [it, added] = playable_.try_emplace(path, false);
    if (added)
        it->second = looksPlayable(path);
    return it->second;
}

bool NullAudioDevice::playMusic(const std::string& path, bool loop) {
    calls_.push_back("playMusic " + path + (loop ? " loop" : " once"));
    return playable(path);
}

void NullAudioDevice::stopMusic() {
    calls_.push_back("stopMusic");
}
void NullAudioDevice::pauseMusic() {
    calls_.push_back("pauseMusic");
}
void NullAudioDevice::resumeMusic() {
    calls_.push_back("resumeMusic");
}

void NullAudioDevice::setMusicVolume(float volume) {
    // Adding a half rounds to the nearest percent, so 0.256 is logged as 26%.
    calls_.push_back("setMusicVolume " + std::to_string(int(volume * 100 + 0.5f)) + "%");
}

bool NullAudioDevice::preloadEffect(const std::string& path) {
    calls_.push_back("preloadEffect " + path);
    return playable(path);
}

void NullAudioDevice::unloadEffect(const std::string& path) {
    calls_.push_back("unloadEffect " + path);
}

unsigned NullAudioDevice::playEffect(const std::string& path, bool loop, float, float, float) {
    // A refusal uses up no id, so the ids of started effects stay consecutive from 1.
    if (!playable(path)) {
        calls_.push_back("playEffect " + path + " refused");
        return 0;
    }
    unsigned id = nextId_++;
    calls_.push_back("playEffect " + path + " id=" + std::to_string(id) + (loop ? " loop" : ""));
    // One-shot effects are not tracked, as nothing here tells when they would end.
    if (loop)
        looping_.insert(id);
    return id;
}

void NullAudioDevice::stopEffect(unsigned id) {
    calls_.push_back("stopEffect " + std::to_string(id));
    looping_.erase(id);
    paused_.erase(id);
}

void NullAudioDevice::pauseEffect(unsigned id) {
    calls_.push_back("pauseEffect " + std::to_string(id));
    // Ids of one-shot or stopped effects are logged but not stored, which keeps paused_ within
    // looping_.
    if (looping_.count(id))
        paused_.insert(id);
}

void NullAudioDevice::resumeEffect(unsigned id) {
    calls_.push_back("resumeEffect " + std::to_string(id));
    paused_.erase(id);
}

void NullAudioDevice::pauseAllEffects() {
    calls_.push_back("pauseAllEffects");
    // Copying the whole set also covers loops already paused one by one; which were which is not
    // kept.
    paused_ = looping_;
}

void NullAudioDevice::resumeAllEffects() {
    calls_.push_back("resumeAllEffects");
    paused_.clear();
}

void NullAudioDevice::stopAllEffects() {
    calls_.push_back("stopAllEffects");
    looping_.clear();
    paused_.clear();
}

std::set<unsigned> NullAudioDevice::audibleLoops() const {
    std::set<unsigned> audible;
    for (unsigned id : looping_)
        if (!paused_.count(id))
            audible.insert(id);
    return audible;
}

} // namespace engine
