#include <algorithm>
#include <array>

#include "song.hpp"

namespace skyvane::audiogen {

namespace {

bool isDrum(Instrument i) {
    return i == Instrument::Kick || i == Instrument::Snare || i == Instrument::Clap ||
           i == Instrument::HatClosed || i == Instrument::HatOpen || i == Instrument::Shaker ||
           i == Instrument::Tom || i == Instrument::MetalHit;
}

// Adds `voice` into `dst` from `start`, wrapping past the end back to the beginning.
void addWrapped(std::vector<float>& dst, const Mono& voice, size_t start, float gain) {
    const size_t n = dst.size();
    for (size_t i = 0; i < voice.size(); ++i)
        dst[(start + i) % n] += voice[i] * gain;
}

// Effects run twice around the loop and keep the second lap, so the state they carry
// into the start is the state the end leaves behind.
template <typename Step> void circular(size_t len, Step step) {
    for (size_t i = 0; i < 2 * len; ++i)
        step(i % len, i >= len);
}

class Comb {
  public:
    Comb(size_t len, float feedback, float damp) : buf_(len), feedback_(feedback), damp_(damp) {}
    float process(float x) {
        const float y = buf_[pos_];
        store_ = y * (1 - damp_) + store_ * damp_;
        buf_[pos_] = x + store_ * feedback_;
        pos_ = (pos_ + 1) % buf_.size();
        return y;
    }

  private:
    std::vector<float> buf_;
    float feedback_, damp_, store_ = 0;
    size_t pos_ = 0;
};

class Allpass {
  public:
    explicit Allpass(size_t len) : buf_(len) {}
    float process(float x) {
        const float b = buf_[pos_];
        buf_[pos_] = x + b * 0.5f;
        pos_ = (pos_ + 1) % buf_.size();
        return b - x;
    }

  private:
    std::vector<float> buf_;
    size_t pos_ = 0;
};

// A small Schroeder room; `spread` detunes the right channel's delays for width.
class Room {
  public:
    explicit Room(size_t spread) {
        for (size_t len : {1557u, 1617u, 1491u, 1422u})
            combs_.emplace_back(len + spread, 0.82f, 0.3f);
        for (size_t len : {556u, 225u})
            allpasses_.emplace_back(len + spread);
    }
    float process(float x) {
        float s = 0;
        for (Comb& c : combs_)
            s += c.process(x);
        for (Allpass& a : allpasses_)
            s = a.process(s);
        return s * 0.25f;
    }

  private:
    std::vector<Comb> combs_;
    std::vector<Allpass> allpasses_;
};

} // namespace

Stereo renderSong(const Song& song) {
    const double secondsPerBeat = 60.0 / song.bpm;
    const size_t len = samplesFor(song.seconds());
    Stereo out{std::vector<float>(len), std::vector<float>(len)};
    std::vector<float> echoSend(len), roomSend(len);

    uint32_t seed = 0x5eed;
    for (const Part& part : song.parts) {
        const float angle = static_cast<float>((part.pan + 1.0) * std::numbers::pi / 4.0);
        const float gl = std::cos(angle) * part.gain, gr = std::sin(angle) * part.gain;
        const bool drum = isDrum(part.instrument);
        for (const Note& note : part.notes) {
            const double gate = note.length * secondsPerBeat * (drum ? 1.0 : 0.92);
            const Mono voice =
                renderVoice(part.instrument, midiToHz(note.midi), gate, note.velocity, ++seed);
            const size_t start =
                static_cast<size_t>(std::lround(note.beat * secondsPerBeat * kRate)) % len;
            addWrapped(out.left, voice, start, gl);
            addWrapped(out.right, voice, start, gr);
            if (part.echo > 0)
                addWrapped(echoSend, voice, start, part.echo * part.gain);
            if (part.reverb > 0)
                addWrapped(roomSend, voice, start, part.reverb * part.gain);
        }
    }

    // Ping-pong echo with a darkening feedback path.
    const size_t delay = static_cast<size_t>(std::lround(song.echoBeats * secondsPerBeat * kRate));
    std::vector<float> lineL(delay), lineR(delay);
    OnePole darken(3500);
    size_t pos = 0;
    circular(len, [&](size_t i, bool keep) {
        const float wl = lineL[pos], wr = lineR[pos];
        lineL[pos] = echoSend[i] + darken.process(wr) * song.echoFeedback;
        lineR[pos] = wl;
        pos = (pos + 1) % delay;
        if (keep) {
            out.left[i] += wl;
            out.right[i] += wr;
        }
    });

    Room roomL(0), roomR(23);
    circular(len, [&](size_t i, bool keep) {
        const float l = roomL.process(roomSend[i]), r = roomR.process(roomSend[i]);
        if (keep) {
            out.left[i] += l;
            out.right[i] += r;
        }
    });

    // Lopsided voices (a kick's thump, a bass envelope) push the mix off centre; a low cut far
    // below the bass, run around the loop like the effects, centres it before the saturation.
    for (std::vector<float>* channel : {&out.left, &out.right}) {
        Biquad lowCut(Biquad::Kind::HighPass, 15.0, 0.707);
        std::vector<float> centred(len);
        circular(len, [&](size_t i, bool keep) {
            const float y = lowCut.process((*channel)[i]);
            if (keep)
                centred[i] = y;
        });
        *channel = std::move(centred);
    }

    // Gentle saturation tames the peaks so the mix can sit louder without clipping.
    normalize(out.left, out.right, 1.0f);
    const float drive = 1.4f, norm = 1.0f / std::tanh(drive);
    for (float& v : out.left)
        v = std::tanh(drive * v) * norm;
    for (float& v : out.right)
        v = std::tanh(drive * v) * norm;
    normalize(out.left, out.right, 0.89f);
    return out;
}

} // namespace skyvane::audiogen
