// A compact text notation for writing the tunes, and helpers that turn chord names into
// bass lines, arpeggios and stabs.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "song.hpp"

namespace skyvane::audiogen {

// "C#5", "Bb3", "A4" -> MIDI number; throws on anything else.
int parseNote(std::string_view name);

// Tokens one `step` apart: a note name starts a note, "-" holds the previous one, "." rests;
// "|" marks bars for the reader and takes no time. Returns the beat after the last token.
double melody(Part& part, double beat, double step, std::string_view text, float velocity = 0.8f);

// One character per `step`: 'x' strong hit, 'o' soft hit, '.' rest; spaces and '|' ignored.
// The pattern repeats `times` times back to back.
double drums(Part& part, double beat, double step, std::string_view pattern, int times = 1, int midi = 60);

struct Chord {
  int root = 0;                // MIDI pitch class 0..11
  std::vector<int> intervals;  // semitones above the root, the root included
};

// Space-separated names: "C", "Am", "G7", "Fmaj7", "Dm7", "Bb", "Esus4".
std::vector<Chord> chords(std::string_view names);

// A stretch of a tune: its first beat and its chords.
using Section = std::pair<double, const std::vector<Chord>*>;

// A line per chord built from chord degrees: "1" root, "3" third, "5" fifth, "8" octave,
// "-" hold, "." rest; the pattern spans `beatsPerChord` at `step` and repeats per chord.
double bass(Part& part, double beat, const std::vector<Chord>& progression, double beatsPerChord, double step,
            std::string_view pattern, int octaveMidi, float velocity = 0.85f);

// Broken chords: digits pick chord tones upward across octaves (0 root, 1 next tone, ...).
double arpeggio(Part& part, double beat, const std::vector<Chord>& progression, double beatsPerChord, double step,
                std::string_view pattern, int octaveMidi, float velocity = 0.6f);

// Whole chords on a rhythm: 'x' strikes, '-' holds, '.' rests.
double stabs(Part& part, double beat, const std::vector<Chord>& progression, double beatsPerChord, double step,
             std::string_view rhythm, int octaveMidi, float velocity = 0.6f);

}  // namespace skyvane::audiogen
