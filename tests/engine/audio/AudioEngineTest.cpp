/*
 * Drives the engine's sound calls against a null device that keeps a text list of what it was
 * told, so a case can compare both sides: what the engine reports (current tune, effect ids, play
 * counts) and what reached the device (call list, sets of loops). The fixture builds real files in
 * a temporary search directory, installs the device and a log sink that fills a vector, then
 * resets the engine afterwards, as the engine is one instance shared by the cases of a process. A
 * separate plain test checks how the null device judges a file by its first bytes.
 */
#include "engine/audio/AudioEngine.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/system/FileUtils.h"
#include "engine/system/Services.h"
#include "support/EngineState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace engine {
namespace {

// Keeps a reference to the caller's vector rather than lines of its own, so the case can read them
// after the sink has been moved into the services. The vector must outlive the sink.
class CapturingLog : public LogSink {
  public:
    explicit CapturingLog(std::vector<std::string>& lines) : lines_(lines) {}
    // The priority is dropped, and tag and message are joined, so a search finds a file name in
    // either of them.
    void write(LogPriority, const std::string& tag, const std::string& m) override {
        lines_.push_back(tag + ": " + m);
    }

  private:
    std::vector<std::string>& lines_;
};

// Sound files in a fresh search directory: only the start of each container, since the null
// device never decodes them.
class AudioEngineTest : public testing::Test {
  protected:
    void SetUp() override {
        // One directory per process: ctest runs the cases of this file side by side.
        dir_ = std::filesystem::temp_directory_path() /
               ("skyvane_audio_test-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_ / "sfx");
        for (const char* name : {"menu.mp3", "world1.mp3"})
            std::ofstream(dir_ / name) << "ID3\x04 tune";
        // The stream is a temporary, closed at the end of its statement, so the bytes are on disk
        // before the engine looks for them.
        for (const char* name : {"sfx/flap.ogg", "sfx/gem.ogg"})
            std::ofstream(dir_ / name) << "OggS sound";
        testsupport::resetEngineState();
        // The slash at the end makes search path plus name equal to what full() returns, which is
        // the form the device calls are compared with.
        FileUtils::getInstance().setSearchPaths({dir_.string() + "/"});
        auto device = std::make_unique<NullAudioDevice>();
        // The engine takes ownership in the next step, so the plain pointer has to be fetched
        // first. It is good only while the engine keeps this device.
        device_ = device.get();
        audio().setDevice(std::move(device));
        services::setLog(std::make_unique<CapturingLog>(log_));
    }
    void TearDown() override {
        testsupport::resetEngineState();
        std::filesystem::remove_all(dir_);
    }
    static AudioEngine& audio() { return AudioEngine::getInstance(); }
    std::string full(const std::string& name) const { return (dir_ / name).string(); }
    int logLinesMentioning(const std::string& s) const {
        // Counts lines, not occurrences: a line that names the file twice still counts once.
        return int(std::count_if(log_.begin(), log_.end(), [&](const std::string& l) {
            return l.find(s) != std::string::npos;
        }));
    }

    std::filesystem::path dir_;
    std::vector<std::string> log_;
    NullAudioDevice* device_ = nullptr;
};

// The engine reports the name as the caller gave it, while the device gets the full path. A volume
// of 1.7 is cut to 1.0 and reaches the device as 100%.
TEST_F(AudioEngineTest, MusicRecordFollowsPlayPauseAndStop) {
    audio().playBackgroundMusic("menu.mp3");
    EXPECT_EQ(audio().currentMusic(), "menu.mp3");
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    audio().pauseBackgroundMusic();
    EXPECT_EQ(audio().currentMusic(), "menu.mp3"); // paused still counts as the current tune
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    audio().resumeBackgroundMusic();
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    audio().playBackgroundMusic("world1.mp3", false);
    EXPECT_EQ(audio().currentMusic(), "world1.mp3");
    audio().setBackgroundMusicVolume(1.7f);
    EXPECT_FLOAT_EQ(audio().getBackgroundMusicVolume(), 1.0f);
    audio().stopBackgroundMusic();
    EXPECT_EQ(audio().currentMusic(), "");

    const std::vector<std::string> expected = {
        "playMusic " + full("menu.mp3") + " loop",   "pauseMusic",          "resumeMusic",
        "playMusic " + full("world1.mp3") + " once", "setMusicVolume 100%", "stopMusic"};
    std::vector<std::string> calls = device_->calls();
    // Drops whatever the setup sent to the device before the first tune. If that tune was never
    // played, find returns the end, the list becomes empty and the comparison fails.
    calls.erase(calls.begin(), std::find(calls.begin(), calls.end(), expected.front()));
    EXPECT_EQ(calls, expected);
}

TEST_F(AudioEngineTest, EffectsAreCountedPerFileWithDistinctIds) {
    unsigned a = audio().playEffect("sfx/flap.ogg");
    unsigned b = audio().playEffect("sfx/flap.ogg", true);
    unsigned c = audio().playEffect("sfx/gem.ogg", false, 1.0f, -3.0f, 0.5f);
    EXPECT_GT(a, 0u);
    EXPECT_NE(a, b);
    EXPECT_NE(b, c);
    // Looping and single plays of one file share a count, so flap has 2 although its two ids
    // differ.
    EXPECT_EQ(audio().effectPlayCounts(),
              (std::map<std::string, int>{{"sfx/flap.ogg", 2}, {"sfx/gem.ogg", 1}}));
    EXPECT_EQ(device_->loopingEffects(), std::set<unsigned>{b});
    audio().stopEffect(b);
    EXPECT_TRUE(device_->loopingEffects().empty());
    audio().resetRecord();
    EXPECT_TRUE(audio().effectPlayCounts().empty());
}

// A loop paused on its own (the hum of a paused level) stays paused when everything that was
// paused for the background is resumed, as it would not on the mixer alone.
TEST_F(AudioEngineTest, ResumingEverythingLeavesEffectsPausedOneByOnePaused) {
    unsigned hum = audio().playEffect("sfx/flap.ogg", true);
    unsigned other = audio().playEffect("sfx/gem.ogg", true);
    audio().pauseEffect(hum);
    audio().pauseAllEffects();
    EXPECT_TRUE(device_->audibleLoops().empty());
    audio().resumeAllEffects();
    EXPECT_EQ(device_->audibleLoops(), std::set<unsigned>{other});
    // With its own pause lifted, hum is again an ordinary loop, so the next round of pausing and
    // resuming everything brings back both.
    audio().resumeEffect(hum);
    audio().pauseAllEffects();
    audio().resumeAllEffects();
    EXPECT_EQ(device_->audibleLoops(), (std::set<unsigned>{hum, other}));
}

// A scene's sounds stop when it leaves, paused or not; sounds from before it stay.
TEST_F(AudioEngineTest, StoppingAGroupStopsOnlyTheEffectsStartedInIt) {
    unsigned before = audio().playEffect("sfx/gem.ogg", true);
    audio().beginEffectGroup();
    audio().playEffect("sfx/flap.ogg", true);
    // One member of the group is paused on its own and then everything is paused, so stopping the
    // group has to reach effects in both states.
    unsigned paused = audio().playEffect("sfx/flap.ogg", true);
    audio().pauseEffect(paused);
    audio().pauseAllEffects();
    audio().stopEffectGroup();
    // Started after the group was closed, so it belongs to no group and has to survive the second
    // stop below.
    unsigned after = audio().playEffect("sfx/gem.ogg", true);
    audio().resumeAllEffects();
    EXPECT_EQ(device_->loopingEffects(), (std::set<unsigned>{before, after}));
    EXPECT_EQ(device_->audibleLoops(), (std::set<unsigned>{before, after}));
    audio().stopEffectGroup(); // nothing open: nothing more stops
    EXPECT_EQ(device_->loopingEffects(), (std::set<unsigned>{before, after}));
}

TEST_F(AudioEngineTest, MissingFilesPlayNothingAndAreLoggedOnce) {
    // Gives the failing request below a tune to stop; without it the check for a final stopMusic
    // would prove little.
    audio().playBackgroundMusic("menu.mp3");
    for (int i = 0; i < 3; ++i) {
        // Three rounds of play and preload make six failures for one file, yet one log line is
        // expected. Zero is the id for nothing played, and such a play is not counted.
        EXPECT_EQ(audio().playEffect("sfx/absent.ogg"), 0u);
        audio().preloadEffect("sfx/absent.ogg");
    }
    audio().playBackgroundMusic("absent-tune.mp3");
    audio().playBackgroundMusic("absent-tune.mp3");
    EXPECT_EQ(logLinesMentioning("sfx/absent.ogg"), 1);
    EXPECT_EQ(logLinesMentioning("absent-tune.mp3"), 1);
    EXPECT_EQ(audio().effectPlayCounts().count("sfx/absent.ogg"), 0u);
    // The old tune stopped rather than playing on under a name that is not playing.
    EXPECT_EQ(audio().currentMusic(), "");
    EXPECT_EQ(device_->calls().back(), "stopMusic");
}

TEST(NullAudioDevice, KnowsTheContainersByTheirFirstBytes) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("skyvane_audio_heads-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // The h.wav bytes get an explicit length of 16 (four for RIFF, four for the size, eight for
    // "WAVEfmt ") because a string made from a bare literal ends at its first zero byte. In f.mp3
    // the second byte 0x1B lacks the three high bits that 0xFB has, so it starts no MPEG frame.
    // The refusal of g.MP3 shows that the extension is matched whatever its case, since an unknown
    // one, like .flac, passes.
    struct Case {
        const char* name;
        std::string bytes;
        bool playable;
    } cases[] = {
        {"a.ogg", "OggS\0\x02", true},
        {"b.ogg", "\x01\x02 not what it claims to be", false},
        {"c.ogg", "", false},
        {"d.mp3", "ID3\x03", true},
        {"e.mp3", "\xFF\xFB\x90\x64", true}, // an MPEG frame without a tag
        {"f.mp3", "\xFF\x1B", false},
        {"g.MP3", "OggS", false},
        {"h.wav", std::string("RIFF\x24\0\0\0WAVEfmt ", 16), true},
        {"i.wav", "RIFF\x24\0\0\0AVI ", false},
        {"j.flac", "anything", true}, // not a container it knows
    };
    for (const Case& c : cases) {
        // Binary mode keeps the bytes exactly as listed.
        std::ofstream(dir / c.name, std::ios::binary) << c.bytes;
        EXPECT_EQ(NullAudioDevice::looksPlayable((dir / c.name).string()), c.playable) << c.name;
    }
    EXPECT_FALSE(NullAudioDevice::looksPlayable((dir / "absent.ogg").string()));
    std::filesystem::remove_all(dir);
}

// Here the files exist but their contents are refused, and the outcome must match that of missing
// files.
TEST_F(AudioEngineTest, GarbledFilesPlayNothingAndAreLoggedOnce) {
    std::ofstream(dir_ / "sfx/broken.ogg") << "\x01\x02 not what it claims to be";
    std::ofstream(dir_ / "broken.mp3") << "\x01\x02 not what it claims to be";
    for (int i = 0; i < 3; ++i) {
        audio().preloadEffect("sfx/broken.ogg");
        EXPECT_EQ(audio().playEffect("sfx/broken.ogg"), 0u);
        audio().playBackgroundMusic("broken.mp3");
    }
    EXPECT_EQ(logLinesMentioning("sfx/broken.ogg"), 1);
    EXPECT_EQ(logLinesMentioning("broken.mp3"), 1);
    EXPECT_EQ(audio().effectPlayCounts().count("sfx/broken.ogg"), 0u);
    EXPECT_EQ(audio().currentMusic(), "");
    // A refused file must not keep good ones from playing.
    EXPECT_NE(audio().playEffect("sfx/flap.ogg"), 0u);
}

TEST_F(AudioEngineTest, MusicCarriesOverToANewDevice) {
    audio().playBackgroundMusic("menu.mp3");
    audio().pauseBackgroundMusic();
    auto next = std::make_unique<NullAudioDevice>();
    NullAudioDevice* nextDevice = next.get();
    audio().setDevice(std::move(next));
    // Points the fixture at the device now in use, as the engine has let the first one be
    // replaced.
    device_ = nextDevice;
    EXPECT_EQ(audio().currentMusic(), "menu.mp3");
    const std::vector<std::string>& calls = nextDevice->calls();
    // Guards the index below: with fewer than two calls, size() - 2 would wrap around to a huge
    // number.
    ASSERT_GE(calls.size(), 2u);
    // Only the last two calls matter, in this order: the tune has to be started before it can be
    // put back into its paused state.
    EXPECT_EQ(calls[calls.size() - 2], "playMusic " + full("menu.mp3") + " loop");
    EXPECT_EQ(calls.back(), "pauseMusic");
}

} // namespace
} // namespace engine
