/*
 * Turns mono samples into a complete Ogg Vorbis stream in memory. Samples pass through the encoder
 * as blocks, become packets, and are gathered into Ogg pages that are copied to the result. The
 * header packets must enter the stream before the audio.
 */
#include <vorbis/vorbisenc.h>

#include <stdexcept>

#include "dsp.hpp"
#include "encode.hpp"

namespace skyvane::audiogen {

namespace {
// A page points into libogg's own storage, so its bytes are copied before the stream is used
// again.
void append(Bytes& out, const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}
} // namespace

Bytes encodeVorbis(const std::vector<float>& mono, float quality) {
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 1, kRate, quality) != 0) {
        vorbis_info_clear(&vi);
        throw std::runtime_error("vorbis encoder rejected its settings");
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block vb;
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 0x536b7976); // fixed serial keeps the output reproducible

    Bytes out;
    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    ogg_page page;
    // Flushing closes the header pages, so audio begins on a fresh page as Ogg Vorbis requires.
    while (ogg_stream_flush(&os, &page) != 0)
        append(out, page);

    constexpr size_t kChunk = 4096;
    size_t pos = 0;
    bool eos = false;
    while (!eos) {
        const size_t n = std::min(kChunk, mono.size() - pos);
        if (n == 0) {
            // Zero marks the end of input: 10000 samples go in as 4096, 4096 and 1808, then this
            // call lets the last packet carry the end flag that stops the loop.
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            for (size_t i = 0; i < n; ++i)
                buffer[0][i] = mono[pos + i];
            vorbis_analysis_wrote(&vd, static_cast<int>(n));
            pos += n;
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet) == 1) {
                ogg_stream_packetin(&os, &packet);
                while (!eos && ogg_stream_pageout(&os, &page) != 0) {
                    append(out, page);
                    if (ogg_page_eos(&page))
                        eos = true;
                }
            }
        }
    }

    // The block and analysis state go before the info they refer to.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

} // namespace skyvane::audiogen
