// Each effect should sound like what it names. Without ears, its loudness, brightness and
// pitch over time are checked against what that kind of sound does, and printed for review.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "analysis.hpp"
#include "decoded.hpp"

namespace skyvane::audiotest {
namespace {

using Frames = std::vector<Frame>;

// Decodes each listed effect, cuts it into short frames of loudness, brightness and pitch, and
// asks a predicate from a table whether those frames behave as that kind of sound should. The
// predicates are built from small helpers that average, take a median or read one moment of a
// chosen Frame field, with thresholds relative to the loudest frame. A last test runs the same
// analysis on a synthetic tone and noise bursts whose answers are known.
double peakRms(const Frames& f) {
    double p = 0;
    for (const Frame& x : f)
        p = std::max(p, x.rms);
    return p;
}

// Mean of `field` over the frames in [from, to) seconds that are at least -20 dB.
double meanOver(const Frames& f, double from, double to, double Frame::*field) {
    // With a loudest frame of 0.4, frames below 0.04 are ignored, so a fading tail does not sway
    // the mean. Zero values are skipped too, because a pitch of 0 means that none was found.
    const double floor = 0.1 * peakRms(f);
    double sum = 0;
    int n = 0;
    for (const Frame& x : f)
        if (x.time >= from && x.time < to && x.rms >= floor && x.*field > 0)
            sum += x.*field, ++n;
    // No usable frame gives 0, which predicates must tell apart from a real measurement.
    return n ? sum / n : 0;
}

// Median, for pitch: robust against the odd octave slip of the estimator.
double medianOver(const Frames& f, double from, double to, double Frame::*field) {
    const double floor = 0.1 * peakRms(f);
    std::vector<double> v;
    for (const Frame& x : f)
        if (x.time >= from && x.time < to && x.rms >= floor && x.*field > 0)
            v.push_back(x.*field);
    if (v.empty())
        return 0;
    // Only the middle element has to be in place, so a full sort is not needed. With an even count
    // this takes the upper of the two middle values.
    std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// Reads the first frame at or after t, and gives 0 when the sound has ended before then.
double at(const Frames& f, double t, double Frame::*field) {
    for (const Frame& x : f)
        if (x.time >= t)
            return x.*field;
    return 0;
}

// The time of the last frame's centre, so up to one hop less than the true duration.
double length(const Frames& f) {
    return f.empty() ? 0 : f.back().time;
}

// Ties an asset's file name to a description for the printout and to the test that its frames must
// pass.
struct Character {
    const char* name;
    const char* expectation;
    std::function<bool(const Frames&)> holds;
};

// Built on the first call and kept for the whole run, so the returned reference stays valid.
const std::vector<Character>& characters() {
    static const std::vector<Character> table{
        {"NFF-laser.ogg", "its tone falls steeply and fast",
         [](const Frames& f) {
             const double early = meanOver(f, 0, 0.03, &Frame::centroid),
                          late = meanOver(f, 0.1, 0.16, &Frame::centroid);
             // The check that late is above 0 matters: with no usable late frame the ratio would
             // hold for any early value.
             return late > 0 && early > 2.5 * late && at(f, 0.2, &Frame::rms) < 0.1 * peakRms(f);
         }},
        {"NFF-ugly-alarm.ogg", "two tones, a fourth apart, alternate every 0.15 s",
         [](const Frames& f) {
             for (int k = 0; k < 8; ++k) {
                 // Samples the middle of each tone, at 0.075 s, 0.225 s and so on up to 1.125 s.
                 // Even steps expect 932 Hz and odd ones 698 Hz, a ratio of about 1.34. A frame
                 // without pitch reads 0 and fails the 4 % tolerance.
                 const double p = at(f, 0.15 * k + 0.075, &Frame::pitch), want = k % 2 ? 698 : 932;
                 if (std::fabs(p / want - 1) > 0.04)
                     return false;
             }
             return true;
         }},
        {"warning_cue_high.ogg", "short, two round notes, the second a fifth higher",
         [](const Frames& f) {
             // The gap between the two time ranges keeps out frames whose window straddles the
             // change of note. A fifth is a ratio of 1.5, accepted here from 1.4 to 1.6.
             const double first = medianOver(f, 0.01, 0.09, &Frame::pitch),
                          second = medianOver(f, 0.11, 0.2, &Frame::pitch);
             return length(f) <= 0.25 && first > 0 && second > 1.4 * first && second < 1.6 * first;
         }},
        {"warning_cue_low.ogg", "short, two round notes, the second a fifth lower",
         [](const Frames& f) {
             const double first = medianOver(f, 0.01, 0.09, &Frame::pitch),
                          second = medianOver(f, 0.11, 0.2, &Frame::pitch);
             // The mirror image of the high cue: here the first note is the higher one, so the
             // ratio is turned round.
             return length(f) <= 0.25 && second > 0 && first > 1.4 * second && first < 1.6 * second;
         }},
        {"laugh.ogg", "five voiced syllables, pitch stepping down, in a man's range",
         [](const Frames& f) {
             const auto b = bursts(f, 0.55, 0.35);
             // Must come before b[4] is read below, and also rejects a laugh with extra syllables.
             if (b.size() != 5)
                 return false;
             const double first = medianOver(f, b[0], b[0] + 0.15, &Frame::pitch);
             const double last = medianOver(f, b[4], b[4] + 0.3, &Frame::pitch);
             return first > 1.2 * last && last > 70 && first < 220;
         }},
        {"bones_bounce_1.ogg", "several hard knocks, each softer, within 0.6 s",
         [](const Frames& f) {
             // A new knock counts only after the level has dropped below 4 % of the peak, so the
             // ringing of one knock is not counted twice.
             const auto b = bursts(f, 0.12, 0.04);
             double later = 0;
             for (const Frame& x : f)
                 if (x.time > 0.15)
                     later = std::max(later, x.rms);
             // The size test comes first because b[3] exists only with four or more knocks.
             return b.size() >= 4 && b[3] < 0.6 && later < 0.6 * peakRms(f);
         }},
        {"fall_bounce_1.ogg", "low thuds bouncing",
         [](const Frames& f) {
             // Needs at least three separate thuds, and a centroid under 600 Hz during the first
             // 0.1 s.
             return bursts(f, 0.1, 0.03).size() >= 3 && meanOver(f, 0, 0.1, &Frame::centroid) < 600;
         }},
        {"fruit_splat_4.ogg", "a burst that turns duller as it dies",
         [](const Frames& f) {
             return meanOver(f, 0, 0.05, &Frame::centroid) >
                        1.5 * meanOver(f, 0.2, 0.35, &Frame::centroid) &&
                    length(f) < 0.5;
         }},
        {"gem_pickup.ogg", "short, bright, second note higher",
         [](const Frames& f) {
             // Compares one frame inside each note, at 0.03 s and at 0.12 s, rather than averages.
             return length(f) <= 0.25 && meanOver(f, 0, 0.2, &Frame::centroid) > 1200 &&
                    at(f, 0.12, &Frame::pitch) > 1.3 * at(f, 0.03, &Frame::pitch);
         }},
        {"laser_fire_lp.ogg", "a steady hum with no swells or gaps",
         [](const Frames& f) {
             const double mean = meanOver(f, 0, 2, &Frame::rms);
             // Three frames are left off at each end, because their windows reach past the sound
             // into silence and read too low. The range needs at least six frames.
             return std::all_of(f.begin() + 3, f.end() - 3, [&](const Frame& x) {
                 return x.rms > 0.5 * mean && x.rms < 2 * mean;
             });
         }},
        {"missile_launch.ogg", "a roar rising in brightness",
         [](const Frames& f) {
             return meanOver(f, 0.5, 0.7, &Frame::centroid) >
                    2 * meanOver(f, 0.02, 0.15, &Frame::centroid);
         }},
        {"player_bones.ogg", "a sustained 110 Hz electric buzz",
         [](const Frames& f) {
             // Still above 40 % of the peak at 0.4 s, which a struck or decaying sound would not
             // be.
             return at(f, 0.4, &Frame::rms) > 0.4 * peakRms(f) && at(f, 0.4, &Frame::pitch) > 100 &&
                    at(f, 0.4, &Frame::pitch) < 120;
         }},
        {"player_hurt_1.ogg", "a high voice sliding down",
         [](const Frames& f) {
             const double early = medianOver(f, 0.05, 0.12, &Frame::pitch),
                          late = medianOver(f, 0.25, 0.35, &Frame::pitch);
             // The outer limits keep the voice between 250 and 500 Hz, so a slide in the wrong
             // register fails as well.
             return early > 1.15 * late && late > 250 && early < 500;
         }},
        {"rocket_explode_1.ogg", "a bang that darkens into a long fading rumble",
         [](const Frames& f) {
             // The length test also guards the reading at 1.2 s, which would be 0, and so pass as
             // quiet, if the sound had already ended.
             return meanOver(f, 0, 0.1, &Frame::centroid) >
                        2 * meanOver(f, 0.8, 1.2, &Frame::centroid) &&
                    at(f, 1.2, &Frame::rms) < 0.3 * peakRms(f) && length(f) > 1.2;
         }},
        {"flap.ogg", "one short, soft swell of air",
         [](const Frames& f) {
             const auto loudest = std::max_element(f.begin(), f.end(),
                                                   [](auto& a, auto& b) { return a.rms < b.rms; });
             // With these thresholds a dip that stays above 20 % of the peak does not split the
             // swell in two.
             return length(f) <= 0.2 && bursts(f, 0.5, 0.2).size() == 1 && loudest->time < 0.08 &&
                    meanOver(f, 0, 0.15, &Frame::centroid) < 2500;
         }},
    };
    return table;
}

TEST(SoundCharacter, EveryEffectBehavesLikeWhatItNames) {
    size_t sounds = 0;
    // The comparison adds 1 for each sound and 0 for each tune, so music needs no row in the
    // table.
    for (const ManifestEntry& e : readManifest())
        sounds += e.kind == "sound";
    // Only the counts are compared, so a new effect in the manifest needs a new row in the table.
    EXPECT_EQ(characters().size(), sounds) << "every effect has an expectation";
    for (const Character& c : characters()) {
        const Decoded d = decodeChunk(assetPath(c.name));
        ASSERT_GT(d.frames(), 0u) << c.name;
        // Frames are 10 ms apart, and pitch is requested because many of the predicates read it.
        const Frames f = analyse(d.mono(), 0.01, true);
        std::printf("%s\n", describe(std::string(c.name) + ": " + c.expectation, f, 12).c_str());
        EXPECT_TRUE(c.holds(f)) << c.name << ": expected " << c.expectation;
    }
}

// The measurements the table relies on, against signals whose answers are known.
TEST(SoundCharacter, AnalysisFindsKnownPitchBrightnessAndBursts) {
    std::vector<float> tone(kRate / 2), noise(kRate / 2);
    uint32_t s = 1;
    for (size_t i = 0; i < tone.size(); ++i) {
        tone[i] = static_cast<float>(0.5 * std::sin(2 * 3.14159265 * 220 * i / kRate));
        // A fixed seed and unsigned arithmetic, which wraps by definition, give the same noise on
        // every run.
        s = s * 1664525u + 1013904223u;
        const bool on = (i / 4410) % 2 == 0; // 0.1 s bursts
        // Read as signed, the value spans about 2.1e9 either side of zero, so the division leaves
        // noise within about 0.5.
        noise[i] = on ? static_cast<float>(static_cast<int32_t>(s)) / 4.3e9f : 0.0f;
    }
    const Frames t = analyse(tone, 0.01, true), n = analyse(noise, 0.01, true);
    // Pitch comes from a lag in whole samples, so 220 Hz can only be met approximately.
    EXPECT_NEAR(at(t, 0.25, &Frame::pitch), 220, 3);
    EXPECT_NEAR(at(t, 0.25, &Frame::centroid), 220, 60);
    EXPECT_GT(at(n, 0.05, &Frame::centroid), 6000);
    // Half a second holds bursts starting at 0, 0.2 and 0.4 s.
    EXPECT_EQ(bursts(n, 0.5, 0.2).size(), 3u);
}

} // namespace
} // namespace skyvane::audiotest
