#include "engine/backend/text/BidiRuns.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// Visual runs, left to right on screen, as "text/direction:script" (R: right to left). Each
// run's text stays in logical order.
std::string describe(const std::string& utf8) {
    std::u32string text = utf8ToUtf32(utf8);
    std::string out;
    for (const TextRun& run : BidiRuns::visualRuns(text, BidiRuns::detect(text))) {
        if (!out.empty())
            out += " | ";
        out += utf32ToUtf8(run.text) + (run.rightToLeft ? "/R" : "/L") + ":" + run.script;
    }
    return out;
}

const std::string kWord1 = "\u0645\u0631\u062d\u0628\u0627"; // first Arabic word
const std::string kWord2 = "\u0639\u0627\u0644\u0645";       // second Arabic word

TEST(BidiRuns, RunsComeInVisualOrder) {
    struct Case {
        std::string text, runs;
    } cases[] = {
        {"Hello world", "Hello world/L:Latn"},
        {kWord1, kWord1 + "/R:Arab"},
        // A number keeps its own order and goes left of the words it follows.
        {kWord1 + " 123", "123/L:Zyyy | " + kWord1 + " /R:Arab"},
        {kWord1 + " 12 " + kWord2, " " + kWord2 + "/R:Arab | 12/L:Zyyy | " + kWord1 + " /R:Arab"},
        // A Latin word inside Arabic text stays readable left to right.
        {kWord1 + " abc " + kWord2, " " + kWord2 + "/R:Arab | abc/L:Latn | " + kWord1 + " /R:Arab"},
        // Arabic inside a left-to-right sentence.
        {"go " + kWord1 + " now", "go /L:Latn | " + kWord1 + "/R:Arab |  now/L:Latn"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(describe(c.text), c.runs) << c.text;
}

TEST(BidiRuns, ParagraphDirectionFollowsTheFirstLetter) {
    EXPECT_EQ(BidiRuns::detect(utf8ToUtf32("12 " + kWord1 + " abc")),
              ParagraphDirection::RightToLeft);
    EXPECT_EQ(BidiRuns::detect(utf8ToUtf32("12 abc " + kWord1)), ParagraphDirection::LeftToRight);
    EXPECT_EQ(BidiRuns::detect(utf8ToUtf32("123 !")), ParagraphDirection::LeftToRight);
}

TEST(BidiRuns, Utf8RoundTripsAndMalformedBytesBecomeReplacements) {
    std::string mixed = "a\u00e9\u0645\u4e2d\U0001F600";
    EXPECT_EQ(utf32ToUtf8(utf8ToUtf32(mixed)), mixed);
    EXPECT_EQ(utf8ToUtf32("a\xff"
                          "b"),
              std::u32string(U"a\uFFFDb"));
    EXPECT_EQ(utf8ToUtf32("\xe4\xb8"), std::u32string(U"\uFFFD\uFFFD")); // cut short
}

} // namespace
} // namespace engine
