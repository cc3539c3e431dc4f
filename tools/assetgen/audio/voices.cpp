// The instruments of the music: each turns one note into mono samples.
#include <algorithm>
#include <array>

#include "song.hpp"

namespace skyvane::audiogen {

namespace {

using Shape = Osc::Shape;

// Gentle vibrato that fades in after the note has settled.
double vibrato(double t, double depth) {
    // Returns a factor for the frequency, not an offset. It stays at 1 for the first 0.15 s and
    // reaches full depth at 0.35 s, so short notes stay steady. A depth of 0.006 moves 440 Hz by
    // at most 2.64 Hz either way.
    return 1.0 +
           depth * std::min(1.0, std::max(0.0, (t - 0.15) / 0.2)) * std::sin(kTwoPi * 5.5 * t);
}

// The buffer covers the held time plus the envelope's release, so a voice is longer than its gate.
Mono lead(Shape shape, double hz, double gate, float vel, double duty, double cutoff,
          const Adsr& env) {
    Mono out(samplesFor(env.total(gate)));
    Osc a(shape), b(shape, 0.37);
    Biquad tone(Biquad::Kind::LowPass, cutoff, 0.8);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double f = hz * vibrato(t, 0.006);
        // Both oscillators follow the same vibrato, which keeps their ratio at 1.004; at 440 Hz
        // they beat about 1.8 times a second.
        const double s = 0.6 * a.next(f, duty) + 0.4 * b.next(f * 1.004, duty);
        out[i] = tone.process(static_cast<float>(s * env.at(t, gate) * vel));
    }
    return out;
}

Mono brass(double hz, double gate, float vel) {
    const Adsr env{0.03, 0.15, 0.75, 0.12};
    Mono out(samplesFor(env.total(gate)));
    Osc a(Shape::Saw), b(Shape::Saw, 0.5), c(Shape::Square);
    // Has no settings yet: the loop sets it at sample 0, before the first process(), and then
    // every 32 samples, which spares working out new coefficients for each one.
    Biquad tone;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double e = env.at(t, gate);
        // The filter opens with the breath, as a horn brightens when blown harder.
        if (i % 32 == 0)
            tone.set(Biquad::Kind::LowPass, 700 + 3200 * e, 1.0);
        const double f = hz * vibrato(t, 0.005);
        // The square runs an octave below the note, and the weights sum to 1.
        const double s = 0.4 * a.next(f) + 0.4 * b.next(f * 0.997) + 0.2 * c.next(f * 0.5);
        out[i] = tone.process(static_cast<float>(s * e * vel));
    }
    return out;
}

Mono pluck(double hz, double gate, float vel) {
    // The ring is capped: a gate of 0.3 s gives 0.42 s of sound, and anything from 0.6 s up gives
    // 0.72 s.
    const double len = std::min(gate, 0.6) + 0.12;
    Mono out(samplesFor(len));
    Osc a(Shape::Saw), b(Shape::Square);
    Biquad tone;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // The cutoff sinks towards 500 Hz much faster than the level fades, so the note begins
        // bright and ends dull.
        if (i % 32 == 0)
            tone.set(Biquad::Kind::LowPass, 500 + 4500 * decay60(t, 0.25), 1.2);
        // Fades over 0.08 s once the gate ends. For gates up to 0.6 s the buffer runs 0.04 s
        // longer, which leaves room for the filter to settle.
        const double release = t < gate ? 1.0 : std::max(0.0, 1.0 - (t - gate) / 0.08);
        const double s = 0.6 * a.next(hz) + 0.4 * b.next(hz * 1.003, 0.3);
        out[i] = tone.process(
            static_cast<float>(s * decay60(t, 0.9) * release * vel * std::min(1.0, t / 0.002)));
    }
    return out;
}

// Struck tone from sine partials: `ratios` and their decay times; `tail` caps the ring.
Mono struck(double hz, float vel, const std::array<std::pair<double, double>, 3>& partials,
            double tail) {
    Mono out(samplesFor(tail));
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        double s = 0;
        double weight = 1.0;
        // Weights run 1, 0.4, 0.16, so the order of the partials sets their loudness. Each has its
        // own decay, and the tone changes as it rings.
        for (const auto& [ratio, t60] : partials) {
            s += weight * std::sin(kTwoPi * hz * ratio * t) * decay60(t, t60);
            weight *= 0.4;
        }
        // The 1 ms ramp softens the onset, so the strike does not start with a click.
        out[i] = static_cast<float>(s * vel * std::min(1.0, t / 0.001));
    }
    return out;
}

Mono pad(double hz, double gate, float vel) {
    const Adsr env{0.35, 0.6, 0.8, 0.8};
    Mono out(samplesFor(env.total(gate)));
    Osc a(Shape::Saw), b(Shape::Saw, 0.3), c(Shape::Saw, 0.7);
    // The cutoff follows the pitch up to 350 Hz and then stays at 1400: a C3 near 131 Hz is cut at
    // about 523 Hz.
    Biquad tone(Biquad::Kind::LowPass, std::min(1400.0, hz * 4), 0.7);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double s = (a.next(hz * 0.993) + b.next(hz) + c.next(hz * 1.007)) / 3.0;
        out[i] = tone.process(static_cast<float>(s * env.at(t, gate) * vel));
    }
    return out;
}

Mono bassVoice(double hz, double gate, float vel, bool acid) {
    const Adsr env{0.004, 0.2, 0.75, 0.05};
    Mono out(samplesFor(env.total(gate)));
    Osc body(acid ? Shape::Saw : Shape::Square), sub(Shape::Sine);
    Biquad tone;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // The sweep starts afresh with each note. Acid falls towards 250 Hz from a higher start
        // and with a sharper resonance than the plain bass, which falls towards 300 Hz.
        if (i % 32 == 0) {
            const double sweep =
                acid ? 250 + 2600 * decay60(t, 0.18) : 300 + 900 * decay60(t, 0.12);
            tone.set(Biquad::Kind::LowPass, sweep, acid ? 3.5 : 0.9);
        }
        // Only the body goes through the filter; the sine is added after it, so the fundamental
        // keeps its weight when the cutoff drops.
        const double s = 0.3 * tone.process(body.next(hz, 0.5)) + 0.3 * sub.next(hz);
        out[i] = static_cast<float>(s * env.at(t, gate) * vel);
    }
    return out;
}

Mono kick(float vel) {
    Mono out(samplesFor(0.4));
    double phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // Phase is summed in cycles because the pitch moves; multiplying the current frequency by
        // t would make the phase jump about during the glide.
        phase += glide(170, 48, t, 0.07) / kRate;
        out[i] =
            static_cast<float>(std::tanh(1.6 * std::sin(kTwoPi * phase)) * decay60(t, 0.38) * vel);
    }
    return out;
}

// Filtered noise with a decay, optionally several quick strikes (a clap's hands).
Mono noiseHit(Biquad::Kind kind, double freq, double q, double t60, double len, float vel,
              uint32_t seed, int strikes = 1) {
    Mono out(samplesFor(len));
    Noise noise(seed);
    Biquad filter(kind, freq, q);
    const double spacing = 0.011;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // Picks the strike that t falls in and holds at the last. With 3 strikes, t = 0.015 gives
        // strike 1, 0.004 s in, while t = 0.1 is clamped from 9 to strike 2, 0.078 s in. With one
        // strike, local is simply t.
        const int k = std::min(strikes - 1, static_cast<int>(t / spacing));
        const double local = t - k * spacing;
        // Early strikes die within their 11 ms slot, and only the last one rings for t60.
        const double env = k + 1 < strikes ? decay60(local, 0.01) : decay60(local, t60);
        out[i] = static_cast<float>(filter.process(noise.next()) * env * vel *
                                    std::min(1.0, t / 0.0005));
    }
    return out;
}

Mono snare(float vel, uint32_t seed) {
    // The noise sets the length, 0.25 s; the loop then mixes a short 185 Hz tone into the same
    // buffer as the drum's body.
    Mono out = noiseHit(Biquad::Kind::BandPass, 2200, 0.6, 0.17, 0.25, 2.0f * vel, seed);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        out[i] = 1.6f * out[i] +
                 static_cast<float>(0.5 * std::sin(kTwoPi * 185 * t) * decay60(t, 0.08) * vel);
    }
    return out;
}

Mono tom(double hz, float vel) {
    Mono out(samplesFor(0.45));
    double phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // Starts at 1.6 times the note and settles on it: pitch 43 drops from about 157 Hz to 98
        // Hz.
        phase += glide(hz * 1.6, hz, t, 0.05) / kRate;
        out[i] = static_cast<float>(std::sin(kTwoPi * phase) * decay60(t, 0.42) * vel);
    }
    return out;
}

Mono shaker(float vel, uint32_t seed) {
    Mono out = noiseHit(Biquad::Kind::HighPass, 5500, 0.7, 0.06, 0.09, 2.0f * vel, seed);
    // Swells over 12 ms, on top of the much shorter ramp in noiseHit, so the peak comes late and
    // the grain sounds soft.
    for (size_t i = 0; i < out.size(); ++i)
        out[i] *= static_cast<float>(std::min(1.0, i / (0.012 * kRate)));
    return out;
}

} // namespace

// Not every argument reaches every voice. Struck tones and drums have fixed lengths and ignore
// `gate`, the kick and the noise drums ignore `hz` as well, and `seed` matters only to voices
// built on noise.
Mono renderVoice(Instrument instrument, double hz, double gate, float velocity, uint32_t seed) {
    switch (instrument) {
    case Instrument::SquareLead:
        return lead(Shape::Square, hz, gate, velocity, 0.3, 4200, {0.005, 0.12, 0.6, 0.08});
    case Instrument::SawLead:
        return lead(Shape::Saw, hz, gate, velocity, 0.5, 3600, {0.01, 0.2, 0.7, 0.12});
    case Instrument::Brass:
        return brass(hz, gate, velocity);
    case Instrument::Pluck:
        return pluck(hz, gate, velocity);
    case Instrument::Bell:
        return struck(hz, velocity, {{{1.0, 1.4}, {2.0, 0.5}, {3.0, 0.2}}}, 1.4);
    case Instrument::Marimba:
        // The upper partials are gone within 0.06 s, which leaves a knock followed by an almost
        // pure tone.
        return struck(hz, velocity, {{{1.0, 0.55}, {4.0, 0.06}, {9.8, 0.015}}}, 0.6);
    case Instrument::MetalHit:
        // Ratios that are not whole numbers keep the partials from blending into one clear pitch,
        // hence the clang.
        return struck(hz, velocity, {{{1.0, 0.9}, {2.41, 0.6}, {3.77, 0.4}}}, 0.9);
    case Instrument::Pad:
        return pad(hz, gate, velocity);
    case Instrument::Bass:
        return bassVoice(hz, gate, velocity, false);
    case Instrument::AcidBass:
        return bassVoice(hz, gate, velocity, true);
    case Instrument::Kick:
        return kick(velocity);
    case Instrument::Snare:
        return snare(velocity, seed);
    case Instrument::Clap:
        return noiseHit(Biquad::Kind::BandPass, 1300, 0.9, 0.14, 0.22, 5.0f * velocity, seed, 3);
    case Instrument::HatClosed:
        return noiseHit(Biquad::Kind::HighPass, 7500, 0.7, 0.045, 0.06, 2.0f * velocity, seed);
    case Instrument::HatOpen:
        // Voices are simply summed by the sequencer, so a closed hat does not cut off an open one
        // that is still ringing.
        return noiseHit(Biquad::Kind::HighPass, 7000, 0.7, 0.3, 0.32, 1.5f * velocity, seed);
    case Instrument::Shaker:
        return shaker(velocity, seed);
    case Instrument::Tom:
        return tom(hz, velocity);
    }
    // Reached only by a value with no case above. An empty voice adds nothing to the mix, so a new
    // instrument without a case would be silent rather than fail.
    return {};
}

} // namespace skyvane::audiogen
