#include "run/OrvikSprite.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Records = std::vector<std::unique_ptr<BlockReader::structSpriteCollision>>;

// One frame record per name; each gets one circle whose radius tells the records apart.
Records records(const std::vector<std::string>& names) {
    Records out;
    int32_t tag = 1;
    for (const std::string& n : names) {
        auto r = std::make_unique<BlockReader::structSpriteCollision>();
        r->name = n;
        r->number = tag;
        r->circles.push_back({tag, -tag, tag * 10});
        ++tag;
        out.push_back(std::move(r));
    }
    return out;
}

std::vector<std::string> frameNames(const OrvikSprite& s) {
    std::vector<std::string> names;
    for (const FrameADT& f : s.frames)
        names.push_back(f.name);
    return names;
}

struct LibraryCase {
    const char* what;
    std::vector<std::string> input;
    // For each animation, in library order: its name and then its frames' names.
    std::vector<std::vector<std::string>> expected;
};

TEST(SpriteLibrary, GroupsFramesIntoAnimations) {
    const std::vector<LibraryCase> cases = {
        {"a lone name without a frame tag", {"Lance.png"}, {{"Lance.png", "Lance.png"}}},
        {"later frame before its first frame",
         {"Amrel_Frame0002.png", "Amrel_Frame0001.png", "Amrel_Frame0003.png"},
         {{"Amrel_Frame0001.png", "Amrel_Frame0001.png", "Amrel_Frame0002.png",
           "Amrel_Frame0003.png"}}},
        {"a frame whose first frame never comes",
         {"Brambo_0002.png", "Lumaca_0001.png", "Lumaca_0002.png"},
         {{"Lumaca_0001.png", "Lumaca_0001.png", "Lumaca_0002.png"}}},
        {"frame numbers order as written",
         {"Elettrico_0001.png", "Elettrico_0010.png", "Elettrico_0002.png"},
         {{"Elettrico_0001.png", "Elettrico_0001.png", "Elettrico_0002.png",
           "Elettrico_0010.png"}}},
        {"the short tag and the frame tag side by side",
         {"AmrelUP_Frame0001.png", "Glooba_1_0002.png", "Glooba_1_0001.png",
          "AmrelUP_Frame0002.png"},
         {{"AmrelUP_Frame0001.png", "AmrelUP_Frame0001.png", "AmrelUP_Frame0002.png"},
          {"Glooba_1_0001.png", "Glooba_1_0001.png", "Glooba_1_0002.png"}}},
        {"names differing in case stay in one animation, in frame order",
         {"Meteorite_0001.png", "Meteorite_0003.png", "Meteorite_0002.PNG"},
         {{"Meteorite_0001.png", "Meteorite_0001.png", "Meteorite_0002.PNG",
           "Meteorite_0003.png"}}},
        // "METEORITE_0002.png" is looked up as "METEORITE_0001.png", which no animation's
        // name contains, so it waits; the first frame claims waiting frames by its key
        // "Meteorite_" case-sensitively, so it is lost.
        {"a later frame in another case that has to wait is lost",
         {"METEORITE_0002.png", "Meteorite_0001.png"},
         {{"Meteorite_0001.png", "Meteorite_0001.png"}}},
        // The key of a first frame is its stem, so every waiting frame containing it is
        // claimed, and it stays in the waiting list for later first frames.
        {"waiting frames are claimed by every matching first frame",
         {"X_Frame0002.png", "X_Frame0001.png", "X_Frame0001.png"},
         {{"X_Frame0001.png", "X_Frame0001.png", "X_Frame0002.png"},
          {"X_Frame0001.png", "X_Frame0001.png", "X_Frame0002.png"}}},
        {"a later frame joins the first animation whose name contains its first frame",
         {"Big_Lapillo_0001.png", "Lapillo_0001.png", "Lapillo_0002.png"},
         {{"Big_Lapillo_0001.png", "Big_Lapillo_0001.png", "Lapillo_0002.png"},
          {"Lapillo_0001.png", "Lapillo_0001.png"}}},
    };
    for (const LibraryCase& c : cases) {
        SCOPED_TRACE(c.what);
        const SpriteLibrary lib = buildSpriteLibrary(records(c.input));
        ASSERT_EQ(lib.size(), c.expected.size());
        for (size_t i = 0; i < lib.size(); ++i) {
            EXPECT_EQ(lib[i]->name, c.expected[i][0]);
            const std::vector<std::string> frames(c.expected[i].begin() + 1, c.expected[i].end());
            EXPECT_EQ(frameNames(*lib[i]), frames);
        }
    }
}

TEST(SpriteLibrary, FramesCarryTheirRecordsCircles) {
    const SpriteLibrary lib =
        buildSpriteLibrary(records({"Tisko_Frame0002.png", "Tisko_Frame0001.png"}));
    ASSERT_EQ(lib.size(), 1u);
    ASSERT_EQ(lib[0]->frames.size(), 2u);
    const FrameADT& second = lib[0]->frames[1]; // from the first record
    EXPECT_EQ(second.number, 1);
    ASSERT_EQ(second.circles.size(), 1u);
    EXPECT_EQ(second.circles[0].x, 1);
    EXPECT_EQ(second.circles[0].y, -1);
    EXPECT_EQ(second.circles[0].radius, 10);
}

TEST(SpriteLibrary, FindSpriteMatchesWholeNames) {
    const SpriteLibrary lib = buildSpriteLibrary(records({"Big_Lapillo_0001.png", "Lance.png"}));
    EXPECT_EQ(findSprite(lib, "Lance.png"), lib[1].get());
    EXPECT_EQ(findSprite(lib, "Lapillo_0001.png"), nullptr);
}

TEST(CompareSort, FoldsAsciiCaseByBytes) {
    auto frame = [](const char* n) {
        FrameADT f;
        f.name = n;
        return f;
    };
    struct Case {
        const char *a, *b;
        bool less;
    };
    const std::vector<Case> cases = {
        {"a_0001.png", "A_0002.png", true},
        {"A_0002.png", "a_0001.png", false},
        {"abc", "ABC", false},
        {"ab", "abc", true},
        {"Z_", "a_", false},             // folded: "z" > "a", though 'Z' < 'a' as bytes
        {"_x", "ax", true},              // '_' (0x5F) sorts below the folded 'a' (0x61)
        {"\xC3\xA9", "\xC3\x89", false}, // bytes above ASCII are not folded
        {"\xC3\x89", "\xC3\xA9", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(compareSort(frame(c.a), frame(c.b)), c.less) << c.a << " < " << c.b;
}

} // namespace
