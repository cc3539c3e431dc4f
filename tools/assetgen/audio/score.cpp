/*
 * Turns compact text for melodies, drums and chord patterns into timed notes appended to a Part.
 * Chord names are parsed first into a root and intervals, which the bass, arpeggio and stab
 * writers then play. Each writer takes a starting beat and returns the beat where it ends, so
 * sections can be chained. Malformed text throws std::invalid_argument, and notes appended before
 * the error remain in the part.
 */
#include "score.hpp"

#include <cctype>
#include <stdexcept>

namespace skyvane::audiogen {

namespace {

// Bar lines count as space, so they group the text without affecting its timing. The cast is
// needed because isspace is undefined for negative char values.
bool separator(char c) {
    return c == '|' || std::isspace(static_cast<unsigned char>(c));
}

// The views point into the given text, which must outlive them. "C4 - | E4" yields "C4", "-" and
// "E4".
std::vector<std::string_view> tokens(std::string_view text) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && separator(text[i]))
            ++i;
        const size_t start = i;
        while (i < text.size() && !separator(text[i]))
            ++i;
        if (i > start)
            out.push_back(text.substr(start, i - start));
    }
    return out;
}

// Semitones above C, or -1 for a letter that names no note.
int pitchClass(char letter) {
    switch (letter) {
    case 'C':
        return 0;
    case 'D':
        return 2;
    case 'E':
        return 4;
    case 'F':
        return 5;
    case 'G':
        return 7;
    case 'A':
        return 9;
    case 'B':
        return 11;
    default:
        return -1;
    }
}

// Chord tone `index` counted upward through the octaves.
int chordTone(const Chord& c, int index, int octaveMidi) {
    const int n = static_cast<int>(c.intervals.size());
    // Indexes past the chord wrap an octave up: index 4 of {0, 4, 7} is interval 4 plus 12, or 16
    // semitones above the root. The index must not be negative.
    return octaveMidi + c.root + c.intervals[index % n] + 12 * (index / n);
}

// Lays down notes from tokens where each token either starts a note of `pitchOf(token)`,
// holds ("-") or rests (".").
template <typename PitchOf>
double sequence(Part& part, double beat, double step, const std::vector<std::string_view>& toks,
                float velocity, PitchOf pitchOf) {
    // Points into part.notes, so callers reserve one slot per token beforehand; a reallocation
    // would leave it dangling.
    Note* open = nullptr;
    for (std::string_view t : toks) {
        // With a step of 0.5, "C4 - ." makes one note of length 1 and advances 1.5 beats. A hold
        // with no open note just passes time.
        if (t == "-") {
            if (open)
                open->length += step;
        } else if (t == ".") {
            open = nullptr;
        } else {
            part.notes.push_back(Note{beat, step, pitchOf(t), velocity});
            open = &part.notes.back();
        }
        beat += step;
    }
    return beat;
}

} // namespace

int parseNote(std::string_view name) {
    if (name.size() < 2)
        throw std::invalid_argument("bad note " + std::string(name));
    int pc = pitchClass(name[0]);
    if (pc < 0)
        throw std::invalid_argument("bad note " + std::string(name));
    size_t i = 1;
    if (name[i] == '#')
        ++pc, ++i;
    else if (name[i] == 'b')
        --pc, ++i;
    // Exactly one octave digit must end the name, so "C", "Bb" and "C10" are all rejected.
    if (i >= name.size() || !std::isdigit(static_cast<unsigned char>(name[i])) ||
        i + 1 != name.size())
        throw std::invalid_argument("bad note " + std::string(name));
    // Octaves start at C and C4 is 60, so A4 is 69. Accidentals may cross the octave: Cb4 is 59.
    return 12 * (name[i] - '0' + 1) + pc;
}

double melody(Part& part, double beat, double step, std::string_view text, float velocity) {
    // Notes are appended while a pointer to the last one is held: reserve so it stays valid.
    const auto toks = tokens(text);
    part.notes.reserve(part.notes.size() + toks.size());
    return sequence(part, beat, step, toks, velocity, parseNote);
}

double drums(Part& part, double beat, double step, std::string_view pattern, int times, int midi) {
    for (int k = 0; k < times; ++k) {
        for (char ch : pattern) {
            if (ch == ' ' || ch == '|')
                continue;
            // A hit lasts one step, with "x" at full velocity and "o" at 0.55. There is no hold
            // sign here.
            if (ch == 'x' || ch == 'o')
                part.notes.push_back(Note{beat, step, midi, ch == 'x' ? 1.0f : 0.55f});
            else if (ch != '.')
                throw std::invalid_argument(std::string("bad drum step ") + ch);
            beat += step;
        }
    }
    return beat;
}

std::vector<Chord> chords(std::string_view names) {
    std::vector<Chord> out;
    for (std::string_view n : tokens(names)) {
        int root = pitchClass(n[0]);
        if (root < 0)
            throw std::invalid_argument("bad chord " + std::string(n));
        size_t i = 1;
        if (i < n.size() && (n[i] == '#' || n[i] == 'b'))
            root += n[i++] == '#' ? 1 : -1;
        const std::string_view q = n.substr(i);
        // Adding 12 before the modulo keeps the root in 0 to 11: Cb goes from -1 to 11, and B#
        // from 12 to 0.
        Chord c{(root + 12) % 12, {}};
        if (q.empty())
            c.intervals = {0, 4, 7};
        else if (q == "m")
            c.intervals = {0, 3, 7};
        else if (q == "7")
            c.intervals = {0, 4, 7, 10};
        else if (q == "maj7")
            c.intervals = {0, 4, 7, 11};
        else if (q == "m7")
            c.intervals = {0, 3, 7, 10};
        else if (q == "sus4")
            c.intervals = {0, 5, 7};
        else
            throw std::invalid_argument("bad chord " + std::string(n));
        out.push_back(c);
    }
    return out;
}

double bass(Part& part, double beat, const std::vector<Chord>& progression, double beatsPerChord,
            double step, std::string_view pattern, int octaveMidi, float velocity) {
    const auto toks = tokens(pattern);
    part.notes.reserve(part.notes.size() + toks.size() * progression.size());
    for (const Chord& c : progression) {
        // The pattern restarts on every chord and its returned beat is ignored. Progress follows
        // beatsPerChord, so a shorter pattern leaves a gap and a longer one overlaps the next
        // chord.
        sequence(part, beat, step, toks, velocity, [&](std::string_view t) {
            // This is the chord's second tone, so "3" plays the fourth, 5 semitones up, on a sus4
            // chord.
            const int third = c.intervals[1];
            if (t == "1")
                return octaveMidi + c.root;
            if (t == "3")
                return octaveMidi + c.root + third;
            // A fixed 7 fits because every chord quality parsed above contains that interval.
            if (t == "5")
                return octaveMidi + c.root + 7;
            if (t == "8")
                return octaveMidi + c.root + 12;
            throw std::invalid_argument("bad bass degree " + std::string(t));
        });
        beat += beatsPerChord;
    }
    return beat;
}

double arpeggio(Part& part, double beat, const std::vector<Chord>& progression,
                double beatsPerChord, double step, std::string_view pattern, int octaveMidi,
                float velocity) {
    const auto toks = tokens(pattern);
    part.notes.reserve(part.notes.size() + toks.size() * progression.size());
    for (const Chord& c : progression) {
        sequence(part, beat, step, toks, velocity, [&](std::string_view t) {
            if (t.size() != 1 || !std::isdigit(static_cast<unsigned char>(t[0])))
                throw std::invalid_argument("bad arpeggio step " + std::string(t));
            // Digits count chord tones from zero, unlike the bass degrees: "0" is the root, and
            // "3" on a triad is the root an octave higher.
            return chordTone(c, t[0] - '0', octaveMidi);
        });
        beat += beatsPerChord;
    }
    return beat;
}

double stabs(Part& part, double beat, const std::vector<Chord>& progression, double beatsPerChord,
             double step, std::string_view rhythm, int octaveMidi, float velocity) {
    for (const Chord& c : progression) {
        double b = beat;
        // An index, not a pointer, marks where the latest stab begins, so it survives the vector
        // growing.
        size_t first = part.notes.size();
        for (char ch : rhythm) {
            if (ch == ' ' || ch == '|')
                continue;
            if (ch == 'x') {
                first = part.notes.size();
                for (size_t k = 0; k < c.intervals.size(); ++k)
                    part.notes.push_back(
                        Note{b, step, chordTone(c, static_cast<int>(k), octaveMidi), velocity});
            } else if (ch == '-') {
                // A hold lengthens all notes of the latest stab together.
                for (size_t k = first; k < part.notes.size(); ++k)
                    part.notes[k].length += step;
            } else if (ch == '.') {
                // Moving the mark to the end leaves nothing for a following "-" to extend, so a
                // stab cannot resume after a rest.
                first = part.notes.size();
            } else {
                throw std::invalid_argument(std::string("bad stab step ") + ch);
            }
            b += step;
        }
        beat += beatsPerChord;
    }
    return beat;
}

} // namespace skyvane::audiogen
