#include <algorithm>
#include <array>
#include <functional>

#include "effects.hpp"

namespace skyvane::audiogen {

namespace {

struct Formants {
    std::array<double, 4> freq;
    std::array<double, 4> gain;
};

// Source-filter voice: a glottal buzz (saw with a spectral tilt) plus breath noise, both
// through four parallel formant resonators. Curves give pitch, vowel, loudness and breath
// over time; the result is added into `out` from `at`.
struct VoiceCurves {
    std::function<double(double)> pitch;
    std::function<Formants(double)> vowel;
    std::function<double(double)> voiced;
    std::function<double(double)> breath;
};

void addVoice(Mono& out, double at, double len, const VoiceCurves& c, uint32_t seed) {
    const size_t start = samplesFor(at);
    const size_t n = std::min(samplesFor(len), out.size() - std::min(out.size(), start));
    Osc glottis(Osc::Shape::Saw);
    OnePole tilt(1200);
    Noise noise(seed);
    std::array<Biquad, 4> resonators;
    Formants f = c.vowel(0);
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        if (i % 32 == 0) {
            f = c.vowel(t);
            for (size_t k = 0; k < 4; ++k)
                resonators[k].set(Biquad::Kind::BandPass, f.freq[k], 6.0 + 2.0 * k);
        }
        const double pitch = c.pitch(t) * (1.0 + 0.004 * noise.next());
        const double source =
            tilt.process(glottis.next(pitch)) * c.voiced(t) + 0.5 * noise.next() * c.breath(t);
        double s = 0;
        for (size_t k = 0; k < 4; ++k)
            s += f.gain[k] * resonators[k].process(static_cast<float>(source));
        out[start + i] += static_cast<float>(s);
    }
}

// Smooth 0..1..0 envelope over [0, len] with the given edge times.
double syllableEnv(double t, double len, double rise, double fall) {
    if (t < 0 || t > len)
        return 0;
    return std::min({1.0, t / rise, (len - t) / fall});
}

} // namespace

Mono makeVillainLaugh() {
    // "HA ha ha ha haaa": each syllable a breathy "h" into an open "a", the pitch stepping
    // down; the last one held with a wobble. Low and gravelly for the villain.
    Mono out(samplesFor(1.6));
    const Formants ah{{720, 1150, 2450, 3300}, {1.0, 0.55, 0.25, 0.12}};
    struct Syllable {
        double at, len, pitch;
    };
    const std::array<Syllable, 5> laugh{{{0.0, 0.2, 150},
                                         {0.24, 0.16, 138},
                                         {0.44, 0.16, 128},
                                         {0.64, 0.16, 118},
                                         {0.84, 0.55, 108}}};
    uint32_t seed = 0x4a4a;
    for (size_t k = 0; k < laugh.size(); ++k) {
        const Syllable s = laugh[k];
        const double h = 0.045; // aspiration before the vowel
        const bool last = k + 1 == laugh.size();
        VoiceCurves c{
            [=](double t) {
                const double wobble =
                    last ? 0.05 * std::sin(kTwoPi * 6.5 * t) * std::min(1.0, t / 0.2) : 0.0;
                return s.pitch * (1.0 + 0.12 * std::max(0.0, 1.0 - t / s.len) + wobble) *
                       (last ? glide(1, 0.8, t, s.len) : 1);
            },
            [=](double t) {
                Formants f = ah;
                f.freq[0] *= 0.75 + 0.25 * std::min(1.0, t / (h + 0.03)); // jaw opening
                return f;
            },
            [=](double t) { return syllableEnv(t - h, s.len - h, 0.02, last ? 0.2 : 0.04); },
            [=](double t) {
                return 0.9 * syllableEnv(t, h + 0.03, 0.01, 0.03) +
                       0.08 * syllableEnv(t, s.len, 0.05, 0.05);
            }};
        addVoice(out, s.at, s.len + 0.01, c, seed++);
    }
    // A hall's short echo makes the laugh theatrical.
    Mono dry = out;
    for (const auto& [delay, gain] :
         std::array<std::pair<double, double>, 3>{{{0.11, 0.18}, {0.23, 0.09}, {0.35, 0.04}}}) {
        const size_t d = samplesFor(delay);
        for (size_t i = d; i < out.size(); ++i)
            out[i] += static_cast<float>(gain * dry[i - d]);
    }
    fadeEdges(out, 0.001, 0.1);
    levelEffect(out);
    return out;
}

Mono makeHurtCry() {
    // A hit, then a short high "ow" sliding from an open "a" to a rounded "u".
    Mono out(samplesFor(0.45));
    Noise noise(0x0a0a);
    Biquad hit(Biquad::Kind::LowPass, 900, 0.8);
    for (size_t i = 0; i < samplesFor(0.08); ++i) {
        const double t = static_cast<double>(i) / kRate;
        out[i] += static_cast<float>(
            (0.9 * hit.process(noise.next()) + 0.6 * std::sin(kTwoPi * 120 * t)) *
            decay60(t, 0.07));
    }
    const double len = 0.36;
    VoiceCurves c{[=](double t) { return glide(440, 300, t, len); },
                  [=](double t) {
                      const double u = std::min(1.0, t / len);
                      return Formants{{900 - 450 * u, 1350 - 500 * u, 2900, 3900},
                                      {1.0, 0.6 - 0.2 * u, 0.3, 0.12}};
                  },
                  [=](double t) { return syllableEnv(t, len, 0.015, 0.12); },
                  [=](double t) { return 0.15 * syllableEnv(t, len, 0.01, 0.1); }};
    addVoice(out, 0.03, len, c, 0x0b0b);
    fadeEdges(out, 0.0005, 0.04);
    levelEffect(out);
    return out;
}

} // namespace skyvane::audiogen
