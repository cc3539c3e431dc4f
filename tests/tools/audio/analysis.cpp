/*
 * Turns samples into the measurements that the audio tests judge by. For each hop, analyse cuts a
 * window around a centre sample, takes its loudness, passes a tapered copy through the Fourier
 * transform for brightness, and can search the plain copy for a repeating period. The frames then
 * feed bursts, which finds onsets, and describe, which prints a table. The functions rms and
 * seamRoughness work on the samples directly.
 */
#include "analysis.hpp"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <numbers>

#include "decoded.hpp"

namespace skyvane::audiotest {

namespace {

// Must stay a power of two, because fft halves and doubles its way through the length.
constexpr size_t kWindow = 2048;

// Transforms in place: the values are first put in bit-reversed order, then combined in blocks of
// 2, 4, 8 and so on.
void fft(std::vector<std::complex<double>>& a) {
    const size_t n = a.size();
    for (size_t i = 1, j = 0; i < n; ++i) {
        // Steps j as a counter whose carry runs from the top bit down. For eight values j goes 4,
        // 2, 6, 1, 5, 3, 7.
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        // Swapping only when i is below j exchanges each pair once; otherwise the second visit
        // would undo the first.
        if (i < j)
            std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        const std::complex<double> w =
            std::polar(1.0, -2.0 * std::numbers::pi / static_cast<double>(len));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> wk = 1;
            for (size_t k = 0; k < len / 2; ++k, wk *= w) {
                const auto u = a[i + k], v = a[i + k + len / 2] * wk;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
        }
    }
}

// Power-weighted spectral centroid and the strongest bin, both in Hz.
void spectrumOf(const std::vector<double>& w, Frame& f) {
    std::vector<std::complex<double>> spec(w.begin(), w.end());
    fft(spec);
    double num = 0, den = 0, strongest = 0;
    // Bin 0 is the constant offset and the upper half mirrors the lower for real input, so both
    // are left out.
    for (size_t k = 1; k < spec.size() / 2; ++k) {
        const double power = std::norm(spec[k]);
        const double hz = static_cast<double>(k) * kRate / static_cast<double>(spec.size());
        num += power * hz;
        den += power;
        if (power > strongest)
            strongest = power, f.peak = hz;
    }
    f.centroid = den > 0 ? num / den : 0;
}

double pitchOf(const std::vector<double>& w) {
    // The shortest and longest periods tried, in samples, which limit the result to roughly 60 to
    // 3000 Hz.
    const size_t minLag = kRate / 3000, maxLag = kRate / 60;
    std::vector<double> r(maxLag + 1, 0);
    double best = 0;
    for (size_t lag = minLag; lag <= maxLag; ++lag) {
        double xy = 0, xx = 0, yy = 0;
        for (size_t i = 0; i + lag < w.size(); ++i) {
            xy += w[i] * w[i + lag];
            xx += w[i] * w[i];
            yy += w[i + lag] * w[i + lag];
        }
        // Dividing by the energy of both stretches keeps the value between -1 and 1, whatever the
        // loudness; silence gives 0.
        r[lag] = xx > 0 && yy > 0 ? xy / std::sqrt(xx * yy) : 0;
        best = std::max(best, r[lag]);
    }
    // Not even the best lag resembles the signal enough, so the frame counts as having no pitch.
    if (best < 0.5)
        return 0;
    // The first strong peak is the period; later ones are its multiples.
    for (size_t lag = minLag + 1; lag < maxLag; ++lag)
        if (r[lag] >= 0.9 * best && r[lag] >= r[lag - 1] && r[lag] >= r[lag + 1])
            return kRate / static_cast<double>(lag);
    return 0;
}

} // namespace

double rms(const std::vector<float>& x, size_t from, size_t count) {
    double sum = 0;
    size_t n = 0;
    // The end is capped at the vector's size, and only samples really read are counted in the
    // mean.
    for (size_t i = from; i < std::min(x.size(), from + count); ++i, ++n)
        sum += double(x[i]) * x[i];
    return n ? std::sqrt(sum / n) : 0;
}

std::vector<Frame> analyse(const std::vector<float>& x, double hop, bool withPitch) {
    std::vector<Frame> out;
    // The hop must cover at least one sample, or the loop below would not advance.
    const size_t step = static_cast<size_t>(hop * kRate);
    for (size_t centre = 0; centre < x.size(); centre += step) {
        std::vector<double> w(kWindow, 0.0), hann(kWindow, 0.0);
        double energy = 0;
        size_t n = 0;
        for (size_t k = 0; k < kWindow; ++k) {
            // Signed, because the window of the first frames begins before sample 0; those places
            // keep their zeros.
            const long i =
                static_cast<long>(centre) - static_cast<long>(kWindow / 2) + static_cast<long>(k);
            if (i < 0 || i >= static_cast<long>(x.size()))
                continue;
            w[k] = x[static_cast<size_t>(i)];
            hann[k] = w[k] * (0.5 - 0.5 * std::cos(2 * std::numbers::pi * k / kWindow));
            // Loudness uses only the middle half of the window, so it follows quick changes more
            // closely than the spectrum does.
            if (k >= kWindow / 4 && k < 3 * kWindow / 4)
                energy += w[k] * w[k], ++n;
        }
        Frame f;
        f.time = static_cast<double>(centre) / kRate;
        f.rms = n ? std::sqrt(energy / n) : 0;
        spectrumOf(hann, f);
        if (withPitch)
            f.pitch = pitchOf(w);
        out.push_back(f);
    }
    return out;
}

// Two thresholds keep a wavering level from counting twice. With a peak of 1, rise 0.5 and fall
// 0.2, the levels 0.6, 0.3, 0.7, 0.1, 0.6 give two bursts, since 0.3 is not low enough to end the
// first.
std::vector<double> bursts(const std::vector<Frame>& frames, double rise, double fall) {
    double peak = 0;
    for (const Frame& f : frames)
        peak = std::max(peak, f.rms);
    std::vector<double> out;
    bool quiet = true;
    for (const Frame& f : frames) {
        if (quiet && f.rms > rise * peak) {
            out.push_back(f.time);
            quiet = false;
        } else if (!quiet && f.rms < fall * peak) {
            quiet = true;
        }
    }
    return out;
}

std::string describe(const std::string& name, const std::vector<Frame>& frames, size_t rows) {
    std::string s = name + "\n      t     rms  centroid    peak   pitch\n";
    // Rounding down can print more than rows lines: 100 frames with 12 rows print every eighth, 13
    // in all. The value of rows must not be 0.
    const size_t every = std::max<size_t>(1, frames.size() / rows);
    for (size_t i = 0; i < frames.size(); i += every) {
        char line[96];
        std::snprintf(line, sizeof line, "  %5.2f  %6.3f  %8.0f  %6.0f  %6.0f\n", frames[i].time,
                      frames[i].rms, frames[i].centroid, frames[i].peak, frames[i].pitch);
        s += line;
    }
    return s;
}

double seamRoughness(const std::vector<float>& x, size_t radius) {
    const size_t n = x.size();
    auto at = [&](long i) {
        // Indexes wrap in both directions, so -1 reads the last sample and n the first, as in a
        // loop.
        return static_cast<double>(x[static_cast<size_t>((i % long(n) + long(n)) % long(n))]);
    };
    std::vector<double> inside;
    inside.reserve(n);
    // The second difference is near 0 on a smooth curve and large at a click.
    for (size_t i = 1; i + 1 < n; ++i)
        inside.push_back(std::fabs(x[i + 1] - 2.0 * x[i] + x[i - 1]));
    // Takes the value at 99.9 % of the sorted range, so a few sharp attacks do not set the scale.
    // At least three samples are needed for there to be any value.
    const size_t q = inside.size() * 999 / 1000;
    std::nth_element(inside.begin(), inside.begin() + static_cast<long>(q), inside.end());
    // The small floor avoids dividing by 0 when the signal is silent.
    const double typical = std::max(inside[q], 1e-6);
    double worst = 0;
    for (long i = -static_cast<long>(radius); i <= static_cast<long>(radius); ++i)
        worst = std::max(worst, std::fabs(at(i + 1) - 2.0 * at(i) + at(i - 1)));
    return worst / typical;
}

} // namespace skyvane::audiotest
