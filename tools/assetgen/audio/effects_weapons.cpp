/*
 * Synthesises alarm, beam, launch and blast sounds one sample at a time from oscillators, noise
 * and filters. Oscillators and filters carry their state from sample to sample, so each must be
 * advanced once per sample and in order. The one-shot sounds end with faded edges and levelling;
 * the beam loop has no fades, since they would leave a dip at its seam, and uses the loop
 * levelling instead.
 */
#include <algorithm>

#include "effects.hpp"

namespace skyvane::audiogen {

Mono makeAlarm() {
    // Eight 0.15 s half-cycles of a two-tone siren; one continuous phase so the switches
    // do not click, a slightly detuned twin for the grating beat.
    const double half = 0.15;
    Mono out(samplesFor(8 * half));
    Osc a(Osc::Shape::Square), b(Osc::Shape::Saw);
    Biquad tone(Biquad::Kind::LowPass, 3200, 0.9);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // Even half-cycles are high: 0 to 0.15 s gives 932 Hz, 0.15 to 0.3 s gives 698 Hz, and so
        // on for 1.2 s.
        const bool high = static_cast<int>(t / half) % 2 == 0;
        const double f = high ? 932.0 : 698.0;
        // The twin is 1.8 % sharp: 932 against 948.8 Hz beats about 17 times a second, 698 against
        // 710.6 Hz about 13 times.
        const double s = 0.6 * a.next(f) + 0.4 * b.next(f * 1.018);
        // tanh adds harmonics and bounds the mix; filtering afterwards softens the harmonics it
        // created.
        out[i] = tone.process(static_cast<float>(std::tanh(1.8 * s)));
    }
    fadeEdges(out, 0.004, 0.03);
    levelEffect(out);
    return out;
}

Mono makeLaserShot() {
    const double len = 0.34;
    Mono out(samplesFor(len));
    Osc pulse(Osc::Shape::Square), sub(Osc::Shape::Sine);
    Biquad tone(Biquad::Kind::LowPass, 7000, 0.7);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // The sweep takes 0.18 s of the 0.34 s, and a 35 Hz wobble of 3 % rides on it. The sine
        // below follows at half the frequency, so it stays an octave under the pulse.
        const double f = glide(2400.0, 160.0, t, 0.18) * (1.0 + 0.03 * std::sin(kTwoPi * 35 * t));
        const double s = 0.65 * pulse.next(f, 0.3) + 0.35 * sub.next(f * 0.5);
        out[i] = tone.process(static_cast<float>(s * decay60(t, 0.32)));
    }
    fadeEdges(out, 0.002, 0.03);
    levelEffect(out);
    return out;
}

Mono makeLaserBeamLoop() {
    // Every tone and modulator completes whole cycles in the 1 s loop, so the tonal part is
    // periodic by construction; only the crackle needs its ends crossfaded together.
    const size_t len = samplesFor(1.0);
    const size_t overlap = samplesFor(0.12);
    Noise noise(0x1a5e7);
    Biquad crackleBand(Biquad::Kind::BandPass, 3200, 1.5);
    // The extra overlap samples give closeLoop material to blend across the seam; the mix below
    // reads just the first len samples.
    Mono crackle(len + overlap);
    for (float& v : crackle)
        v = crackleBand.process(noise.next());
    closeLoop(crackle, overlap);

    Mono out(len);
    Osc hum(Osc::Shape::Saw), buzz(Osc::Shape::Square), whine(Osc::Shape::Sine);
    for (size_t i = 0; i < len; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double tremolo = 0.75 + 0.25 * std::sin(kTwoPi * 12 * t);
        // The product of sines lies within -1 to 1, so the flicker stays between 0 and 1. Keep
        // these rates whole numbers of hertz, or the loop will jump at its seam.
        const double flicker = 0.5 + 0.5 * std::sin(kTwoPi * 7 * t) * std::sin(kTwoPi * 3 * t);
        const double s = 0.45 * hum.next(120) + 0.2 * buzz.next(240, 0.35) +
                         0.18 * whine.next(1800 + 40 * std::sin(kTwoPi * 6 * t));
        out[i] = static_cast<float>(s * tremolo + 0.9 * crackle[i] * flicker);
    }
    levelLoop(out);
    return out;
}

Mono makeMissileLaunch() {
    const double len = 1.1;
    Mono out(samplesFor(len));
    Noise noise(0x315e);
    Biquad roar(Biquad::Kind::BandPass, 300, 1.2);
    Biquad rumble(Biquad::Kind::LowPass, 140, 0.8);
    Osc whistle(Osc::Shape::Sine);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        if (i % 32 == 0)
            roar.set(Biquad::Kind::BandPass, glide(300, 2600, t, 0.85), 1.2);
        const double attack = std::min(1.0, t / 0.04);
        // The decay clock starts at 0.5 s, so the envelope leaves its plateau without a step.
        const double body = attack * (t < 0.5 ? 1.0 : decay60(t - 0.5, 0.9));
        const float n = noise.next();
        // The low rumble fades while the roar's band climbs, which shifts the weight upward as the
        // missile speeds up.
        const double s = 1.0 * roar.process(n) + 1.6 * rumble.process(n) * decay60(t, 0.8) +
                         0.12 * whistle.next(glide(420, 1700, t, 0.9));
        out[i] = static_cast<float>(s * body);
    }
    fadeEdges(out, 0.002, 0.08);
    levelEffect(out);
    return out;
}

Mono makeExplosion() {
    const double len = 1.7;
    Mono out(samplesFor(len));
    // Sparks supplies the pops' timing, strength and noise, so changing the pop rate leaves the
    // blast's own noise untouched.
    Noise noise(0xb00b5), sparks(0x5a5a);
    Biquad blast(Biquad::Kind::LowPass, 4000, 0.7);
    Biquad rumble(Biquad::Kind::LowPass, 220, 0.7);
    Biquad crackleBand(Biquad::Kind::BandPass, 2500, 2.0);
    Osc boom(Osc::Shape::Sine);
    double crackleEnv = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        if (i % 32 == 0)
            blast.set(Biquad::Kind::LowPass, glide(5000, 180, t, 1.2), 0.8);
        const float n = noise.next();
        // A bright blast over a dark rumble that outlasts it.
        const double noiseBody =
            (blast.process(n) * decay60(t, 0.9) + 2.5 * rumble.process(n) * decay60(t, 1.7)) *
            std::min(1.0, t / 0.003);
        const double sub = boom.next(glide(75, 32, t, 0.7)) * decay60(t, 0.8);
        // Sparse pops that thin out as the fireball dies.
        if (sparks.unit() < 0.004 * decay60(t, 1.0))
            crackleEnv = 0.6 + 0.4 * sparks.unit();
        // The envelope halves about every 138 samples. A new pop replaces its value instead of
        // adding to it, so it cannot exceed 1.
        crackleEnv *= 0.995;
        const double crackle = crackleBand.process(sparks.next()) * crackleEnv;
        out[i] = static_cast<float>(std::tanh(1.5 * (1.1 * noiseBody + 0.9 * sub + 0.8 * crackle)));
    }
    fadeEdges(out, 0.0005, 0.15);
    levelEffect(out);
    return out;
}

Mono makeElectrocution() {
    const double len = 0.7;
    Mono out(samplesFor(len));
    Noise jitter(0xe1ec), hiss(0x2f2f);
    Osc buzz(Osc::Shape::Square), carrier(Osc::Shape::Sine);
    Biquad sizzle(Biquad::Kind::BandPass, 3500, 0.8);
    Biquad tame(Biquad::Kind::LowPass, 5000, 0.7);
    // Held between draws, so each strike or dropout lasts for 441 samples.
    double gate = 1.0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // The arc drops out and strikes again every few milliseconds.
        if (i % 441 == 0)
            gate = jitter.unit() < 0.8 ? 1.0 : 0.3;
        const double f = 110.0 * (1.0 + 0.06 * jitter.next());
        // The carrier factor swings between 0.1 and 1, so the buzz is modulated without ever being
        // silenced or inverted.
        const double zap = buzz.next(f, 0.4) * (0.55 + 0.45 * carrier.next(1300));
        const double s = (0.8 * zap + 0.3 * sizzle.process(hiss.next())) * gate;
        const double env = std::min(1.0, t / 0.005) * (t < 0.5 ? 1.0 : decay60(t - 0.5, 0.25));
        // The envelope is applied after tanh, so the distortion keeps its character while the
        // level falls.
        out[i] = tame.process(static_cast<float>(std::tanh(1.4 * s) * env));
    }
    fadeEdges(out, 0.002, 0.05);
    levelEffect(out);
    return out;
}

} // namespace skyvane::audiogen
