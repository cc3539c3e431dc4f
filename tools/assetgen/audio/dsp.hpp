// Small signal-processing kit shared by the effects and the music: oscillators, noise,
// filters and envelopes, all deterministic and sample-rate fixed.
#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace skyvane::audiogen {

inline constexpr int kRate = 44100;
inline constexpr double kTwoPi = 2.0 * std::numbers::pi;

using Mono = std::vector<float>;

// Xorshift noise: same seed, same stream on every machine.
class Noise {
 public:
  explicit Noise(uint32_t seed) : state_(seed ? seed : 0x9e3779b9u) {}
  float next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(static_cast<int32_t>(state_)) * (1.0f / 2147483648.0f);
  }
  // Uniform in [0, 1).
  float unit() { return 0.5f * (next() + 1.0f); }

 private:
  uint32_t state_;
};

// RBJ biquad; coefficients may be changed while running for sweeps.
class Biquad {
 public:
  enum class Kind { LowPass, HighPass, BandPass };
  Biquad() = default;
  Biquad(Kind kind, double freq, double q) { set(kind, freq, q); }
  void set(Kind kind, double freq, double q);
  // A shelf that lifts (or cuts) everything above `freq` by `gainDb`.
  void setHighShelf(double freq, double gainDb);
  float process(float x) {
    const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return static_cast<float>(y);
  }

 private:
  double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
  double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// One-pole low-pass, cheap smoothing for noise colouring and parameter glides.
class OnePole {
 public:
  explicit OnePole(double freq = 1000.0) { setFreq(freq); }
  void setFreq(double freq) { a_ = std::exp(-kTwoPi * freq / kRate); }
  float process(float x) {
    y_ = static_cast<float>((1.0 - a_) * x + a_ * y_);
    return y_;
  }

 private:
  double a_ = 0;
  float y_ = 0;
};

// Band-limited oscillator (PolyBLEP) so high notes and sweeps do not alias into hiss.
class Osc {
 public:
  enum class Shape { Sine, Saw, Square, Triangle };
  explicit Osc(Shape shape, double phase = 0.0) : shape_(shape), phase_(phase) {}
  float next(double freq, double duty = 0.5);

 private:
  Shape shape_;
  double phase_;
  double tri_ = 0;
};

// Attack-decay-sustain-release; `gate` is the held time, the release follows it.
struct Adsr {
  double attack = 0.005, decay = 0.1, sustain = 0.7, release = 0.1;
  double at(double t, double gate) const;
  double total(double gate) const { return gate + release; }
};

// Exponential decay reaching -60 dB after `t60` seconds.
inline double decay60(double t, double t60) { return std::exp(-6.907755 * t / t60); }

// Exponential glide from a to b over `len` seconds, then held at b.
inline double glide(double a, double b, double t, double len) {
  if (t >= len) return b;
  return a * std::pow(b / a, t / len);
}

inline double midiToHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

inline size_t samplesFor(double seconds) {
  return static_cast<size_t>(std::lround(seconds * kRate));
}

// Scales so the largest magnitude is `peak`.
void normalize(Mono& x, float peak);
void normalize(std::vector<float>& left, std::vector<float>& right, float peak);

// Short raised-cosine fades so a one-shot starts and ends exactly at rest.
void fadeEdges(Mono& x, double fadeInSeconds, double fadeOutSeconds);

// Turns `x` (loop length plus `overlap` extra samples) into a loop of x.size() - overlap
// samples whose last sample runs continuously into its first: the extra tail is
// crossfaded over the head with equal-power curves.
void closeLoop(Mono& x, size_t overlap);

// Loudness as the ear weighs it: a pre-filter that lifts the treble and cuts the deep bass,
// power in 50 ms windows every 10 ms, averaged over the windows within 10 dB of the loudest
// (so silence around a sound does not count). In dB of mean power; a full-scale 1 kHz sine
// reads about -2.
double activeLoudnessDb(const Mono& x);

// The level every sound effect is brought to, and the peak it may not pass.
inline constexpr double kEffectLoudnessDb = -14.0;
inline constexpr float kEffectPeakCeiling = 0.8f; // the codec overshoots a little

// Finishes a one-shot effect: the DC offset is filtered away (the ends are faded again so
// they rest at zero) and the gain brings it to kEffectLoudnessDb, limited by the ceiling.
void levelEffect(Mono& x);
// The same for a loop: the offset is subtracted, so the join stays seamless.
void levelLoop(Mono& x);

}  // namespace skyvane::audiogen
