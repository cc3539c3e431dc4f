/*
 * Composes five looping tunes as note data, with the same building blocks throughout: a melody,
 * chord-driven lines, and drum patterns of sixteen quarter-beat steps to the bar. Three tunes have
 * an A B A form of 24 bars, where sections start at beats 0, 32 and 64; the other two run through
 * a single 16-chord progression. Positions are absolute beats from the start of the song, so a
 * change to the length of a section or to `bars` has to be carried into the fixed starts and
 * repeat counts. The result is a Song that renderSong plays as a loop.
 */
#include "score.hpp"
#include "songs.hpp"

namespace skyvane::audiogen {

Song songJungleAct() {
    Song s;
    s.bpm = 108;
    s.bars = 24; // A B A
    const auto a = chords("Dm C Dm Am Dm C Dm Am");
    const auto b = chords("F C Dm Dm Bb C Dm Dm");
    constexpr auto melodyA =
        "D5 - F5 G5 A5 - G5 F5 | E5 - - C5 E5 - G5 - | D5 - F5 G5 A5 - C6 A5 | A5 - G5 - E5 - - - |"
        "D5 - F5 G5 A5 - G5 F5 | E5 - - C5 E5 - G5 - | F5 - E5 - D5 - C5 - | E5 - D5 - A4 - - - |";
    constexpr auto melodyB =
        "F5 - A5 - C6 - A5 - | G5 - E5 - C5 - E5 - | F5 - E5 D5 A5 - - - | D6 - C6 A5 G5 - A5 - |"
        "Bb5 - A5 - F5 - D5 - | C5 - E5 - G5 - C6 - | A5 - G5 F5 D5 - - - | D5 - - - . . . . |";
    Part& lead = s.add(Instrument::Marimba, 0.7f, -0.1f, 0.2f, 0.15f);
    double beat = melody(lead, 0, 0.5, melodyA);
    beat = melody(lead, beat, 0.5, melodyB);
    melody(lead, beat, 0.5, melodyA);

    Part& comp = s.add(Instrument::Marimba, 0.3f, 0.4f, 0.1f);
    Part& low = s.add(Instrument::Bass, 0.55f);
    // Sections point at a and b rather than copying them, so both must outlive the loop. Each
    // progression has 8 chords of 4 beats, which fills the 32 beats up to the next start.
    for (const auto& [start, prog] : {Section{0.0, &a}, Section{32.0, &b}, Section{64.0, &a}}) {
        arpeggio(comp, start, *prog, 4, 0.5, "0 1 2 1 3 2 1 2", 60, 0.5f);
        // The bass falls on beats 0, 1.5 and 3 of the bar; the kick shares the first two and then
        // moves to 2.5.
        bass(low, start, *prog, 4, 0.5, "1 . . 1 . . 5 .", 36);
    }

    drums(s.add(Instrument::Kick, 0.7f), 0, 0.25, "x.....x...x.....", 24);
    // Pan belongs to the part, so a tom on each side needs a part of its own. Their patterns never
    // strike on the same step.
    Part& lowTom = s.add(Instrument::Tom, 0.5f, -0.3f);
    Part& highTom = s.add(Instrument::Tom, 0.4f, 0.3f);
    drums(lowTom, 0, 0.25, "x..x..x...x.x...", 23, 45);
    drums(highTom, 0, 0.25, "....x......x..x.", 23, 52);
    // The last bar rolls down the toms into the top, so the loop does not go quiet at its join.
    drums(highTom, 92, 0.25, "....x......xx.xx", 1, 52);
    // Beat 92 is bar 23 counted from zero, where the 23 repeats above stop. From step 10 the toms
    // hand over as low, high, high, low, high, high, again without sharing a step.
    drums(lowTom, 92, 0.25, "x..x..x...x..x..", 1, 45);
    drums(s.add(Instrument::Shaker, 0.22f, 0.5f), 0, 0.25, "xoxoxoxoxoxoxoxo", 24);
    drums(s.add(Instrument::Clap, 0.2f, -0.2f, 0, 0.2f), 32, 0.25, "....x.......x...", 8);
    return s;
}

Song songCandyValley() {
    Song s;
    s.bpm = 120;
    s.bars = 24; // A B A
    const auto a = chords("F Dm Bb C F Dm Gm C");
    const auto b = chords("Bb C Am Dm Gm C F F");
    constexpr auto melodyA =
        "A5 - C6 - A5 G5 F5 - | D5 - F5 - A5 - - - | D6 - C6 - Bb5 A5 G5 - | G5 - - - C5 - - - |"
        "A5 - C6 - A5 G5 F5 - | D5 - F5 - A5 - D6 - | D6 - Bb5 - G5 - D5 - | E5 - G5 - C6 - - - |";
    constexpr auto melodyB =
        "D6 - - C6 D6 - F6 - | E6 - - D6 C6 - - - | C6 - - A5 C6 - E6 - | D6 - - - A5 - - - |"
        "Bb5 - A5 - G5 - D5 - | E5 - F5 - G5 - C6 - | A5 - - - G5 - F5 - | F5 - - - . . C6 - |";
    Part& bell = s.add(Instrument::Bell, 0.5f, 0.15f, 0.2f, 0.2f);
    Part& shadow = s.add(Instrument::SquareLead, 0.16f, -0.15f);
    for (Part* p : {&bell, &shadow}) {
        // Velocity and gain multiply, so the bell plays at 0.8 * 0.5 = 0.4 and its double at 0.6 *
        // 0.16, just under 0.1.
        const float v = p == &bell ? 0.8f : 0.6f;
        double beat = melody(*p, 0, 0.5, melodyA, v);
        beat = melody(*p, beat, 0.5, melodyB, v);
        melody(*p, beat, 0.5, melodyA, v);
    }
    // Drops the double an octave, A5 (81) to A4 (69). This has to follow the melody calls, since
    // notes added later would stay at the bell's pitch, and run once, since a second pass would
    // drop them again.
    for (Note& n : shadow.notes)
        n.midi -= 12;

    Part& keys = s.add(Instrument::Pluck, 0.45f, -0.3f, 0, 0.15f);
    Part& low = s.add(Instrument::Bass, 0.4f);
    for (const auto& [start, prog] : {Section{0.0, &a}, Section{32.0, &b}, Section{64.0, &a}}) {
        stabs(keys, start, *prog, 4, 0.5, "x . . x . . x .", 60);
        bass(low, start, *prog, 4, 0.5, "1 . 5 . 8 . 5 .", 36);
    }

    drums(s.add(Instrument::Kick, 0.7f), 0, 0.25, "x.......x.x.....", 24);
    Part& snare = s.add(Instrument::Snare, 0.38f);
    drums(snare, 0, 0.25, "....x.......x...", 23);
    drums(snare, 92, 0.25, "....x.......xoxx", 1); // a pickup into the top of the loop
    // The last hit is at beat 95.75, 0.125 s before the 48 s loop ends. An open hat lasts 0.32 s,
    // so the remainder wraps round and sounds over the first beat.
    drums(s.add(Instrument::HatOpen, 0.22f, 0.3f), 95, 0.25, "..ox", 1);
    drums(s.add(Instrument::HatClosed, 0.2f, 0.3f), 0, 0.25, "x.o.x.o.x.o.x.oo", 24);
    drums(s.add(Instrument::Shaker, 0.12f, -0.4f), 32, 0.25, "oxoxoxoxoxoxoxox", 8);
    return s;
}

Song songDivideByZero() {
    Song s;
    s.bpm = 128;
    s.bars = 24; // A B A
    // Both progressions end on E, whose G# leads back to the A of Am when section a or the whole
    // loop starts again.
    const auto a = chords("Am F C G Am F G E");
    const auto b = chords("F G Am Am F G E E");
    constexpr auto melodyA =
        "A5 - - - C6 - B5 A5 | A5 - - - G5 - E5 - | E5 - G5 - C6 - B5 - | B5 - - - G5 - D5 - |"
        "A5 - - - C6 - E6 - | D6 - C6 - A5 - F5 - | G5 - - - B5 - D6 - | E6 - - - G#5 - B5 - |";
    constexpr auto melodyB =
        "C6 - - - A5 - - - | D6 - - - B5 - - - | E6 - - - - - - - | E6 - D6 - C6 - B5 - |"
        "A5 - - - C6 - - - | B5 - - - D6 - - - | E6 - - - - - - - | G#5 - - - B5 - - - |";
    Part& lead = s.add(Instrument::SawLead, 0.42f, 0.05f, 0.25f, 0.1f);
    double beat = melody(lead, 0, 0.5, melodyA);
    beat = melody(lead, beat, 0.5, melodyB);
    melody(lead, beat, 0.5, melodyA);

    Part& arp = s.add(Instrument::Pluck, 0.26f, 0.35f, 0.25f);
    Part& low = s.add(Instrument::AcidBass, 0.5f);
    Part& pad = s.add(Instrument::Pad, 0.22f, -0.3f, 0, 0.3f);
    for (const auto& [start, prog] : {Section{0.0, &a}, Section{32.0, &b}, Section{64.0, &a}}) {
        // Sixteen tokens of a quarter beat fill one chord. With three tones to a chord, 3 is the
        // root an octave up and 4 the tone above it: on Am, A and then C.
        arpeggio(arp, start, *prog, 4, 0.25, "0 1 2 3 2 1 0 1 2 3 4 3 2 1 0 1", 60, 0.45f);
        bass(low, start, *prog, 4, 0.5, "1 8 1 8 1 8 1 8", 36);
    }
    // The pad plays in the B section alone, 8 chords from beat 32 to 64.
    stabs(pad, 32, b, 4, 0.5, "x - - - - - - -", 48);

    drums(s.add(Instrument::Kick, 0.8f), 0, 0.25, "x...x...x...x...", 24);
    Part& clap = s.add(Instrument::Clap, 0.35f);
    drums(clap, drums(clap, 0, 0.25, "....x.......x...", 23), 0.25,
          "....x...x.xxxxxx"); // fill into the loop
    drums(s.add(Instrument::HatOpen, 0.14f, 0.3f), 0, 0.25, "..x...x...x...x.", 24);
    drums(s.add(Instrument::HatClosed, 0.12f, -0.3f), 0, 0.25, "oxo.oxo.oxo.oxo.", 24);
    return s;
}

Song songCosmos() {
    Song s;
    s.bpm = 100;
    s.bars = 16;
    s.echoFeedback = 0.45f;
    const auto prog = chords("Em Em C D Em Em Am B Em Em C D Em Em Am B");
    // Tokens are whole beats here, four to a bar. The fourth bar is all holds, so the B4 before it
    // lasts 2 + 4 = 6 beats. Where a literal breaks inside a bar, the space before the closing
    // quote keeps "B5" and "-" separate tokens.
    melody(s.add(Instrument::SquareLead, 0.42f, 0.1f, 0.45f, 0.2f), 0, 1,
           "E5 - G5 - | F#5 - D5 - | E5 - B4 - | - - - - | E5 - G5 A5 | B5 - A5 G5 | A5 - F#5 - | "
           "D#5 - - - |"
           "B5 - - - | G5 - E5 - | G5 - - - | F#5 - A5 - | B5 - - - | E6 - D6 B5 | C6 - A5 - | B5 "
           "- - - |");
    stabs(s.add(Instrument::Pad, 0.3f, -0.2f, 0, 0.45f), 0, prog, 4, 0.5, "x - - - - - - -", 48);
    arpeggio(s.add(Instrument::Bell, 0.2f, -0.5f, 0.5f), 0, prog, 4, 1, "0 2 1 3", 72, 0.5f);
    bass(s.add(Instrument::AcidBass, 0.8f), 0, prog, 4, 0.25, "1 . 1 1 . 1 1 . 1 . 1 1 . 8 5 .",
         36);

    drums(s.add(Instrument::Kick, 0.8f), 0, 0.25, "x.....x.x.x.....", 16);
    drums(s.add(Instrument::Snare, 0.42f), 0, 0.25, "....x.......x...", 16);
    // This drum is pitched, so the last argument matters: 76 is E5, the keynote of the tune.
    drums(s.add(Instrument::MetalHit, 0.22f, 0.4f, 0.2f), 0, 0.25, "..x...o...x...o.", 16, 76);
    drums(s.add(Instrument::HatClosed, 0.14f, -0.3f), 0, 0.25, "oxoxoxoxoxoxoxox", 16);
    return s;
}

Song songWastedLove() {
    Song s;
    s.bpm = 90;
    s.bars = 16;
    // 1.5 beats at 90 bpm is exactly one second between echoes.
    s.echoBeats = 1.5;
    const auto prog = chords("Dm Bb F C Dm Bb Gm A Dm Bb F C Dm Bb Gm A");
    melody(s.add(Instrument::SawLead, 0.5f, 0.05f, 0.3f, 0.4f), 0, 0.5,
           "A5 - - - - - G5 F5 | F5 - - - D5 - - - | C5 - - - F5 - A5 - | G5 - - - - - - - |"
           "A5 - - - - - C6 A5 | Bb5 - - - G5 - - - | G5 - A5 - Bb5 - D6 - | C#6 - - - - - - - |"
           "D6 - - - - - C6 A5 | Bb5 - - - F5 - - - | A5 - - - C6 - F6 - | E6 - - - - - - - |"
           "D6 - - - - - F6 E6 | D6 - - - Bb5 - - - | Bb5 - A5 - G5 - Bb5 - | A5 - - - - - . . |");
    stabs(s.add(Instrument::Pad, 0.35f, -0.15f, 0, 0.5f), 0, prog, 4, 0.5, "x - - - - - - -", 48);
    arpeggio(s.add(Instrument::Bell, 0.24f, 0.45f, 0.4f), 0, prog, 4, 0.5, "0 1 2 3 2 1 2 1", 60,
             0.5f);
    bass(s.add(Instrument::Bass, 0.35f), 0, prog, 4, 0.5, "1 - - - 1 - 5 -", 36, 0.75f);

    drums(s.add(Instrument::Kick, 0.6f), 0, 0.25, "x.........x.....", 16);
    // One snare a bar, on beat 2, makes the tune feel half as fast as its tempo.
    drums(s.add(Instrument::Snare, 0.3f, 0, 0, 0.3f), 0, 0.25, "........x.......", 16);
    drums(s.add(Instrument::HatClosed, 0.12f, 0.3f), 0, 0.25, "..o...o...o...o.", 16);
    return s;
}

} // namespace skyvane::audiogen
