// Measurements that stand in for listening: loudness, brightness and pitch over time.
#pragma once

#include <string>
#include <vector>

namespace skyvane::audiotest {

struct Frame {
  double time = 0;      // seconds, centre of the window
  double rms = 0;
  double centroid = 0;  // power-weighted spectral centroid, Hz
  double peak = 0;      // frequency of the strongest spectral line, Hz
  double pitch = 0;     // autocorrelation pitch, Hz; 0 when nothing periodic
};

// 2048-sample windows every `hop` seconds; pitch only when asked (it is the slow part).
std::vector<Frame> analyse(const std::vector<float>& x, double hop, bool withPitch);

double rms(const std::vector<float>& x, size_t from, size_t count);

// Times where loudness rises to a new burst: the envelope climbs above `rise` x the
// loudest frame after having fallen below `fall` x it.
std::vector<double> bursts(const std::vector<Frame>& frames, double rise, double fall);

// One line per frame group, for reading in the test log.
std::string describe(const std::string& name, const std::vector<Frame>& frames, size_t rows);

// Largest |second difference| within `radius` samples of the join when `x` repeats,
// relative to the 99.9th percentile of |second difference| inside it: about 1 or below
// for a seamless loop, far above for a click.
double seamRoughness(const std::vector<float>& x, size_t radius);

}  // namespace skyvane::audiotest
