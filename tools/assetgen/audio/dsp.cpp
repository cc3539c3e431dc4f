/*
 * Implements the filters, oscillator and envelope, and the in-place steps that finish a rendered
 * buffer. Filters and oscillators carry state from sample to sample, so one instance should serve
 * one signal, in order. The levelling functions remove the offset, measure loudness, then apply a
 * gain through a soft limiter and measure again to correct that gain.
 */
#include "dsp.hpp"

#include <algorithm>

namespace skyvane::audiogen {

// Replaces the coefficients but keeps the delayed samples, so a sweep continues without restarting
// the filter. `q` must be above zero, since alpha divides by it.
void Biquad::set(Kind kind, double freq, double q) {
    // The upper bound, 19845 Hz, stays below half the sample rate, which keeps sin(w) positive and
    // the filter stable.
    freq = std::clamp(freq, 10.0, kRate * 0.45);
    const double w = kTwoPi * freq / kRate;
    const double cw = std::cos(w);
    const double alpha = std::sin(w) / (2.0 * q);
    double b0 = 0, b1 = 0, b2 = 0;
    switch (kind) {
    case Kind::LowPass:
        b0 = (1 - cw) / 2;
        b1 = 1 - cw;
        b2 = (1 - cw) / 2;
        break;
    case Kind::HighPass:
        b0 = (1 + cw) / 2;
        b1 = -(1 + cw);
        b2 = (1 + cw) / 2;
        break;
    case Kind::BandPass: // constant 0 dB peak gain
        b0 = alpha;
        b1 = 0;
        b2 = -alpha;
        break;
    }
    const double a0 = 1 + alpha;
    b0_ = b0 / a0;
    b1_ = b1 / a0;
    b2_ = b2 / a0;
    a1_ = -2 * cw / a0;
    a2_ = (1 - alpha) / a0;
}

void Biquad::setHighShelf(double freq, double gainDb) {
    // Dividing by 40 rather than 20 gives the square root of the shelf's amplitude gain: 4 dB
    // makes a about 1.259, and the treble rises by a * a, about 1.585.
    const double a = std::pow(10.0, gainDb / 40.0);
    const double w = kTwoPi * std::clamp(freq, 10.0, kRate * 0.45) / kRate;
    const double cw = std::cos(w);
    const double beta = 2.0 * std::sqrt(a) * std::sin(w) / 2.0 * std::sqrt(2.0);
    const double a0 = (a + 1) - (a - 1) * cw + beta;
    b0_ = a * ((a + 1) + (a - 1) * cw + beta) / a0;
    b1_ = -2 * a * ((a - 1) + (a + 1) * cw) / a0;
    b2_ = a * ((a + 1) + (a - 1) * cw - beta) / a0;
    a1_ = 2 * ((a - 1) - (a + 1) * cw) / a0;
    a2_ = ((a + 1) - (a - 1) * cw - beta) / a0;
}

namespace {
// Residual that removes the discontinuity of a naive waveform at phase wrap.
double polyBlep(double t, double dt) {
    // `t` is the phase in 0..1 and `dt` its step per sample; only samples within one step of the
    // wrap are changed. The residual climbs from 0 to 1 just before the wrap and from -1 to 0 just
    // after it, so subtracting it from a saw brings both sides to the midpoint.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}
} // namespace

float Osc::next(double freq, double duty) {
    // The cap keeps the two corrected zones around a wrap from overlapping.
    const double dt = std::min(freq / kRate, 0.49);
    double out = 0;
    switch (shape_) {
    case Shape::Sine:
        out = std::sin(kTwoPi * phase_);
        break;
    case Shape::Saw:
        out = 2.0 * phase_ - 1.0 - polyBlep(phase_, dt);
        break;
    case Shape::Square:
    case Shape::Triangle: {
        out = phase_ < duty ? 1.0 : -1.0;
        out += polyBlep(phase_, dt);
        // Moves the falling edge at `duty` to phase zero, so the same residual serves it with the
        // opposite sign.
        double shifted = phase_ - duty;
        if (shifted < 0)
            shifted += 1.0;
        out -= polyBlep(shifted, dt);
        if (shape_ == Shape::Triangle) {
            // Leaky integration of the square gives a band-limited triangle.
            tri_ = dt * 4.0 * out + (1.0 - dt * 0.5) * tri_;
            out = tri_;
        }
        break;
    }
    }
    phase_ += dt;
    if (phase_ >= 1.0)
        phase_ -= 1.0;
    return static_cast<float>(out);
}

double Adsr::at(double t, double gate) const {
    auto held = [&](double u) {
        if (u < attack)
            return u / attack;
        u -= attack;
        if (u < decay)
            return 1.0 - (1.0 - sustain) * (u / decay);
        return sustain;
    };
    if (t < 0)
        return 0;
    if (t < gate)
        return held(t);
    const double r = t - gate;
    if (r >= release)
        return 0;
    return held(gate) * (1.0 - r / release);
}

void normalize(Mono& x, float peak) {
    float m = 0;
    for (float v : x)
        m = std::max(m, std::fabs(v));
    if (m <= 0)
        return;
    const float g = peak / m;
    for (float& v : x)
        v *= g;
}

void normalize(std::vector<float>& left, std::vector<float>& right, float peak) {
    // One peak over both channels gives them the same gain and so preserves the stereo balance.
    float m = 0;
    for (float v : left)
        m = std::max(m, std::fabs(v));
    for (float v : right)
        m = std::max(m, std::fabs(v));
    if (m <= 0)
        return;
    const float g = peak / m;
    for (float& v : left)
        v *= g;
    for (float& v : right)
        v *= g;
}

void fadeEdges(Mono& x, double fadeInSeconds, double fadeOutSeconds) {
    const size_t in = std::min(samplesFor(fadeInSeconds), x.size());
    const size_t out = std::min(samplesFor(fadeOutSeconds), x.size());
    for (size_t i = 0; i < in; ++i)
        x[i] *= static_cast<float>(0.5 - 0.5 * std::cos(std::numbers::pi * i / in));
    for (size_t i = 0; i < out; ++i)
        x[x.size() - 1 - i] *= static_cast<float>(0.5 - 0.5 * std::cos(std::numbers::pi * i / out));
}

void closeLoop(Mono& x, size_t overlap) {
    // `x` must hold at least `overlap` samples, because this subtraction is unsigned.
    const size_t len = x.size() - overlap;
    for (size_t i = 0; i < overlap; ++i) {
        const double u = (i + 0.5) / overlap;
        const double fadeIn = std::sin(0.5 * std::numbers::pi * u);
        const double fadeOut = std::cos(0.5 * std::numbers::pi * u);
        // With 1000 samples and an overlap of 100, the new x[0] is almost wholly the old x[900],
        // which naturally follows x[899], the last sample kept.
        x[i] = static_cast<float>(x[i] * fadeIn + x[len + i] * fadeOut);
    }
    x.resize(len);
}

double activeLoudnessDb(const Mono& x) {
    Biquad shelf, lowCut(Biquad::Kind::HighPass, 60.0, 0.5);
    shelf.setHighShelf(1500.0, 4.0);
    std::vector<double> power(x.size());
    for (size_t i = 0; i < x.size(); ++i) {
        const double y = lowCut.process(shelf.process(x[i]));
        power[i] = y * y;
    }
    const size_t window = samplesFor(0.05), hop = samplesFor(0.01);
    std::vector<double> windows;
    // The second condition gives a short or empty clip one window, so max_element has something to
    // read. The sum is still divided by the full 2205 samples, so a shorter clip reads quieter.
    for (size_t start = 0; start + window <= power.size() || windows.empty(); start += hop) {
        const size_t end = std::min(start + window, power.size());
        double sum = 0;
        for (size_t i = start; i < end; ++i)
            sum += power[i];
        windows.push_back(end > start ? sum / static_cast<double>(window) : 0.0);
        if (end == power.size())
            break;
    }
    const double loudest = *std::max_element(windows.begin(), windows.end());
    if (loudest <= 0)
        return -200.0;
    double sum = 0;
    size_t counted = 0;
    // A tenth of the power is 10 dB down. The loudest window passes its own test, so `counted` is
    // at least 1.
    for (double w : windows)
        if (w >= loudest * 0.1)
            sum += w, ++counted;
    return 10.0 * std::log10(sum / static_cast<double>(counted));
}

namespace {

float peakOf(const Mono& x) {
    float m = 0;
    for (float v : x)
        m = std::max(m, std::fabs(v));
    return m;
}

// Passes everything below the knee untouched and bends what lies above it smoothly towards
// the ceiling, so a clatter of sharp peaks can be as loud as a steady tone.
float softLimit(float v) {
    constexpr float kKnee = 0.5f;
    const float magnitude = std::fabs(v);
    if (magnitude <= kKnee)
        return v;
    // The curve leaves the knee at slope 1, so there is no corner, and flattens towards the
    // ceiling: with room 0.3, an input of 0.8 gives 0.5 + 0.3 * tanh(1), about 0.73.
    const float room = kEffectPeakCeiling - kKnee;
    return std::copysign(kKnee + room * std::tanh((magnitude - kKnee) / room), v);
}

void bringToLoudness(Mono& x) {
    // Limiting takes a little loudness away, so the gain is found again a few times.
    constexpr int kRounds = 4;
    const float peak = peakOf(x);
    if (peak <= 0)
        return;
    double gain = std::pow(10.0, (kEffectLoudnessDb - activeLoudnessDb(x)) / 20.0);
    Mono y(x.size());
    for (int round = 0; round < kRounds; ++round) {
        // Every round starts from the untouched `x`, so limiting does not pile up from one round
        // to the next.
        for (size_t i = 0; i < x.size(); ++i)
            y[i] = softLimit(static_cast<float>(x[i] * gain));
        gain *= std::pow(10.0, (kEffectLoudnessDb - activeLoudnessDb(y)) / 20.0);
    }
    x = std::move(y);
}

} // namespace

void levelEffect(Mono& x) {
    // Second-order low cut well below anything audible: a lopsided waveform's offset goes,
    // its sound stays.
    Biquad dc(Biquad::Kind::HighPass, 15.0, 0.707);
    for (float& v : x)
        v = dc.process(v);
    // Fading comes after the filter, which can leave the ends off zero; the gain and limiter that
    // follow keep zero at zero.
    fadeEdges(x, 0.0005, 0.005);
    bringToLoudness(x);
}

void levelLoop(Mono& x) {
    double mean = 0;
    for (float v : x)
        mean += v;
    mean /= static_cast<double>(std::max<size_t>(x.size(), 1));
    // Shifting all samples equally leaves the step from last to first unchanged. A filter starting
    // from rest would treat the head differently, and edge fades would dip at each repeat.
    for (float& v : x)
        v = static_cast<float>(v - mean);
    bringToLoudness(x);
}

} // namespace skyvane::audiogen
