/*
 * Builds struck, wet and airy sounds plus two warning cues by adding decaying sines and filtered
 * noise into a mono buffer of fixed length. The helpers mix into the buffer instead of overwriting
 * it, so knocks and thuds may overlap. Noise generators start from fixed seeds and are passed on
 * from call to call, so changing the order or number of draws alters what follows. Each finished
 * buffer has its edges faded and is then levelled.
 */
#include <algorithm>
#include <array>

#include "effects.hpp"

namespace skyvane::audiogen {

namespace {

// A struck hard object: a few damped modes and a click of noise, added into `out` at `at`.
void addKnock(Mono& out, double at, double gain, std::array<double, 3> modes, double t60,
              Noise& noise) {
    const size_t start = samplesFor(at);
    // The inner min keeps the unsigned subtraction from wrapping: a start beyond the buffer gives
    // n = 0, and a knock near the end is cut short.
    const size_t n = std::min(samplesFor(t60), out.size() - std::min(out.size(), start));
    Biquad click(Biquad::Kind::BandPass, modes[1] * 1.5, 1.0);
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        double s = 0;
        // Higher modes are weaker and die sooner: with t60 = 0.09 the three last 0.09, 0.045 and
        // 0.03 s at weights 1, 1/2 and 1/3.
        for (size_t m = 0; m < modes.size(); ++m)
            s += std::sin(kTwoPi * modes[m] * t) * decay60(t, t60 / (1.0 + m)) / (1.0 + m);
        s += 0.8 * click.process(noise.next()) * decay60(t, 0.006);
        // The 0.5 ms ramp starts from zero, so a knock mixed over a ringing one adds no step.
        out[start + i] += static_cast<float>(gain * s * std::min(1.0, t / 0.0005));
    }
}

// A soft heavy impact: a sine dropping in pitch with a muffled noise burst.
void addThud(Mono& out, double at, double gain, double pitch, Noise& noise) {
    const size_t start = samplesFor(at);
    const size_t n = std::min(samplesFor(0.35), out.size() - std::min(out.size(), start));
    Biquad muffle(Biquad::Kind::LowPass, 500, 0.7);
    double phase = 0;
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        // Phase is accumulated in cycles because the pitch moves; multiplying the current pitch by
        // t would bend the sweep.
        phase += glide(pitch, pitch * 0.5, t, 0.08) / kRate;
        const double s = std::sin(kTwoPi * phase) * decay60(t, 0.25) +
                         1.2 * muffle.process(noise.next()) * decay60(t, 0.06);
        out[start + i] += static_cast<float>(gain * s * std::min(1.0, t / 0.001));
    }
}

} // namespace

Mono makeBonesBounce() {
    Mono out(samplesFor(0.8));
    Noise noise(0xb0e5), scatter(0x7777);
    // Each bounce comes sooner and softer; small bones rattle after each one.
    const std::array<double, 5> times{0.0, 0.2, 0.34, 0.44, 0.51};
    for (size_t k = 0; k < times.size(); ++k) {
        // Gains run 1, 0.6, 0.36, 0.216, 0.13. Tuning and rattle positions come from their own
        // generator, so they don't depend on how many noise samples the knocks consume.
        const double gain = std::pow(0.6, static_cast<double>(k));
        const double tune = 1.0 + 0.08 * scatter.next();
        addKnock(out, times[k], gain, {640 * tune, 1230 * tune, 2010 * tune}, 0.09, noise);
        for (int r = 0; r < 3; ++r) {
            // Rattles land 15 to 75 ms after their bounce, so even the last ends by 0.51 + 0.075 +
            // 0.04 = 0.625 s, inside the buffer.
            const double at = times[k] + 0.015 + 0.06 * scatter.unit();
            const double pitch = 1500 + 900 * scatter.unit();
            addKnock(out, at, 0.35 * gain, {pitch, pitch * 1.71, pitch * 2.37}, 0.04, noise);
        }
    }
    fadeEdges(out, 0.0005, 0.05);
    levelEffect(out);
    return out;
}

Mono makeFallBounce() {
    Mono out(samplesFor(0.9));
    Noise noise(0xfa11);
    // The gaps shrink from 0.3 to 0.2 to 0.12 s. The last thud would run to 0.97 s, so addThud
    // trims it to the 0.28 s that remain.
    const std::array<double, 4> times{0.0, 0.3, 0.5, 0.62};
    for (size_t k = 0; k < times.size(); ++k)
        addThud(out, times[k], std::pow(0.5, static_cast<double>(k)), 95.0 + 10.0 * k, noise);
    fadeEdges(out, 0.0005, 0.05);
    levelEffect(out);
    return out;
}

Mono makeFruitSplat() {
    const double len = 0.45;
    Mono out(samplesFor(len));
    Noise noise(0x5b1a7), bubbles(0xbb);
    Biquad wet(Biquad::Kind::LowPass, 3000, 1.4);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // The cutoff moves once per 32 samples, which spares recomputing the filter for every
        // sample of a slow sweep.
        if (i % 32 == 0)
            wet.set(Biquad::Kind::LowPass, glide(3500, 350, t, 0.25), 1.6);
        out[i] = static_cast<float>(wet.process(noise.next()) * decay60(t, 0.3) *
                                    std::min(1.0, t / 0.002));
    }
    addThud(out, 0.0, 0.6, 140, noise);
    // Squelchy droplets: short downward chirps scattered over the first 0.25 s.
    for (int k = 0; k < 7; ++k) {
        const size_t start = samplesFor(0.01 + 0.24 * bubbles.unit());
        const double f0 = 700 + 700 * bubbles.unit();
        // The latest start is 0.25 s in a 0.45 s buffer, so this subtraction cannot wrap; a longer
        // scatter would need the guard used in addThud.
        const size_t n = std::min(samplesFor(0.045), out.size() - start);
        double phase = 0;
        for (size_t i = 0; i < n; ++i) {
            const double t = static_cast<double>(i) / kRate;
            phase += glide(f0, f0 * 0.4, t, 0.045) / kRate;
            // The half-sine window is zero at the start and nearly zero at the end, so droplets
            // need no separate fades.
            out[start + i] += static_cast<float>(0.35 * std::sin(kTwoPi * phase) *
                                                 std::sin(std::numbers::pi * i / n));
        }
    }
    fadeEdges(out, 0.0005, 0.05);
    levelEffect(out);
    return out;
}

Mono makeGemPickup() {
    Mono out(samplesFor(0.24));
    // Two bell strikes a fifth apart; the partials at 2.76 and 5.4 give the glassy ring.
    const std::array<std::pair<double, double>, 2> notes{{{0.0, 1318.5}, {0.055, 1975.5}}};
    for (const auto& [at, f] : notes) {
        const size_t start = samplesFor(at);
        for (size_t i = start; i < out.size(); ++i) {
            // Time restarts at each strike, so both notes begin at phase zero while the first
            // still rings under the second.
            const double t = static_cast<double>(i - start) / kRate;
            const double s = std::sin(kTwoPi * f * t) +
                             0.35 * std::sin(kTwoPi * 2.76 * f * t) * decay60(t, 0.06) +
                             0.15 * std::sin(kTwoPi * 5.4 * f * t) * decay60(t, 0.03);
            out[i] += static_cast<float>(0.5 * s * decay60(t, 0.2) * std::min(1.0, t / 0.001));
        }
    }
    fadeEdges(out, 0.0005, 0.04);
    levelEffect(out);
    return out;
}

Mono makeFlap() {
    const double len = 0.16;
    Mono out(samplesFor(len));
    Noise noise(0xf1a9);
    Biquad air(Biquad::Kind::BandPass, 1200, 1.1);
    Biquad body(Biquad::Kind::LowPass, 220, 0.7);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        if (i % 32 == 0)
            air.set(Biquad::Kind::BandPass, glide(1400, 380, t, len), 1.1);
        // The wing pushes air: a swell that peaks early and dies away.
        const double u = t / len;
        // The exponent 0.6 moves the peak forward: the sine tops out where u^0.6 = 0.5, at u =
        // 0.315, or about 50 ms into the beat.
        const double env = std::pow(std::sin(std::numbers::pi * std::pow(u, 0.6)), 2.0);
        const float n = noise.next();
        out[i] = static_cast<float>((air.process(n) + 2.5 * body.process(n)) * env);
    }
    fadeEdges(out, 0.001, 0.01);
    levelEffect(out);
    return out;
}

namespace {

// Two round sine notes, 0.1 s apart: soft beside the alarm's harsh tones, so the cue reads as
// "look" rather than "danger", and its direction (rising or falling) tells the half.
Mono warningCue(double first, double second) {
    Mono out(samplesFor(0.24));
    const std::array<std::pair<double, double>, 2> notes{{{0.0, first}, {0.1, second}}};
    for (const auto& [at, f] : notes) {
        const size_t start = samplesFor(at);
        for (size_t i = start; i < out.size(); ++i) {
            const double t = static_cast<double>(i - start) / kRate;
            const double s = std::sin(kTwoPi * f * t) + 0.2 * std::sin(kTwoPi * 2 * f * t);
            // A 4 ms ramp, longer than the gem's 1 ms, rounds the onset of each note.
            out[i] += static_cast<float>(0.5 * s * decay60(t, 0.12) * std::min(1.0, t / 0.004));
        }
    }
    fadeEdges(out, 0.0005, 0.03);
    levelEffect(out);
    return out;
}

} // namespace

Mono makeWarningCueHigh() {
    // Up a fifth; the low cue falls by the same ratio, 659.3 / 440 = 1.5.
    return warningCue(880.0, 1318.5);
}

Mono makeWarningCueLow() {
    return warningCue(659.3, 440.0);
}

} // namespace skyvane::audiogen
