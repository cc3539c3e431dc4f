// Every sound and tune of the manifest, decoded as the game's mixer decodes it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "analysis.hpp"
#include "decoded.hpp"

namespace skyvane::audiotest {
namespace {

class AudioFile : public ::testing::TestWithParam<ManifestEntry> {};

TEST_P(AudioFile, DecodesAtItsIntendedLengthAudibleAndUnclipped) {
    const ManifestEntry& e = GetParam();
    const std::string path = assetPath(e.name);
    ASSERT_TRUE(std::filesystem::exists(path)) << path;
    const Decoded d = decodeChunk(path);
    ASSERT_GT(d.frames(), 0u) << "SDL_mixer could not decode " << e.name;

    // Sample-exact within 1 ms: MP3 encoder delay and padding (about 50 ms) must be gone.
    EXPECT_NEAR(static_cast<double>(d.frames()) / kRate, e.seconds, 0.001);
    if (e.kind == "music") {
        EXPECT_NEAR(musicSeconds(path), e.seconds, 0.001) << "as the music player sees it";
        EXPECT_GE(e.seconds, 30.0);
        EXPECT_LE(e.seconds, 60.0);
    }

    size_t clipped = 0;
    float peak = 0;
    for (const auto* ch : {&d.left, &d.right})
        for (float v : *ch) {
            peak = std::max(peak, std::fabs(v));
            if (std::fabs(v) >= 0.999f)
                ++clipped;
        }
    const std::vector<float> m = d.mono();
    EXPECT_GT(rms(m, 0, m.size()), 0.04) << "too quiet";
    // Effects are levelled by loudness, so a steady tone such as the alarm peaks lower than a
    // clatter; the loudness band itself is checked with the other levels.
    EXPECT_GT(peak, e.kind == "music" ? 0.4f : 0.25f);
    EXPECT_LT(static_cast<double>(clipped) / (2.0 * d.frames()), 1e-4) << "clips";
}

INSTANTIATE_TEST_SUITE_P(Manifest, AudioFile, ::testing::ValuesIn(readManifest()), testName);

} // namespace
} // namespace skyvane::audiotest
