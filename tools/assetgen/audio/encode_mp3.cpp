#include <lame/lame.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string_view>

#include "dsp.hpp"
#include "encode.hpp"

namespace skyvane::audiogen {

namespace {

// How much of the loop's other end is encoded around it: enough to cover the codec's
// filter-bank overlap, small enough that delay and padding still fit the info frame.
constexpr size_t kLeadIn = 2048, kLeadOut = 1536;

// CRC-16 (polynomial 0x8005, reflected) as the LAME info frame uses for itself.
uint16_t crc16(const uint8_t* data, size_t n) {
    uint16_t crc = 0;
    for (size_t i = 0; i < n; ++i) {
        crc ^= data[i];
        for (int b = 0; b < 8; ++b)
            crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
    }
    return crc;
}

// Adds `extraDelay` and `extraPadding` samples to what gapless decoders cut from the
// start and end, so the context encoded around a loop is decoded but not played.
void widenGaplessTrim(std::vector<uint8_t>& frame, size_t extraDelay, size_t extraPadding) {
    const uint8_t* begin = frame.data();
    const uint8_t* info = std::search(begin, begin + 64, "Info", "Info" + 4);
    if (info == begin + 64)
        throw std::runtime_error("no info frame tag");
    const size_t tag = static_cast<size_t>(info - begin);
    if (frame.size() < tag + 156 ||
        std::string_view(reinterpret_cast<const char*>(begin + tag + 120), 4) != "LAME")
        throw std::runtime_error("info frame without LAME extension");
    uint8_t* field = frame.data() + tag + 141; // 12 bits delay, 12 bits padding
    const size_t delay = (size_t{field[0]} << 4 | field[1] >> 4) + extraDelay;
    const size_t padding = (size_t{field[1] & 0x0fu} << 8 | field[2]) + extraPadding;
    if (delay > 0xfff || padding > 0xfff)
        throw std::runtime_error("loop context does not fit the info frame");
    field[0] = static_cast<uint8_t>(delay >> 4);
    field[1] = static_cast<uint8_t>((delay & 0x0f) << 4 | padding >> 8);
    field[2] = static_cast<uint8_t>(padding & 0xff);
    const uint16_t crc = crc16(frame.data(), tag + 154);
    frame[tag + 154] = static_cast<uint8_t>(crc >> 8);
    frame[tag + 155] = static_cast<uint8_t>(crc & 0xff);
}

// The loop with its own end before it and its own start after it.
std::vector<float> withContext(const std::vector<float>& x) {
    std::vector<float> out(x.end() - kLeadIn, x.end());
    out.insert(out.end(), x.begin(), x.end());
    out.insert(out.end(), x.begin(), x.begin() + kLeadOut);
    return out;
}

} // namespace

Bytes encodeMp3Loop(const std::vector<float>& left, const std::vector<float>& right, int kbps) {
    return encodeMp3(withContext(left), withContext(right), kbps, kLeadIn, kLeadOut);
}

Bytes encodeMp3(const std::vector<float>& left, const std::vector<float>& right, int kbps,
                size_t trimStart, size_t trimEnd) {
    std::unique_ptr<lame_global_flags, int (*)(lame_global_flags*)> gf(lame_init(), lame_close);
    if (!gf)
        throw std::runtime_error("lame_init failed");
    lame_set_num_channels(gf.get(), 2);
    lame_set_in_samplerate(gf.get(), kRate);
    lame_set_out_samplerate(gf.get(), kRate);
    lame_set_mode(gf.get(), JOINT_STEREO);
    lame_set_brate(gf.get(), kbps);
    lame_set_VBR(gf.get(), vbr_off);
    lame_set_quality(gf.get(), 5);
    lame_set_bWriteVbrTag(gf.get(), 1); // the info frame carries delay and padding
    lame_set_write_id3tag_automatic(gf.get(), 0);
    if (lame_init_params(gf.get()) < 0)
        throw std::runtime_error("lame rejected its settings");

    Bytes out;
    constexpr int kChunk = 8192;
    std::vector<uint8_t> buffer(static_cast<size_t>(1.25 * kChunk + 7200));
    size_t pos = 0;
    while (pos < left.size()) {
        const int n = static_cast<int>(std::min<size_t>(kChunk, left.size() - pos));
        const int written =
            lame_encode_buffer_ieee_float(gf.get(), left.data() + pos, right.data() + pos, n,
                                          buffer.data(), static_cast<int>(buffer.size()));
        if (written < 0)
            throw std::runtime_error("lame failed to encode");
        out.insert(out.end(), buffer.begin(), buffer.begin() + written);
        pos += static_cast<size_t>(n);
    }
    const int tail = lame_encode_flush(gf.get(), buffer.data(), static_cast<int>(buffer.size()));
    if (tail < 0)
        throw std::runtime_error("lame failed to flush");
    out.insert(out.end(), buffer.begin(), buffer.begin() + tail);

    // LAME wrote a blank first frame; the finished info frame goes in its place.
    std::vector<uint8_t> tag(2880);
    const size_t tagSize = lame_get_lametag_frame(gf.get(), tag.data(), tag.size());
    if (tagSize == 0 || tagSize > out.size())
        throw std::runtime_error("lame gave no info frame");
    tag.resize(tagSize);
    if (trimStart || trimEnd)
        widenGaplessTrim(tag, trimStart, trimEnd);
    std::copy(tag.begin(), tag.begin() + static_cast<long>(tagSize), out.begin());
    return out;
}

} // namespace skyvane::audiogen
