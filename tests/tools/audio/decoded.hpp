// Test helpers: the asset manifest and decoding files exactly as the game's mixer does.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace skyvane::audiotest {

inline constexpr int kRate = 44100;

struct ManifestEntry {
  std::string name;
  std::string kind;  // "sound" or "music"
  double seconds = 0;
};

std::vector<ManifestEntry> readManifest();

bool loops(const ManifestEntry& e);  // played with endless repeats

// For parameterised tests: readable parameters and test names.
void PrintTo(const ManifestEntry& e, std::ostream* os);
std::string testName(const ::testing::TestParamInfo<ManifestEntry>& info);

struct Decoded {
  std::vector<float> left, right;
  size_t frames() const { return left.size(); }
  std::vector<float> mono() const;
};

// Decodes through SDL_mixer (dummy audio device at 44.1 kHz, float stereo). Empty on failure.
Decoded decodeChunk(const std::string& path);

// Length SDL_mixer's music player reports for the file, in seconds; negative on failure.
double musicSeconds(const std::string& path);

std::string assetPath(const std::string& name);

}  // namespace skyvane::audiotest
