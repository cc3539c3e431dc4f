// Levels of the built sounds and tunes, as the player hears them next to one another: every
// effect in one loudness band, no file sitting off centre, and no loop that fades before
// it joins its start.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

#include "analysis.hpp"
#include "decoded.hpp"
#include "dsp.hpp"

namespace skyvane::audiotest {
namespace {

// Effects may differ by this much from the level they are made to; the codec moves it
// by a fraction of a dB.
constexpr double kLoudnessTolerance = 1.5;
constexpr double kMaxDcOffset = 0.002;
// Around the join, 100 ms may not fall further below the track's typical 100 ms than this.
constexpr double kJoinWindowSeconds = 0.1;
constexpr double kMaxJoinDipDb = 12.0;

double db(double amplitude) {
    return 20.0 * std::log10(std::max(amplitude, 1e-9));
}

double mean(const std::vector<float>& x) {
    return std::accumulate(x.begin(), x.end(), 0.0) /
           static_cast<double>(std::max<size_t>(x.size(), 1));
}

// How far the quieter of the last and the first 100 ms lies below the median 100 ms, in dB.
double joinDipDb(const std::vector<float>& x) {
    const size_t window = static_cast<size_t>(kJoinWindowSeconds * kRate);
    std::vector<double> levels;
    for (size_t start = 0; start + window <= x.size(); start += window)
        levels.push_back(rms(x, start, window));
    if (levels.empty())
        return 0;
    std::nth_element(levels.begin(), levels.begin() + static_cast<long>(levels.size() / 2),
                     levels.end());
    const double typical = levels[levels.size() / 2];
    const double join = std::min(rms(x, x.size() - window, window), rms(x, 0, window));
    return db(typical) - db(join);
}

std::vector<ManifestEntry> entries(bool wantSounds) {
    std::vector<ManifestEntry> out;
    for (const ManifestEntry& e : readManifest())
        if ((e.kind == "sound") == wantSounds)
            out.push_back(e);
    return out;
}

class EffectLevel : public ::testing::TestWithParam<ManifestEntry> {};

TEST_P(EffectLevel, SitsInTheEffectsLoudnessBandWithoutOffset) {
    const Decoded d = decodeChunk(assetPath(GetParam().name));
    ASSERT_GT(d.frames(), 0u);
    const double loudness = audiogen::activeLoudnessDb(d.mono());
    EXPECT_NEAR(loudness, audiogen::kEffectLoudnessDb, kLoudnessTolerance)
        << "out of the effects' band";
    EXPECT_LT(std::fabs(mean(d.mono())), kMaxDcOffset) << "DC offset";
    std::printf("%-24s loudness %6.2f dB  offset %+.5f\n", GetParam().name.c_str(), loudness,
                mean(d.mono()));
}

INSTANTIATE_TEST_SUITE_P(Effects, EffectLevel, ::testing::ValuesIn(entries(true)), testName);

class TuneLevel : public ::testing::TestWithParam<ManifestEntry> {};

TEST_P(TuneLevel, IsCentredAndKeepsItsLevelIntoTheJoin) {
    const Decoded d = decodeChunk(assetPath(GetParam().name));
    ASSERT_GT(d.frames(), 0u);
    for (const auto* channel : {&d.left, &d.right})
        EXPECT_LT(std::fabs(mean(*channel)), kMaxDcOffset) << "DC offset";
    EXPECT_LT(joinDipDb(d.mono()), kMaxJoinDipDb) << "the tune fades before it loops";
    std::printf("%-36s join %5.1f dB below typical\n", GetParam().name.c_str(),
                joinDipDb(d.mono()));
}

INSTANTIATE_TEST_SUITE_P(Tunes, TuneLevel, ::testing::ValuesIn(entries(false)), testName);

TEST(EffectLevelCheck, TheLoudnessMeasureHearsLevelsNotSilenceOrDeepBass) {
    auto tone = [](double hz, double amplitude, double seconds) {
        std::vector<float> x(static_cast<size_t>(seconds * kRate));
        for (size_t i = 0; i < x.size(); ++i)
            x[i] = static_cast<float>(amplitude *
                                      std::sin(2 * M_PI * hz * static_cast<double>(i) / kRate));
        return x;
    };
    const double reference = audiogen::activeLoudnessDb(tone(1000, 0.5, 0.5));
    EXPECT_NEAR(audiogen::activeLoudnessDb(tone(1000, 0.25, 0.5)), reference - 6.02, 0.1)
        << "half the level";
    auto padded = tone(1000, 0.5, 0.5);
    padded.insert(padded.end(), 2 * kRate, 0.0f);
    EXPECT_NEAR(audiogen::activeLoudnessDb(padded), reference, 0.3)
        << "silence after a sound is not heard";
    EXPECT_LT(audiogen::activeLoudnessDb(tone(40, 0.5, 0.5)), reference - 3)
        << "deep bass weighs less";
    EXPECT_GT(audiogen::activeLoudnessDb(tone(4000, 0.5, 0.5)), reference + 1)
        << "treble weighs more";
}

TEST(TuneLevelCheck, AJoinDipIsFoundWhereTheTuneFadesOut) {
    const Decoded d = decodeChunk(assetPath("menu-POL-divide-by-zero-short.mp3"));
    ASSERT_GT(d.frames(), 0u);
    std::vector<float> faded = d.mono();
    const size_t fade = static_cast<size_t>(0.2 * kRate);
    for (size_t i = 0; i < fade; ++i)
        faded[faded.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade) * 0.01f;
    EXPECT_GT(joinDipDb(faded), kMaxJoinDipDb);
}

} // namespace
} // namespace skyvane::audiotest
