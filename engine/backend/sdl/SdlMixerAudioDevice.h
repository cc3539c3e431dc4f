#pragma once
// Music and effects through SDL_mixer. Effects are decoded once per file and played on
// mixer channels; the ids handed out stay valid until their channel is reused.
#include "engine/audio/AudioEngine.h"

#include <map>
#include <set>
#include <string>
#include <vector>

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace engine {

class SdlMixerAudioDevice : public AudioDevice {
  public:
    // nullptr and `error` when no audio output can be opened.
    static std::unique_ptr<SdlMixerAudioDevice> open(std::string& error);
    ~SdlMixerAudioDevice() override;

    bool playMusic(const std::string& path, bool loop) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    void setMusicVolume(float volume) override;
    bool preloadEffect(const std::string& path) override;
    void unloadEffect(const std::string& path) override;
    unsigned playEffect(const std::string& path, bool loop, float pitch, float pan,
                        float gain) override;
    void stopEffect(unsigned id) override;
    void pauseEffect(unsigned id) override;
    void resumeEffect(unsigned id) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void stopAllEffects() override;

    // The channel an effect id plays on, or -1 when it has finished or was replaced.
    int channelOf(unsigned id) const;

  private:
    SdlMixerAudioDevice() = default;
    Mix_Chunk* chunk(const std::string& path);

    Mix_Music* music_ = nullptr;
    std::map<std::string, Mix_Chunk*> chunks_;
    std::set<std::string> undecodable_;
    std::vector<unsigned> channelIds_; // id last started on each channel
    unsigned nextId_ = 1;
};

} // namespace engine
