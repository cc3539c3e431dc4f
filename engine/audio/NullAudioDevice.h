#pragma once
// The audio device used when there is no sound card or sound is off: plays nothing and keeps a
// log of the calls, so tests and the headless mode can see what the game asked for. It decodes
// nothing, but like a real device it refuses a file that is not the container its name says
// (Ogg, MP3 or WAV), so a garbled sound is noticed headless too; it starts every other request.
#include "engine/audio/AudioEngine.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace engine {

class NullAudioDevice : public AudioDevice {
  public:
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

    // One line per call, e.g. "playMusic /a/b.mp3 loop", "playEffect /a/c.ogg id=3".
    const std::vector<std::string>& calls() const { return calls_; }
    // Looping effects that were started and not stopped.
    const std::set<unsigned>& loopingEffects() const { return looping_; }
    // Those of them that would be heard now: not paused. Pausing follows the mixer's rules:
    // resuming all effects resumes every one, also those paused one by one.
    std::set<unsigned> audibleLoops() const;

    // Whether the file starts as its extension's container does (other extensions pass).
    static bool looksPlayable(const std::string& path);

  private:
    bool playable(const std::string& path);
    std::map<std::string, bool> playable_;
    std::vector<std::string> calls_;
    std::set<unsigned> looping_;
    std::set<unsigned> paused_;
    unsigned nextId_ = 1;
};

} // namespace engine
