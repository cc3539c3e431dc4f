// Looping sounds and tunes must run from their end into their start without a click or gap.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "analysis.hpp"
#include "decoded.hpp"

namespace skyvane::audiotest {
namespace {

constexpr size_t kSeamRadius = 16;
constexpr double kMaxRoughness = 1.5;

// Why a repeating signal is not seamless, or empty when it is.
std::string seamFault(const std::vector<float>& x) {
    const double roughness = seamRoughness(x, kSeamRadius);
    if (roughness > kMaxRoughness)
        return "jump at the join: " + std::to_string(roughness) + " x typical";
    // Encoder delay or padding left in would be a run of digital silence at the join.
    auto silent = [&](size_t i) { return std::fabs(x[i]) < 1e-4f; };
    size_t run = 0;
    while (run < x.size() && silent(run))
        ++run;
    for (size_t i = x.size(); i > 0 && silent(i - 1); --i)
        ++run;
    if (run > kRate / 1000)
        return "silent for " + std::to_string(run) + " samples at the join";
    return {};
}

std::vector<ManifestEntry> loopingEntries() {
    std::vector<ManifestEntry> out;
    for (const ManifestEntry& e : readManifest())
        if (loops(e))
            out.push_back(e);
    return out;
}

class AudioLoop : public ::testing::TestWithParam<ManifestEntry> {};

TEST_P(AudioLoop, JoinsEndToStartSeamlessly) {
    const Decoded d = decodeChunk(assetPath(GetParam().name));
    ASSERT_GT(d.frames(), 0u);
    EXPECT_EQ(seamFault(d.left), "") << "left";
    EXPECT_EQ(seamFault(d.right), "") << "right";
    std::printf("%-36s seam roughness L %.2f R %.2f\n", GetParam().name.c_str(),
                seamRoughness(d.left, kSeamRadius), seamRoughness(d.right, kSeamRadius));
}

INSTANTIATE_TEST_SUITE_P(Looping, AudioLoop, ::testing::ValuesIn(loopingEntries()), testName);

// The seam check itself must catch the faults it is there for.
TEST(AudioLoopCheck, CatchesACutAndDecoderPadding) {
    const Decoded d = decodeChunk(assetPath("mars-POL-wasted-love-short.mp3"));
    ASSERT_GT(d.frames(), 0u);
    ASSERT_EQ(seamFault(d.left), "");

    // A smooth track, where a click would be plainest: cut it where its last sample would
    // jump by at least 0.5 to its first.
    size_t end = d.frames() / 2;
    while (end < d.frames() && std::fabs(d.left[end - 1] - d.left[0]) < 0.5f)
        ++end;
    ASSERT_LT(end, d.frames());
    std::vector<float> cut(d.left.begin(), d.left.begin() + static_cast<long>(end));
    EXPECT_NE(seamFault(cut), "") << "a loop cut mid-note";

    std::vector<float> padded(1105, 0.0f); // a decoder that keeps the encoder delay
    padded.insert(padded.end(), d.left.begin(), d.left.end());
    EXPECT_NE(seamFault(padded), "") << "silence at the start";
}

} // namespace
} // namespace skyvane::audiotest
