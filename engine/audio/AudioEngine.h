#pragma once
// Background music and sound effects. With no audio device it carries on silently. It keeps a
// record of what was played (the file now playing as music and how often each effect was
// started), which the headless mode reports.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace engine {

class AudioDevice {
  public:
    virtual ~AudioDevice() = default;
    virtual bool playMusic(const std::string& path, bool loop) = 0;
    virtual void stopMusic() = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual void setMusicVolume(float volume) = 0;
    virtual bool preloadEffect(const std::string& path) = 0;
    virtual void unloadEffect(const std::string& path) = 0;
    // Returns an id > 0, or 0 when it cannot play.
    virtual unsigned playEffect(const std::string& path, bool loop, float pitch, float pan,
                                float gain) = 0;
    virtual void stopEffect(unsigned id) = 0;
    virtual void pauseEffect(unsigned id) = 0;
    virtual void resumeEffect(unsigned id) = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual void stopAllEffects() = 0;
};

class AudioEngine {
  public:
    static AudioEngine& getInstance();
    // Installs the device (the SDL_mixer device or the null one); nullptr = null device.
    void setDevice(std::unique_ptr<AudioDevice> device);

    // File names are resolved through FileUtils; a missing file plays nothing (logged once).
    void playBackgroundMusic(const std::string& file, bool loop = true);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void setBackgroundMusicVolume(float volume);
    float getBackgroundMusicVolume() const { return musicVolume_; }
    bool isBackgroundMusicPlaying() const { return !currentMusic_.empty() && !musicPaused_; }
    // The file name passed to playBackgroundMusic while it plays (paused counts), else "".
    const std::string& currentMusic() const { return currentMusic_; }

    void preloadEffect(const std::string& file);
    void unloadEffect(const std::string& file);
    unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1.0f,
                        float pan = 0.0f, float gain = 1.0f);
    void stopEffect(unsigned id);
    void pauseEffect(unsigned id);
    void resumeEffect(unsigned id);
    void pauseAllEffects();
    // Effects paused one by one stay paused: only what pauseAllEffects() held goes on.
    void resumeAllEffects();
    void stopAllEffects();
    // A scene's own sounds: the effects started from beginEffectGroup() on are stopped by
    // stopEffectGroup(), which the scene calls when it leaves, however it leaves.
    void beginEffectGroup();
    void stopEffectGroup();
    // How often each effect file was started since the last reset.
    const std::map<std::string, int>& effectPlayCounts() const { return effectCounts_; }
    void resetRecord() { effectCounts_.clear(); }

  private:
    AudioEngine();
    std::unique_ptr<AudioDevice> device_;
    std::string currentMusic_;
    bool musicPaused_ = false;
    float musicVolume_ = 1.0f;
    std::map<std::string, int> effectCounts_;
    std::set<unsigned> pausedOneByOne_;
    bool grouping_ = false;
    std::vector<unsigned> group_;
};

} // namespace engine
