/*
 * Builds three looping tunes as plain data: a function sets tempo and length, adds one Part per
 * instrument, and fills it from text patterns. No audio is made here; the returned Song holds
 * timed notes for renderSong to turn into samples. Layers are placed by beat and do not check one
 * another, so a full-length layer has to add up to bars * 4 beats by itself. Patterns for chord
 * lines span four beats, one bar to a chord.
 */
#include "score.hpp"
#include "songs.hpp"

namespace skyvane::audiogen {

Song songHelloSunshine() {
    Song s;
    s.bpm = 126;
    s.bars = 24; // A B A
    const auto a = chords("C G Am F C G F G");
    const auto b = chords("F G Em Am F G C C");
    constexpr auto melodyA =
        "E5 - G5 - C6 - B5 A5 | G5 - - - D5 - E5 - | C5 - E5 - A5 - G5 E5 | F5 - - - A5 - G5 F5 |"
        "E5 - G5 - C6 - B5 C6 | D6 - - - B5 - G5 - | A5 - G5 - F5 - E5 D5 | D5 - E5 - F5 - G5 - |";
    constexpr auto melodyB =
        "A5 - - C6 B5 - A5 - | G5 - - - B5 - D6 - | E6 - D6 - B5 - G5 - | A5 - - - C6 - E6 - |"
        "F5 - A5 - C6 - A5 - | G5 - B5 - D6 - B5 - | C6 - - - G5 - E5 - | C5 - - - . . G5 - |";
    Part& lead = s.add(Instrument::SquareLead, 0.5f, 0.1f, 0.2f, 0.1f);
    // melodyA has 8 bars of 8 half-beat tokens, 32 beats in all, so the returned beat is 32 for
    // melodyB and 64 for the repeat, which ends at 96 = 24 * 4. A dropped token would pull the
    // rest of the lead ahead of the chords, whose starts are fixed.
    double beat = melody(lead, 0, 0.5, melodyA);
    beat = melody(lead, beat, 0.5, melodyB);
    melody(lead, beat, 0.5, melodyA);

    Part& chime = s.add(Instrument::Bell, 0.25f, -0.4f, 0.3f);
    arpeggio(chime, 32, b, 4, 1, "0 1 2 3", 72);

    Part& keys = s.add(Instrument::Pluck, 0.45f, -0.25f, 0, 0.15f);
    Part& low = s.add(Instrument::Bass, 0.55f);
    for (const auto& [start, prog] : {Section{0.0, &a}, Section{32.0, &b}, Section{64.0, &a}}) {
        // Chords strike on the half beats (0.5, 1.5, ...) and the bass on the whole ones, so the
        // two alternate.
        stabs(keys, start, *prog, 4, 0.5, ". x . x . x . x", 60);
        bass(low, start, *prog, 4, 0.5, "1 . 8 . 5 . 8 .", 36);
    }

    drums(s.add(Instrument::Kick, 0.8f), 0, 0.25, "x...x...x...x...", 24);
    Part& snare = s.add(Instrument::Snare, 0.45f, 0.05f);
    // The inner call runs first and fills 23 bars; the 23 * 4 = 92 it returns is where the outer
    // call puts its one-bar pattern.
    drums(snare, drums(snare, 0, 0.25, "....x.......x...", 23), 0.25,
          "....x...x.x.xxxx"); // fill into the loop
    drums(s.add(Instrument::HatClosed, 0.22f, 0.3f), 0, 0.25, "x.o.x.o.x.o.x.o.", 24);
    drums(s.add(Instrument::Clap, 0.25f, -0.1f), 32, 0.25, "....x.......x...", 8);
    return s;
}

Song songNewWay() {
    Song s;
    s.bpm = 120;
    s.bars = 16;
    const auto prog = chords("G C D G Em C D D G C D Em C D G G");
    Part& horn = s.add(Instrument::Brass, 0.55f, 0.05f, 0.15f, 0.2f);
    melody(horn, 0, 0.5,
           "G5 - - D5 G5 - B5 - | C6 - - - E6 - C6 - | D6 - - - A5 - F#5 - | G5 - - - - - . . |"
           "B5 - - G5 B5 - E6 - | E6 - D6 - C6 - E6 - | D6 - - - C6 - A5 - | F#5 - - - A5 - D6 - |"
           "G5 - - D5 G5 - B5 - | C6 - - - E6 - G6 - | F#6 - - - D6 - A5 - | B5 - - - G5 - E5 - |"
           "C6 - - - E6 - C6 - | D6 - - - F#6 - A6 - | G6 - - - - - - - | G5 - - - D5 - . . |");
    stabs(s.add(Instrument::Pad, 0.3f, -0.2f, 0, 0.4f), 0, prog, 4, 0.5, "x - - - - - - -", 48);
    stabs(s.add(Instrument::Pluck, 0.22f, 0.35f), 0, prog, 4, 0.5, "x . x x . x x .", 60);
    bass(s.add(Instrument::Bass, 0.55f), 0, prog, 4, 0.5, "1 - . 1 5 - 8 -", 36);

    drums(s.add(Instrument::Kick, 0.75f), 0, 0.25, "x.......x.......", 16);
    Part& snare = s.add(Instrument::Snare, 0.4f);
    drums(snare, drums(snare, 0, 0.25, "....x.......x.o.", 15), 0.25, "..x.x.x.xoxoxxxx");
    drums(s.add(Instrument::HatClosed, 0.18f, 0.3f), 0, 0.25, "x.o.x.o.x.o.x.o.", 16);
    Part& timpani = s.add(Instrument::Tom, 0.45f, -0.2f, 0, 0.3f);
    // Hits open bars 0, 4, 8 and 12. Pitch 43 is a G, which belongs to all the chords found there:
    // G, Em, G and C.
    for (int bar = 0; bar < 16; bar += 4)
        drums(timpani, bar * 4.0, 0.25, "x.......o.......", 1, 43);
    return s;
}

Song songFoggyWoods() {
    Song s;
    s.bpm = 84;
    s.bars = 12;
    // One beat here is 60 / 84, about 0.71 s, so echoes of the one-beat arpeggio land on its later
    // notes.
    s.echoBeats = 1.0;
    s.echoFeedback = 0.4f;
    const auto prog = chords("Am F C G Am Dm E E F G Am Am");
    melody(s.add(Instrument::Bell, 0.45f, 0.1f, 0.3f, 0.4f), 0, 0.5,
           "E5 - - - C5 - - - | A4 - - - C5 - D5 - | E5 - - - G5 - E5 - | D5 - - - - - - - |"
           "C5 - - - E5 - A5 - | G5 - F5 - D5 - - - | E5 - - - G#5 - B5 - | B5 - - - - - - - |"
           "A5 - - - F5 - - - | G5 - - - E5 - D5 - | C5 - - - B4 - - - | A4 - - - - - - - |");
    stabs(s.add(Instrument::Pad, 0.4f, -0.1f, 0, 0.5f), 0, prog, 4, 0.5, "x - - - - - - -", 48);
    arpeggio(s.add(Instrument::Pluck, 0.12f, -0.4f, 0.3f, 0.3f), 0, prog, 4, 1, "0 1 2 1", 60,
             0.5f);
    bass(s.add(Instrument::Bass, 0.4f), 0, prog, 4, 0.5, "1 - - - 5 - - -", 36, 0.7f);
    // A slow heartbeat in the mist.
    drums(s.add(Instrument::Kick, 0.45f), 0, 0.25, "x..o............", 12);
    drums(s.add(Instrument::Shaker, 0.12f, 0.4f), 0, 0.25, "..o...o...o...o.", 12);
    return s;
}

} // namespace skyvane::audiogen
