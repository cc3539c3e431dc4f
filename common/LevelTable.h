#pragma once
// The 33 levels: who flies, in which world, how long and how fast, and where each level's
// button sits on the map (in a 1024 x 768 frame whose y runs down from the top edge).
// Level 0 is the intro story and has no run parameters.
#include <cstdint>

struct LevelRow {
    int32_t heroine;      // 1 Amrel, 2 Vondra, 3 Tisko
    int32_t world;        // 1..5
    int32_t levelLength;  // metres
    int32_t startSpeed;   // pixels per second
    int32_t blockSpacing; // tenths
    int32_t blockStep;    // block designs advanced per block
    int32_t buttonX;
    int32_t buttonY;
};

class LevelTable {
  public:
    static constexpr int kFirstLevel = 0;
    static constexpr int kLastLevel = 32;
    static constexpr int kLastLevelOfFirstPage = 16;

    static bool isLevel(int level) { return level >= kFirstLevel && level <= kLastLevel; }
    // The map page that holds `level`: 0 for the intro and levels 1 to 16, 1 from 17 on.
    static int pageOf(int level) { return level > kLastLevelOfFirstPage ? 1 : 0; }
    // The first level drawn on `page`.
    static int firstLevelOf(int page) {
        return page == 0 ? kFirstLevel : kLastLevelOfFirstPage + 1;
    }
    // The row of a level; row 0 for numbers outside the table.
    static const LevelRow& row(int level);
    // Level start: the row becomes Utils' level record (level, heroine, world, length, speed,
    // spacing, step). Numbers outside 1..32 leave the record as it is.
    static void copyIntoUtils(int level);
    // Makes sure the picture set of `world` is the one in the frame cache: worlds 1 and 2 share
    // "world1-2", worlds 4 and 5 share "world4-5", world 3 needs neither. A set already loaded
    // is not loaded again.
    static void loadWorldPictures(int world);
    // Starts decoding, a slice a frame, the picture set that level's world would load, so
    // that choosing it on the map does not wait for it. The other set goes unless it is the
    // loaded one: the latest guess is the only one held.
    static void preloadWorldPicturesOfLevel(int level);
    // Whether `world` has a picture set of its own (world 3's pictures are interface ones).
    static bool hasWorldSet(int world);
    // The menu screens draw no world: the loaded set's picture leaves the render device (its
    // frames stay, as `loadedWorldAtlas` says) and a set guessed ahead goes. Guessing or
    // starting a level of its world brings it back.
    static void releaseWorldPicturesFromDevice();
};
