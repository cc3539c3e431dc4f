/*
 * Opens a real SDL mixer device and checks how it hands out channels to effects and which files it
 * refuses. The tests write their own WAV files first, play them by full path, and follow an effect
 * through the id that playEffect returned. The two tests share a directory that neither removes,
 * so their file names differ.
 */
#include "engine/backend/sdl/SdlMixerAudioDevice.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>

namespace engine {
namespace {

// A mono 16-bit WAV of `seconds` of a square wave.
void writeWav(const std::string& path, double seconds) {
    // Two bytes a sample: 2 seconds give 44100 samples and 88200 bytes.
    const uint32_t rate = 22050, samples = uint32_t(rate * seconds), bytes = samples * 2;
    std::ofstream out(path, std::ios::binary);
    // Writes the number as it lies in memory, which matches the little-endian WAV format only on a
    // little-endian machine.
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out << "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the fmt chunk and 8 for
    // the data chunk's header make 36, plus the samples.
    u32(36 + bytes);
    out << "WAVEfmt ";
    // The fmt body is 16 bytes: PCM, one channel, the rate, bytes a second, bytes a sample frame,
    // bits a sample.
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out << "data";
    u32(bytes);
    // The sign changes every 50 samples, so a full wave takes 100 and sounds at 220.5 Hz.
    for (uint32_t i = 0; i < samples; ++i)
        u16(uint16_t((i / 50) % 2 ? 8000 : -8000));
}

// Runs on SDL's dummy audio driver (set for every test), so a real mixer is opened.
TEST(MixerDevice, EffectsPlayOnChannelsAndStopByIdOnly) {
    auto dir = std::filesystem::temp_directory_path() / "skyvane_mixer_test";
    std::filesystem::create_directories(dir);
    std::string tone = (dir / "tone.wav").string(), broken = (dir / "broken.wav").string();
    // Long enough that b, which plays only once, still holds its channel during the checks below.
    writeWav(tone, 2.0);
    std::ofstream(broken) << "RIFF garbage";

    std::string error;
    auto device = SdlMixerAudioDevice::open(error);
    ASSERT_TRUE(device) << error;
    EXPECT_TRUE(device->preloadEffect(tone));
    EXPECT_FALSE(device->preloadEffect(broken));
    EXPECT_EQ(device->playEffect(broken, false, 1, 0, 1), 0u);

    unsigned a = device->playEffect(tone, true, 1, -1, 0.5f);
    unsigned b = device->playEffect(tone, false, 1, 0.5f, 1);
    ASSERT_GT(a, 0u);
    ASSERT_GT(b, 0u);
    EXPECT_NE(device->channelOf(a), device->channelOf(b));
    EXPECT_GE(device->channelOf(b), 0);
    device->stopEffect(a);
    // Minus one means that the id no longer has a channel.
    EXPECT_EQ(device->channelOf(a), -1);
    EXPECT_GE(device->channelOf(b), 0); // the other effect plays on
    device->pauseEffect(b);
    EXPECT_GE(device->channelOf(b), 0); // paused is not finished
    device->stopAllEffects();
    EXPECT_EQ(device->channelOf(b), -1);
    device->unloadEffect(tone);
    // Unloading drops the decoded sound, not the file, so the path can still be played.
    EXPECT_GT(device->playEffect(tone, false, 1, 0, 1), 0u); // decoded again on demand
}

TEST(MixerDevice, MusicThatCannotBeDecodedIsRefused) {
    auto dir = std::filesystem::temp_directory_path() / "skyvane_mixer_test";
    std::filesystem::create_directories(dir);
    std::string tune = (dir / "tune.wav").string();
    writeWav(tune, 1.0);
    std::string error;
    auto device = SdlMixerAudioDevice::open(error);
    ASSERT_TRUE(device) << error;
    EXPECT_TRUE(device->playMusic(tune, true));
    // Refusal is a plain false, here while another tune is playing.
    EXPECT_FALSE(device->playMusic((dir / "absent.mp3").string(), true));
    device->stopMusic();
}

} // namespace
} // namespace engine
