/*
 * Feeds literal text to BlockReader and compares the blocks, obstacles and sprite frames that
 * result, and checks its static splitting and number-reading helpers on their own. Together the
 * cases pin down how lenient the format is: which lines are skipped, what a section takes over
 * from an earlier header and what a second parse drops. Most parsing cases go through parse(),
 * which starts from a new reader, so nothing carries over between them.
 */
#include "run/BlockReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Obstacle = BlockReader::structObstacle;

BlockReader parse(const std::string& text) {
    BlockReader r;
    r.Parse(text);
    return r;
}

// The separator is matched as a whole string, and n separators give n + 1 pieces, empty ones
// included. An empty separator gives no pieces at all, unlike an empty text, which gives one.
TEST(BlockReaderExplode, Cases) {
    struct Case {
        std::string sep, text;
        std::vector<std::string> pieces;
    };
    const std::vector<Case> cases = {
        {"|", "a|b|c", {"a", "b", "c"}},
        {"|", "a||b|", {"a", "", "b", ""}},
        {"|", "whole", {"whole"}},
        {"|", "", {""}},
        {"", "a|b", {}},
        {"<>", "x<>y<><>", {"x", "y", "", ""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BlockReader::explode(c.sep, c.text), c.pieces) << c.sep << " / " << c.text;
}

// Both readers skip leading blanks, accept a sign and stop at the first character that does not
// fit. They differ on exponents: 4.35e2 is 4 as an integer, which ends at the dot, but 435 as a
// decimal. Values out of range stick at the int32 limits.
TEST(BlockReaderNumbers, LenientReading) {
    struct Case {
        std::string field;
        int32_t asInt, asDecimal;
    };
    const std::vector<Case> cases = {
        {"42", 42, 42},
        {"  -17", -17, -17},
        {"+8px", 8, 8},
        {"10.9", 10, 10},
        {"-3.7", -3, -3},
        {"abc", 0, 0},
        {"", 0, 0},
        {"4.35e2", 4, 435},
        {"1e", 1, 1},
        {"2048\r", 2048, 2048},
        {"99999999999", 2147483647, 2147483647},
        {"-1e300", -1, -2147483647 - 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BlockReader::readInt(c.field), c.asInt) << c.field;
        EXPECT_EQ(BlockReader::readTruncatedDecimal(c.field), c.asDecimal) << c.field;
    }
}

// Records ahead of the first section line belong to no section and are dropped, and the section
// names are case-sensitive.
TEST(BlockReaderParse, EmptyAndHeaderlessFilesGiveNothing) {
    for (const std::string text : {"", "\n\n", "Lance.png|1|2|0|0|0|0\n10|10|10\n", "<BLOCK>\n"}) {
        BlockReader r = parse(text);
        EXPECT_EQ(r.blockCount, 0) << text;
        EXPECT_TRUE(r.blocks.empty()) << text;
        EXPECT_TRUE(r.spriteFrames.empty()) << text;
    }
}

// Obstacle fields run name, x, y, spare, rotation, flagA, flagB, and an eighth is ignored.
// Coordinates are cut toward zero, so 300.8 gives 300 and -12.5 gives -12.
TEST(BlockReaderParse, BlockWithObstacles) {
    BlockReader r = parse("<block>\nB1|2048\n"
                          "Lance.png|300.8|200.2|7|45|1|0\n"
                          "Ball.png|-12.5|0|0|-90.6|5|abc|extra\n");
    ASSERT_EQ(r.blockCount, 1);
    const auto& b = *r.blocks[0];
    EXPECT_EQ(b.index, 0);
    EXPECT_EQ(b.length, 2048);
    ASSERT_EQ(b.obstacles.size(), 2u);
    const Obstacle& lance = b.obstacles[0];
    EXPECT_EQ(lance.name, "Lance.png");
    EXPECT_EQ(lance.x, 300);
    EXPECT_EQ(lance.y, 200);
    EXPECT_EQ(lance.spare, 7);
    EXPECT_FLOAT_EQ(lance.rotation, 45.f);
    EXPECT_TRUE(lance.flagA);
    EXPECT_FALSE(lance.flagB);
    const Obstacle& ball = b.obstacles[1];
    EXPECT_EQ(ball.x, -12);
    EXPECT_FLOAT_EQ(ball.rotation, -90.f); // written as an integer: the fraction is dropped
    EXPECT_TRUE(ball.flagA);               // 5 is true
    EXPECT_FALSE(ball.flagB);              // abc reads as 0
}

TEST(BlockReaderParse, FrameCircles) {
    BlockReader r = parse("<sprite>\nAmrel_Frame0001.png|1\n10.9|-3.7|61\n\n1|2\n0|0|-9\n");
    ASSERT_EQ(r.spriteFrames.size(), 1u);
    const auto& f = *r.spriteFrames[0];
    EXPECT_EQ(f.name, "Amrel_Frame0001.png");
    EXPECT_EQ(f.number, 1);
    ASSERT_EQ(f.circles.size(), 2u); // the blank and the two-field line are skipped
    EXPECT_EQ(f.circles[0].x, 10);
    EXPECT_EQ(f.circles[0].y, -3);
    // The third field is halved as an integer to give the radius: 61 becomes 30.
    EXPECT_EQ(f.circles[0].radius, 30);
    EXPECT_EQ(f.circles[1].radius, -4); // -9 / 2 truncates toward zero
}

// Neither the repeated B7 nor zzz affects an index, and the sprite section in between does not use
// one up.
TEST(BlockReaderParse, IndexesFollowFileOrderWhateverTheHeaderSays) {
    BlockReader r = parse("<block>\nB7|100\n<sprite>\nX.png|3\n<block>\nB7|200\n<block>\n"
                          "zzz|300\n");
    ASSERT_EQ(r.blockCount, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(r.blocks[i]->index, i);
        EXPECT_EQ(r.blocks[i]->length, 100 * (i + 1));
    }
    EXPECT_EQ(r.spriteFrames.size(), 1u);
}

TEST(BlockReaderParse, SectionsWithoutHeaderInheritTheLastHeader) {
    // The header number is shared by both kinds of section; the frame name only by frames.
    BlockReader r = parse("<sprite>\nA_0001.png|5\n1|1|2\n<block>\nB|900\n<sprite>");
    // The closing <sprite> has no newline, header or data after it and still yields a frame.
    ASSERT_EQ(r.spriteFrames.size(), 2u);
    EXPECT_EQ(r.spriteFrames[1]->name, "A_0001.png");
    EXPECT_EQ(r.spriteFrames[1]->number, 900);
    EXPECT_TRUE(r.spriteFrames[1]->circles.empty());

    BlockReader b = parse("<block>\nB|700\nLance.png|1|1|0|0|0|0\n<block>\n");
    ASSERT_EQ(b.blockCount, 2);
    EXPECT_EQ(b.blocks[1]->length, 700);
    EXPECT_TRUE(b.blocks[1]->obstacles.empty()); // the collecting list starts empty
}

TEST(BlockReaderParse, HeaderLinesMustMatchExactly) {
    // With a trailing blank or carriage return the line is data of the current section.
    BlockReader r = parse("<block>\nB|100\n<block> \n<block>\r\nLance.png|1|2|0|0|0|0\r\n");
    // Read as section lines, the two variants would make three blocks. As data they are too short
    // for an obstacle, so only the lance is placed.
    ASSERT_EQ(r.blockCount, 1);
    ASSERT_EQ(r.blocks[0]->obstacles.size(), 1u);
    EXPECT_FALSE(r.blocks[0]->obstacles[0].flagB); // "0\r" reads as 0

    BlockReader s = parse("<sprite>\nA.png|1\n<sprite>\r\n3|4|10\n");
    ASSERT_EQ(s.spriteFrames.size(), 1u);
    EXPECT_EQ(s.spriteFrames[0]->circles.size(), 1u);
}

TEST(BlockReaderParse, CarriageReturnsStayInTheirLines) {
    // The first line carries a carriage return and opens no section; the plain one after it does.
    BlockReader r = parse("<sprite>\r\n<sprite>\nA.png|2\r\n");
    ASSERT_EQ(r.spriteFrames.size(), 1u);
    EXPECT_EQ(r.spriteFrames[0]->name, "A.png");
    EXPECT_EQ(r.spriteFrames[0]->number, 2);
}

TEST(BlockReaderParse, TextEndsAtTheFirstNul) {
    using namespace std::string_literals;
    // The s suffix keeps the full length. Built from a plain literal, the string would already end
    // at the NUL and the case would not exercise Parse.
    BlockReader r = parse("<block>\nB|10\n\0<block>\nB|20\n"s);
    ASSERT_EQ(r.blockCount, 1);
    EXPECT_EQ(r.blocks[0]->length, 10);
}

TEST(BlockReaderParse, MalformedLinesAreSkipped) {
    // A short header keeps its place: the line after it is a record, and the section keeps
    // the most recent well-formed header. A short obstacle line places nothing.
    BlockReader r = parse("<block>\nB|500\n<block>\nB600\nLance.png|1|2|0|0|0\n"
                          "Ball.png|3|4|0|0|0|0\n"
                          "<sprite>\nA_0001.png|4\n<sprite>\nB_0001.png\n1|2|30\n");
    // B600 has no separator, so its 600 is not taken and 500 stays in force. In the same way
    // B_0001.png alone leaves both the name and the number of the earlier frame.
    ASSERT_EQ(r.blockCount, 2);
    EXPECT_EQ(r.blocks[1]->length, 500);
    ASSERT_EQ(r.blocks[1]->obstacles.size(), 1u);
    EXPECT_EQ(r.blocks[1]->obstacles[0].name, "Ball.png");
    ASSERT_EQ(r.spriteFrames.size(), 2u);
    EXPECT_EQ(r.spriteFrames[1]->name, "A_0001.png");
    EXPECT_EQ(r.spriteFrames[1]->number, 4);
    EXPECT_EQ(r.spriteFrames[1]->circles.size(), 1u);
}

TEST(BlockReaderParse, ParsingAgainDropsPreviousRecords) {
    BlockReader r;
    r.Parse("<block>\nB|1\n<sprite>\nA.png|1\n");
    // This text has no sprite section, so an empty spriteFrames shows that the old frame was
    // cleared, not just replaced.
    r.Parse("<block>\nB|2\n");
    ASSERT_EQ(r.blockCount, 1);
    EXPECT_EQ(r.blocks[0]->length, 2);
    EXPECT_TRUE(r.spriteFrames.empty());
}

} // namespace
