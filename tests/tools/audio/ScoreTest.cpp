// The text notation the tunes are written in.
#include <gtest/gtest.h>

#include <stdexcept>

#include "score.hpp"

namespace skyvane::audiogen {
namespace {

// Pins down the text notation by parsing short scores and comparing the resulting notes with
// values worked out by hand. Note names and chord names are checked first, then the functions that
// append notes to a Part from a start beat, a step length and a pattern. In the patterns a dash
// lengthens the note before it, a dot is a rest and a bar line takes no time.
TEST(Score, NoteNamesGiveMidiNumbers) {
    const std::pair<const char*, int> cases[] = {{"C4", 60},  {"A4", 69},  {"C#5", 73},
                                                 {"Bb3", 58}, {"Cb4", 59}, {"G#0", 20}};
    for (const auto& [name, midi] : cases)
        EXPECT_EQ(parseNote(name), midi) << name;
    for (const char* bad : {"H4", "C", "C#", "4C", "C44", "Cx4"})
        EXPECT_THROW(parseNote(bad), std::invalid_argument) << bad;
}

TEST(Score, MelodyHoldsRestsAndIgnoresBarLines) {
    Part p;
    const double end = melody(p, 2, 0.5, "C5 - - D5 |. E5 -|G4", 0.7f);
    // Eight steps of half a beat, bar lines not counted, lead from beat 2 to beat 6.
    EXPECT_EQ(end, 2 + 8 * 0.5);
    ASSERT_EQ(p.notes.size(), 4u);
    const double want[][3] = {{2, 1.5, 72}, {3.5, 0.5, 74}, {4.5, 1.0, 76}, {5.5, 0.5, 67}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(p.notes[i].beat, want[i][0]) << i;
        EXPECT_EQ(p.notes[i].length, want[i][1]) << i;
        EXPECT_EQ(p.notes[i].midi, want[i][2]) << i;
    }
}

TEST(Score, ChordsDrivePatterns) {
    const auto prog = chords("Am G7 Fmaj7 Esus4 Bb");
    ASSERT_EQ(prog.size(), 5u);
    EXPECT_EQ(prog[0].root, 9);
    EXPECT_EQ(prog[0].intervals, (std::vector<int>{0, 3, 7}));
    EXPECT_EQ(prog[1].intervals, (std::vector<int>{0, 4, 7, 10}));
    EXPECT_EQ(prog[3].intervals, (std::vector<int>{0, 5, 7}));
    EXPECT_EQ(prog[4].root, 10);
    EXPECT_THROW(chords("Am Q"), std::invalid_argument);

    Part b;
    bass(b, 0, chords("C Am"), 4, 1, "1 5 - 8", 36);
    std::vector<int> midis;
    for (const Note& n : b.notes)
        midis.push_back(n.midi);
    // Degrees 1, 5 and 8 give root, fifth and octave: 36, 43, 48 over C, then 45, 52, 57 over Am,
    // nine semitones up.
    EXPECT_EQ(midis, (std::vector<int>{36, 43, 48, 45, 52, 57}));
    EXPECT_EQ(b.notes[4].beat, 5);
    EXPECT_EQ(b.notes[4].length, 2);

    Part a;
    arpeggio(a, 0, chords("C"), 2, 0.5, "0 2 3 4", 60);
    midis.clear();
    for (const Note& n : a.notes)
        midis.push_back(n.midi);
    // Indexes past the triad carry on an octave higher, so 3 gives 72 and 4 gives 76.
    EXPECT_EQ(midis, (std::vector<int>{60, 67, 72, 76}));

    Part s;
    stabs(s, 0, chords("Dm"), 4, 1, "x - . x", 48);
    // Two stabs of three notes each.
    ASSERT_EQ(s.notes.size(), 6u);
    EXPECT_EQ(s.notes[0].length, 2);
    EXPECT_EQ(s.notes[3].beat, 3);
    EXPECT_EQ(s.notes[1].midi, 53);

    Part d;
    EXPECT_EQ(drums(d, 1, 0.25, "x.o. |x...", 2), 1 + 16 * 0.25);
    // Three hits in each of two passes; the second pass starts eight quarter-beat steps after beat
    // 1, at beat 3.
    ASSERT_EQ(d.notes.size(), 6u);
    EXPECT_FLOAT_EQ(d.notes[1].velocity, 0.55f);
    EXPECT_EQ(d.notes[3].beat, 3);
}

} // namespace
} // namespace skyvane::audiogen
