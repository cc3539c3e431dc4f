// A song as the sequencer plays it: parts of timed notes on synthesised instruments, rendered
// as a loop whose end runs straight into its start.
#pragma once

#include <deque>
#include <string_view>
#include <vector>

#include "dsp.hpp"

namespace skyvane::audiogen {

enum class Instrument {
  SquareLead, SawLead, Brass, Pluck, Bell, Marimba, Pad, Bass, AcidBass,
  Kick, Snare, Clap, HatClosed, HatOpen, Shaker, Tom, MetalHit,
};

struct Note {
  double beat = 0;    // start, in beats from the song's start
  double length = 1;  // held time in beats
  int midi = 60;
  float velocity = 0.8f;
};

struct Part {
  Instrument instrument = Instrument::SquareLead;
  float gain = 1.0f;
  float pan = 0.0f;     // -1 left .. 1 right
  float echo = 0.0f;    // send to the tempo-synced echo
  float reverb = 0.0f;  // send to the room
  std::vector<Note> notes;
};

struct Song {
  double bpm = 120;
  int bars = 16;  // four beats each
  double echoBeats = 0.75;
  float echoFeedback = 0.35f;
  std::deque<Part> parts;  // a deque: references from add() stay valid as parts are added

  Part& add(Instrument instrument, float gain, float pan = 0, float echo = 0, float reverb = 0) {
    parts.push_back(Part{instrument, gain, pan, echo, reverb, {}});
    return parts.back();
  }
  double seconds() const { return bars * 4 * 60.0 / bpm; }
};

struct Stereo {
  std::vector<float> left, right;
};

// Renders every part and the effects circularly: tails that run past the end sound at the
// start, so the loop is as continuous at its seam as anywhere inside.
Stereo renderSong(const Song& song);

// One note of an instrument, mono, `gate` seconds held plus the instrument's own tail.
Mono renderVoice(Instrument instrument, double hz, double gate, float velocity, uint32_t seed);

}  // namespace skyvane::audiogen
