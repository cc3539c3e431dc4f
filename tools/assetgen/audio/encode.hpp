// Encoders for the two formats the game's mixer loads: Ogg Vorbis for effects, MP3 for music.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace skyvane::audiogen {

using Bytes = std::vector<uint8_t>;

// Mono Ogg Vorbis at kRate. No user comments, fixed stream serial: same samples, same bytes.
Bytes encodeVorbis(const std::vector<float>& mono, float quality);

// Stereo MP3 at kRate, constant bit rate, with a LAME info frame carrying the encoder delay
// and padding so gapless decoders return exactly the input samples, less `trimStart` and
// `trimEnd` more. No ID3 tags.
Bytes encodeMp3(const std::vector<float>& left, const std::vector<float>& right, int kbps, size_t trimStart = 0,
                size_t trimEnd = 0);

// A loop: encoded with a little of its end before it and of its start after it, which the
// decoder then trims, so the codec treats the seam like any other moment.
Bytes encodeMp3Loop(const std::vector<float>& left, const std::vector<float>& right, int kbps);

// Writes atomically enough for a build step: a temporary file renamed over the target.
void writeFile(const std::string& path, const Bytes& bytes);

}  // namespace skyvane::audiogen
