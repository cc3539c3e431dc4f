#include "dsp.hpp"

#include <algorithm>

namespace skyvane::audiogen {

void Biquad::set(Kind kind, double freq, double q) {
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
    case Kind::BandPass:  // constant 0 dB peak gain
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

namespace {
// Residual that removes the discontinuity of a naive waveform at phase wrap.
double polyBlep(double t, double dt) {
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
}  // namespace

float Osc::next(double freq, double duty) {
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
      double shifted = phase_ - duty;
      if (shifted < 0) shifted += 1.0;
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
  if (phase_ >= 1.0) phase_ -= 1.0;
  return static_cast<float>(out);
}

double Adsr::at(double t, double gate) const {
  auto held = [&](double u) {
    if (u < attack) return u / attack;
    u -= attack;
    if (u < decay) return 1.0 - (1.0 - sustain) * (u / decay);
    return sustain;
  };
  if (t < 0) return 0;
  if (t < gate) return held(t);
  const double r = t - gate;
  if (r >= release) return 0;
  return held(gate) * (1.0 - r / release);
}

void normalize(Mono& x, float peak) {
  float m = 0;
  for (float v : x) m = std::max(m, std::fabs(v));
  if (m <= 0) return;
  const float g = peak / m;
  for (float& v : x) v *= g;
}

void normalize(std::vector<float>& left, std::vector<float>& right, float peak) {
  float m = 0;
  for (float v : left) m = std::max(m, std::fabs(v));
  for (float v : right) m = std::max(m, std::fabs(v));
  if (m <= 0) return;
  const float g = peak / m;
  for (float& v : left) v *= g;
  for (float& v : right) v *= g;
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
  const size_t len = x.size() - overlap;
  for (size_t i = 0; i < overlap; ++i) {
    const double u = (i + 0.5) / overlap;
    const double fadeIn = std::sin(0.5 * std::numbers::pi * u);
    const double fadeOut = std::cos(0.5 * std::numbers::pi * u);
    x[i] = static_cast<float>(x[i] * fadeIn + x[len + i] * fadeOut);
  }
  x.resize(len);
}

}  // namespace skyvane::audiogen
