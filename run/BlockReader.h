#pragma once
// Reader of the block file: blocks of obstacles and the collision circles of sprite frames.
//
// The file is a list of sections, each opened by a line that is exactly "<block>" or
// "<sprite>"; the first line after it is the section's header, every further line a record,
// with fields separated by "|". Numbers are read leniently (leading blanks, sign, digits,
// fraction and exponent for decimals; a field without a number reads as 0).
//
// Malformed lines: a block header or frame header with fewer than 2 fields and an obstacle
// line with fewer than 7 fields are skipped as a whole. A skipped header still takes the
// header's place in its section (the next line is a record, not a second try at the header),
// so the section keeps the header number and frame name of the most recent well-formed
// header, exactly like a section that has no header line at all. Skipping rather than
// reading missing fields as 0 keeps a truncated obstacle line from placing a stray obstacle
// at the block's origin.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class BlockReader {
  public:
    struct structObstacle {
        std::string name;   // picture name of the obstacle's first frame; selects its kind
        int32_t x = 0;      // within the block; the obstacle lands at the block start + 2 x
        int32_t y = 0;      // downward from the top of the 768-point design height
        int32_t spare = 0;  // stored, unused by the game
        float rotation = 0; // degrees
        bool flagA = false; // becomes the obstacle's `spinning`
        bool flagB = false; // stored, unused by the game
    };

    struct structBlock {
        int32_t index = 0;  // position among the file's blocks
        int32_t length = 0; // horizontal extent, used for the gap after the block
        std::vector<structObstacle> obstacles;
    };

    struct structCircle {
        int32_t x = 0;      // offset to the right of the sprite position
        int32_t y = 0;      // offset below the sprite position
        int32_t radius = 0; // half the diameter written in the file, truncated
    };

    struct structSpriteCollision {
        std::string name; // picture name of the frame
        int32_t number = 0;
        std::vector<structCircle> circles;
    };

    BlockReader();

    // Drops every record, then reads and parses the named asset. A missing file logs one
    // line and leaves the reader without blocks or frames.
    void Init(const char* fileName);

    // Drops every record, then parses `bytes` as the contents of a block file.
    void Parse(std::string_view bytes);

    // Pieces of `text` between occurrences of `separator`, empty pieces included; an empty
    // separator gives no pieces.
    static std::vector<std::string> explode(const std::string& separator, const std::string& text);

    // Lenient number reading of the block file.
    static int32_t readInt(const std::string& field);
    static int32_t readTruncatedDecimal(const std::string& field);

    int32_t blockCount = 0;
    std::vector<std::unique_ptr<structBlock>> blocks;
    std::vector<structObstacle> obstacles; // being collected for the current block
    std::vector<std::unique_ptr<structSpriteCollision>> spriteFrames;
    std::vector<structCircle> circles; // being collected for the current frame
    int32_t headerNumber = 0;          // shared by block and frame headers
    std::string spriteName;            // set only by frame headers

  private:
    enum class State { BeforeSection, Block, Frame };

    void clear();
    void closeSection();
    void readLine(const std::string& line);

    State state_ = State::BeforeSection;
    int sectionLine_ = 0;
};
