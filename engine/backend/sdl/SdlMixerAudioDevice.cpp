/*
 * Plays one music track and a pool of effect channels through SDL_mixer. Effects go through a
 * cache keyed by path, filled on first play or by preloading, while music is loaded from its file
 * on each start. Starting an effect records a fresh id against the mixer channel it got, and
 * stopping, pausing or resuming by id looks that channel up again, so an id whose sound has ended
 * is ignored. The object is built only once the audio device is open, and its destructor closes
 * that device.
 */
#include "engine/backend/sdl/SdlMixerAudioDevice.h"
#include "engine/system/Services.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

const char* const kTag = "audio";
constexpr int kChannels = 32;

// Clamps to 0..1 before scaling to the mixer's 0..128, so 0.5 gives 64 and 1.7 gives 128.
int mixVolume(float v) {
    return int(std::lround(std::clamp(v, 0.f, 1.f) * MIX_MAX_VOLUME));
}

} // namespace

std::unique_ptr<SdlMixerAudioDevice> SdlMixerAudioDevice::open(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("no audio subsystem: ") + SDL_GetError();
        return nullptr;
    }
    Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        error = std::string("no audio device: ") + Mix_GetError();
        // No object exists yet whose destructor could undo the steps above, so they are undone
        // here.
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    int channels = Mix_AllocateChannels(kChannels);
    std::unique_ptr<SdlMixerAudioDevice> device(new SdlMixerAudioDevice());
    // Sized by what the mixer really allocated; 0 marks a channel that has not been used, as real
    // ids start at 1.
    device->channelIds_.assign(size_t(std::max(channels, 0)), 0);
    return device;
}

SdlMixerAudioDevice::~SdlMixerAudioDevice() {
    // Playback stops before its data is freed, and the device closes last.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    if (music_)
        Mix_FreeMusic(music_);
    for (auto& [path, c] : chunks_)
        Mix_FreeChunk(c);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlMixerAudioDevice::playMusic(const std::string& path, bool loop) {
    // The old track goes first, so a failed load leaves silence.
    stopMusic();
    music_ = Mix_LoadMUS(path.c_str());
    if (!music_) {
        logWarn(kTag, "cannot decode music " + path + ": " + Mix_GetError());
        return false;
    }
    // Here the count is of plays, so 1 means once; for effect channels it is of repeats, where 0
    // means once.
    if (Mix_PlayMusic(music_, loop ? -1 : 1) != 0) {
        logWarn(kTag, "cannot play music " + path + ": " + Mix_GetError());
        return false;
    }
    return true;
}

void SdlMixerAudioDevice::stopMusic() {
    Mix_HaltMusic();
    if (music_)
        Mix_FreeMusic(music_);
    music_ = nullptr;
}

void SdlMixerAudioDevice::pauseMusic() {
    Mix_PauseMusic();
}
void SdlMixerAudioDevice::resumeMusic() {
    Mix_ResumeMusic();
}
void SdlMixerAudioDevice::setMusicVolume(float volume) {
    Mix_VolumeMusic(mixVolume(volume));
}

Mix_Chunk* SdlMixerAudioDevice::chunk(const std::string& path) {
    if (auto it = chunks_.find(path); it != chunks_.end())
        return it->second;
    if (undecodable_.count(path))
        return nullptr;
    Mix_Chunk* c = Mix_LoadWAV(path.c_str());
    if (!c) {
        undecodable_.insert(path); // logged once, not retried on every play
        logWarn(kTag, "cannot decode sound " + path + ": " + Mix_GetError());
        return nullptr;
    }
    chunks_[path] = c;
    return c;
}

bool SdlMixerAudioDevice::preloadEffect(const std::string& path) {
    return chunk(path) != nullptr;
}

void SdlMixerAudioDevice::unloadEffect(const std::string& path) {
    auto it = chunks_.find(path);
    if (it == chunks_.end())
        return;
    // One chunk may be sounding on several channels, so all are checked before its memory goes.
    for (int ch = 0; ch < int(channelIds_.size()); ++ch)
        if (Mix_GetChunk(ch) == it->second)
            Mix_HaltChannel(ch);
    Mix_FreeChunk(it->second);
    chunks_.erase(it);
}

// Pitch is not applied: SDL_mixer has no resampling per channel, and the game only ever asks
// for the normal pitch.
unsigned SdlMixerAudioDevice::playEffect(const std::string& path, bool loop, float, float pan,
                                         float gain) {
    Mix_Chunk* c = chunk(path);
    if (!c)
        return 0;
    int ch = Mix_PlayChannel(-1, c, loop ? -1 : 0);
    if (ch < 0 || ch >= int(channelIds_.size()))
        return 0; // every channel busy
    Mix_Volume(ch, mixVolume(gain));
    // Panning only lowers the far side: 0.5 gives left 128 and right 255.
    float p = std::clamp(pan, -1.f, 1.f);
    // 255/255 also removes a panning left on this channel by an earlier effect.
    Mix_SetPanning(ch, Uint8(std::lround(255 * std::min(1.f, 1 - p))),
                   Uint8(std::lround(255 * std::min(1.f, 1 + p))));
    unsigned id = nextId_++;
    // Overwriting retires the channel's previous id, which channelOf then no longer finds.
    channelIds_[size_t(ch)] = id;
    return id;
}

// Ids stay recorded after a sound ends, hence the Mix_Playing check; a paused channel still counts
// as playing, so resumeEffect can find it.
int SdlMixerAudioDevice::channelOf(unsigned id) const {
    for (size_t ch = 0; ch < channelIds_.size(); ++ch)
        if (channelIds_[ch] == id)
            return Mix_Playing(int(ch)) ? int(ch) : -1;
    return -1;
}

void SdlMixerAudioDevice::stopEffect(unsigned id) {
    if (int ch = channelOf(id); ch >= 0)
        Mix_HaltChannel(ch);
}
void SdlMixerAudioDevice::pauseEffect(unsigned id) {
    if (int ch = channelOf(id); ch >= 0)
        Mix_Pause(ch);
}
void SdlMixerAudioDevice::resumeEffect(unsigned id) {
    if (int ch = channelOf(id); ch >= 0)
        Mix_Resume(ch);
}
void SdlMixerAudioDevice::pauseAllEffects() {
    Mix_Pause(-1);
}
// Also resumes effects paused one by one through pauseEffect.
void SdlMixerAudioDevice::resumeAllEffects() {
    Mix_Resume(-1);
}
void SdlMixerAudioDevice::stopAllEffects() {
    Mix_HaltChannel(-1);
}

} // namespace engine
