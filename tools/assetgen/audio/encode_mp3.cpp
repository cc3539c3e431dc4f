#include <lame/lame.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

#include "dsp.hpp"
#include "encode.hpp"

namespace skyvane::audiogen {

Bytes encodeMp3(const std::vector<float>& left, const std::vector<float>& right, int kbps) {
  std::unique_ptr<lame_global_flags, int (*)(lame_global_flags*)> gf(lame_init(), lame_close);
  if (!gf) throw std::runtime_error("lame_init failed");
  lame_set_num_channels(gf.get(), 2);
  lame_set_in_samplerate(gf.get(), kRate);
  lame_set_out_samplerate(gf.get(), kRate);
  lame_set_mode(gf.get(), JOINT_STEREO);
  lame_set_brate(gf.get(), kbps);
  lame_set_VBR(gf.get(), vbr_off);
  lame_set_quality(gf.get(), 5);
  lame_set_bWriteVbrTag(gf.get(), 1);  // the info frame carries delay and padding
  lame_set_write_id3tag_automatic(gf.get(), 0);
  if (lame_init_params(gf.get()) < 0) throw std::runtime_error("lame rejected its settings");

  Bytes out;
  constexpr int kChunk = 8192;
  std::vector<uint8_t> buffer(static_cast<size_t>(1.25 * kChunk + 7200));
  size_t pos = 0;
  while (pos < left.size()) {
    const int n = static_cast<int>(std::min<size_t>(kChunk, left.size() - pos));
    const int written = lame_encode_buffer_ieee_float(gf.get(), left.data() + pos, right.data() + pos, n,
                                                      buffer.data(), static_cast<int>(buffer.size()));
    if (written < 0) throw std::runtime_error("lame failed to encode");
    out.insert(out.end(), buffer.begin(), buffer.begin() + written);
    pos += static_cast<size_t>(n);
  }
  const int tail = lame_encode_flush(gf.get(), buffer.data(), static_cast<int>(buffer.size()));
  if (tail < 0) throw std::runtime_error("lame failed to flush");
  out.insert(out.end(), buffer.begin(), buffer.begin() + tail);

  // LAME wrote a blank first frame; the finished info frame goes in its place.
  std::vector<uint8_t> tag(2880);
  const size_t tagSize = lame_get_lametag_frame(gf.get(), tag.data(), tag.size());
  if (tagSize == 0 || tagSize > out.size()) throw std::runtime_error("lame gave no info frame");
  std::copy(tag.begin(), tag.begin() + static_cast<long>(tagSize), out.begin());
  return out;
}

}  // namespace skyvane::audiogen
