// Every localized text, laid out by the label engine in its language's font at the size and in
// the box its screen gives it, stays inside that box: no word cut in two, no line wider than
// the box, no more lines than its height holds. Each label's tightest margin is printed.
#include "support/GameTest.h"

#include "common/LevelTable.h"
#include "common/LocalizedString.h"
#include "common/LocalizedTable.h"
#include "common/UiParts.h"
#include "engine/backend/TextRasterizer.h"
#include "engine/backend/text/BidiRuns.h"
#include "engine/scene/Label.h"
#include "engine/system/FileUtils.h"
#include "progress/LaughWords.h"
#include "run/HudLabels.h"
#include "run/RibbonWords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using engine::Size;

constexpr const char* kInterface = "fonts/JandaManateeSolid.ttf";
constexpr const char* kBalloon = "fonts/AlterEgoBB_reg.ttf";

// The narrowest window the game lays out for: a 4:3 screen at the fixed height of 768.
constexpr float W = 1024;
// Picture sizes from the art manifest.
const Size kButton(320, 120); // Menu_PlayVuoto, Menu_ShopVuoto, Menu_PlayGrigio
const Size kButtonText = ui::buttonTextBox(kButton);
const Size kPanel = kButton; // Menu_PlayVuoto and Menu_ShopVuoto carry the HUD's numbers
constexpr float kBackWidth = 150, kBackHeight = 124; // Menu_Indietro
constexpr float kWalletWidth = 320;                  // Menu_PlayVuoto as the wallet panel
constexpr float kTutorialBalloonWidth = 860;         // HugeBaloon_Yellow

std::string text(const char* key) {
    return LocalizedString(key, "");
}

std::string keyOf(int number) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "t%04d", number);
    return buffer;
}

// One text a screen shows, named for the report.
struct Shown {
    std::string name;
    std::string text;
};
using Texts = std::function<std::vector<Shown>()>;

Texts keys(std::vector<const char*> list) {
    return [list] {
        std::vector<Shown> out;
        for (const char* k : list)
            out.push_back({k, text(k)});
        return out;
    };
}

// Level buttons: "Intro" and "Level 1" to "Level 32".
std::vector<Shown> levelCaptions() {
    std::vector<Shown> out{{"t1059", text("t1059")}};
    for (int m = 1; m <= 32; ++m)
        out.push_back({"t1060 " + std::to_string(m), text("t1060") + " " + std::to_string(m)});
    return out;
}

// Achievement rows: threshold, unit, progress word.
struct Goal {
    int threshold;
    const char* unit;
    const char* word;
};
const std::vector<Goal> kGoals = {
    {3000, "t1010", "t4100"}, {10000, "t1010", "t4100"}, {25000, "t1010", "t4100"},
    {150, "t1011", "t1045"},  {300, "t1011", "t1045"},   {600, "t1011", "t1045"},
    {2, "t1012", "t1046"},    {5, "t1012", "t1046"},     {10, "t1012", "t1046"},
    {200, "t1013", "t1046"},  {500, "t1013", "t1046"},   {1000, "t1013", "t1046"},
};

std::vector<Shown> boxTitles() {
    std::vector<Shown> out = keys({"t1074", "t1075", "t1025", "t1024", "t1023", "t1014"})();
    for (const Goal& g : kGoals)
        out.push_back({std::to_string(g.threshold) + " " + g.unit,
                       std::to_string(g.threshold) + " " + text(g.unit)});
    return out;
}

// "Tap to Buy", "Flown", "Passed", "Collected" and progress texts "Flown: 24999" one short of
// each goal.
std::vector<Shown> boxDescriptions() {
    std::vector<Shown> out = keys({"t1076", "t4100", "t1045", "t1046"})();
    for (const Goal& g : kGoals)
        out.push_back({std::string(g.word) + ": " + std::to_string(g.threshold - 1),
                       text(g.word) + ": " + std::to_string(g.threshold - 1)});
    out.push_back({"t1046: 2", text("t1046") + ": 2"}); // a mystery box's tier counter
    return out;
}

// The results screen's mission pages, each goal both reached and one short.
std::vector<Shown> missionLines() {
    struct Row {
        const char* verb;
        const char* unit;
        const char* word;
        std::vector<int> targets;
    };
    const std::vector<Row> rows = {{"t1047", "t1010", "t4100", {3000, 10000, 25000}},
                                   {"t1050", "t1011", "t1045", {150, 300, 600}},
                                   {"t1051", "t1012", "t1046", {2, 5, 10}},
                                   {"t1051", "t1013", "t1046", {200, 500, 1000}}};
    std::vector<Shown> out = keys({"t1052"})();
    for (const Row& row : rows)
        for (int target : row.targets) {
            const std::string head =
                text(row.verb) + " " + std::to_string(target) + " " + text(row.unit) + ": ";
            const std::string name = std::string(row.verb) + " " + std::to_string(target);
            out.push_back({name + " done", head + text("t1049")});
            out.push_back(
                {name + " short", head + std::to_string(target - 1) + " " + text(row.word)});
        }
    return out;
}

// What a conversation line shows: the words after its speaker tag.
std::string words(const std::string& line) {
    if (line.size() < 6)
        return line;
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (line[2] == '>' && digit(line[1]))
        return line.substr(3);
    if (line[3] == '>' && digit(line[1]) && digit(line[2]))
        return line.substr(4);
    return line;
}

std::vector<Shown> storyPages() {
    std::vector<Shown> out;
    for (int n : {2000, 2001, 2002, 2004, 2005, 2006})
        out.push_back({keyOf(n), text(keyOf(n).c_str())});
    return out;
}

std::vector<Shown> conversationLines() {
    std::vector<Shown> out;
    for (int n = 2010; n < 4400; ++n) { // the blocks of levels 1 to 15 and the finales
        const std::string k = keyOf(n);
        const std::string line = text(k.c_str());
        if (!line.empty() && line[0] == '<')
            out.push_back({k, words(line)});
    }
    return out;
}

std::vector<Shown> hints() {
    std::vector<Shown> out;
    for (int n = 1090; n <= 1099; ++n)
        out.push_back({keyOf(n), text(keyOf(n).c_str())});
    return out;
}

// The widest numbers of `digits` digits whose first digit is at most `lead`: every leading
// digit followed by the font's widest digit, so no narrower-looking number hides a wider one.
std::vector<std::string> widestNumbers(int lead, int digits) {
    std::vector<std::string> out;
    for (int first = 1; first <= lead; ++first)
        for (char widest = '0'; widest <= '9'; ++widest)
            out.push_back(std::to_string(first) + std::string(size_t(digits - 1), widest));
    return out;
}

// The longest level's length: what the run's distance and the won screen's counter reach
// (the run ends a few metres past it, still with the same first digit).
int longestLevel() {
    int longest = 0;
    for (int level = 1; level <= LevelTable::kLastLevel; ++level)
        longest = std::max(longest, LevelTable::row(level).levelLength);
    return longest;
}

std::vector<Shown> numbers(const std::vector<std::string>& values, const std::string& unit = "") {
    std::vector<Shown> out;
    for (const std::string& v : values)
        out.push_back({"value " + v + unit, v + unit});
    return out;
}

std::vector<Shown> distances(const std::string& unit) {
    const std::string longest = std::to_string(longestLevel());
    return numbers(widestNumbers(longest[0] - '0', int(longest.size())), unit);
}
std::vector<Shown> runDistances() {
    return distances(" m");
}
std::vector<Shown> wonDistances() {
    return distances("");
}
// A run gathers a few hundred gems (level 32 flown by the pilot: 338, doubled by the video
// multiplier, plus a card's 500): four digits hold every count.
std::vector<Shown> gemCounts() {
    return numbers(widestNumbers(9, 4));
}
// The wallet only grows outside the store and is a saved 32-bit integer: its largest value is
// the longest number the store can show.
std::vector<Shown> wallets() {
    return numbers({std::to_string(std::numeric_limits<int32_t>::max())});
}

struct FitCase {
    const char* label;
    Texts texts;
    const char* latinFont;
    float size;
    Size box;
    int outline = 0;
    // false: the label is sized to its text (one line per paragraph) and must fit the box.
    bool wraps = true;
    // The label shrinks a text too large for its box; it must still be set at a readable size:
    // at least this share of its own. Below that words get hard to read, and a text that needs
    // more is a text to shorten.
    bool shrinks = false;
    float readableShare = 0.7f;
};

const std::vector<FitCase>& cases() {
    static const std::vector<FitCase> all = {
        {"loading caption", keys({"t1001"}), kInterface, 40, Size(500, 80), 2},
        {"menu buttons", keys({"t1035", "t1036"}), kInterface, 48, kButtonText, 0, true, true},
        {"button words",
         keys({"t1016", "t1037", "t1038", "t1001", "t1122", "t1123", "t1053", "t1054", "t1131"}),
         kInterface, 48, kButtonText, 0, true, true},
        {"continue on its button", keys({"t1057"}), kInterface, 48, kButtonText, 0, true, true},
        {"question", keys({"t1022"}), kInterface, 48, Size(W - 100, 60), 2},
        {"not enough gems", keys({"t1015"}), kInterface, 48, Size(W - 100, 160), 2},
        {"store and achievements titles", keys({"t1008", "t1009"}), kInterface, 48,
         Size(W - kBackWidth - kWalletWidth, kBackHeight), 2},
        {"titles beside the back button", keys({"t1066", "t1003", "t1065", "t4500"}), kInterface,
         48, Size(W - 2 * kBackWidth, kBackHeight), 2},
        {"level captions", levelCaptions, kInterface, 48, kButtonText, 0, true, true},
        {"alert messages", keys({"t1120", "t1121"}), kInterface, 48, Size(W - 100, 200)},
        {"terms message", keys({"t1130"}), kInterface, 36, Size(W - 100, 200)},
        {"options buttons",
         keys({"t1061", "t1062", "t1063", "t1064", "t1132", "t1053", "t1054", "t1055", "t1056",
               "t4501", "t4502", "t4503", "t4504", "t4505", "t4506", "t4507", "t4508"}),
         kInterface, 36, kButtonText, 0, true, true},
        {"credits", keys({"t1002"}), kBalloon, 20, Size(W - 40, 90), 1},
        {"help lines",
         keys({"t1005", "t1006", "t1007", "t1027", "t1028", "t1029", "t1030", "t1031", "t1032",
               "t1033"}),
         kBalloon, 28, Size(W, 90), 2},
        {"item box titles", boxTitles, kInterface, 28, Size(290, 60), 2},
        {"item box descriptions", boxDescriptions, kInterface, 24, Size(290, 30)},
        {"results titles", keys({"t1034", "t1077"}), kInterface, 48, Size(W - 80, 130), 2},
        {"lost run line", keys({"t1004"}), kBalloon, 30, Size(W - 554, 130)},
        {"mission lines", missionLines, kBalloon, 28, Size(W - 554, 130)},
        {"slowed run line", keys({"t4510"}), kBalloon, 24, Size(554 / 2 - 30, 110), 0, true, true},
        {"bonus game title", keys({"t1043"}), kInterface, 48, Size(W, 100), 2},
        {"card prompt", keys({"t4101"}), kInterface, 36, Size(W, 72), 2},
        {"card prizes", keys({"t1041", "t1025", "t1024", "t1075", "t1023", "t1026", "t1042"}),
         kInterface, 50, Size(W, 100), 0, false}, // one line across the screen
        {"dialog cheers", keys({"t1078", "t1079", "t1080"}), kInterface, 48, Size(W - 80, 130), 2},
        {"story balloon", storyPages, kBalloon, 28, Size(410, 270)},
        {"dialog balloon", conversationLines, kBalloon, 28, Size(410, 270)},
        {"tutorial balloon", hints, kBalloon, 28, Size(kTutorialBalloonWidth - 20, 56), 1},
        {"run distance", runDistances, kInterface, 48, hud::distanceLabelBox(kPanel), 0, true,
         true},
        {"run gems", gemCounts, kInterface, 48, hud::kGemLabelBox, 0, true, true},
        {"won distance counter", wonDistances, kInterface, 48, Size(120, 60), 2, true, true},
        {"won gems counter", gemCounts, kInterface, 48, Size(120, 60), 2, true, true},
        {"ribbon words", keys({"t4000", "t4001", "t4002", "t4003", "t4004", "t4005"}), kInterface,
         ribbon::kWordSize, ribbon::kWordBox, ribbon::kWordOutline, true, true},
        {"laugh, large", keys({laugh::kKey}), kInterface, laugh::kWords[0].size,
         laugh::kWords[0].box, laugh::kOutline, true, true},
        {"laugh, small", keys({laugh::kKey}), kInterface, laugh::kWords[1].size,
         laugh::kWords[1].box, laugh::kOutline, true, true},
        {"store wallet", wallets, kInterface, 48, Size(kPanel.width - 120, kPanel.height - 20), 0,
         true, true},
    };
    return all;
}

std::vector<std::u32string> splitWords(const std::string& utf8) {
    std::vector<std::u32string> out(1);
    for (char32_t c : engine::utf8ToUtf32(utf8)) {
        if (c == U' ' || c == U'\n')
            out.emplace_back();
        else
            out.back().push_back(c);
    }
    return out;
}

class TextFit : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        engine::FileUtils::getInstance().setSearchPaths({std::string(SKYVANE_ASSET_DIR) + "/"});
    }
    void TearDown() override {
        ForceLanguage(0);
        GameTest::TearDown();
    }

    // Laid out as the screen builds it: the language's font through the game's label factory.
    engine::RefPtr<engine::Label> layout(const FitCase& c, const std::string& s, const Size& box) {
        auto label = Utils::sharedUtils()->createWithTTF(s, fontForLanguage(c.latinFont), c.size,
                                                         box, engine::TextHAlignment::CENTER,
                                                         engine::TextVAlignment::CENTER);
        if (c.outline > 0)
            label->enableOutline(engine::Color4B::BLACK, c.outline);
        label->setShrinkToFit(c.shrinks);
        return label;
    }

    // Width the widest word needs on a line of its own, outline included.
    float widestWord(const FitCase& c, const std::string& s) {
        float widest = 0;
        for (const std::u32string& word : splitWords(s)) {
            if (word.empty())
                continue;
            const std::string utf8 = engine::utf32ToUtf8(word);
            auto it = wordWidths_.find(utf8 + '\0' + fontForLanguage(c.latinFont) +
                                       std::to_string(c.size));
            if (it == wordWidths_.end()) {
                float w = layout(c, utf8, Size())->getWidestLineWidth();
                it = wordWidths_
                         .emplace(
                             utf8 + '\0' + fontForLanguage(c.latinFont) + std::to_string(c.size), w)
                         .first;
            }
            widest = std::max(widest, it->second);
        }
        return widest;
    }

    std::map<std::string, float> wordWidths_;
};

struct Tightest {
    float width = 1e9f, height = 1e9f;
    float share = 1; // smallest size a shrinking label was set at, as a share of its own
    std::string widthAt, heightAt;
};

TEST_F(TextFit, EveryTextStaysInsideItsBoxInEveryLanguage) {
    std::vector<Tightest> tightest(cases().size());
    for (size_t l = 0; l < LocalizedTable::languageCount; ++l) {
        const auto& language = LocalizedTable::languages()[l];
        ForceLanguage(language.number);
        ASSERT_STREQ(LocalizedString("t1035", "PLAY"), text("t1035").c_str());
        ASSERT_EQ(Utils::sharedUtils()->languageCode, language.code);
        for (size_t i = 0; i < cases().size(); ++i) {
            const FitCase& c = cases()[i];
            const auto shown = c.texts();
            ASSERT_FALSE(shown.empty()) << c.label;
            for (const Shown& s : shown) {
                const std::string where = std::string(language.code) + " " + s.name;
                ASSERT_NE(s.text, s.name) << where << ": no text";
                float usedWidth, usedHeight;
                // A shrinking label is measured at the size it is set at in its box.
                FitCase at = c;
                if (c.shrinks) {
                    at.size = layout(c, s.text, c.box)->getRenderedFontSize();
                    EXPECT_GE(at.size, c.readableShare * c.size)
                        << c.label << ", " << where << ": shrunk to " << at.size << " pt: \""
                        << s.text << "\"";
                    tightest[i].share = std::min(tightest[i].share, at.size / c.size);
                }
                if (c.wraps) {
                    // Free height: the label then is as high as its lines.
                    auto label = layout(at, s.text, Size(c.box.width, 0));
                    ASSERT_GT(label->getLineCount(), 0) << where << ": font not usable";
                    usedHeight = label->getContentSize().height;
                    EXPECT_LE(label->getWidestLineWidth(), c.box.width) << c.label << ", " << where;
                    // A word wider than the box is cut between letters and every line still
                    // fits, so it is the widest word that must fit.
                    usedWidth = widestWord(at, s.text);
                } else {
                    auto label = layout(at, s.text, Size());
                    ASSERT_GT(label->getLineCount(), 0) << where << ": font not usable";
                    usedWidth = label->getWidestLineWidth();
                    usedHeight = label->getContentSize().height;
                }
                const float widthMargin = c.box.width - usedWidth,
                            heightMargin = c.box.height - usedHeight;
                EXPECT_GE(widthMargin, 0) << c.label << ", " << where << ": " << usedWidth
                                          << " wide in " << c.box.width << ": \"" << s.text << "\"";
                EXPECT_GE(heightMargin, 0)
                    << c.label << ", " << where << ": " << usedHeight << " high in " << c.box.height
                    << ": \"" << s.text << "\"";
                Tightest& t = tightest[i];
                if (widthMargin < t.width)
                    t.width = widthMargin, t.widthAt = where;
                if (heightMargin < t.height)
                    t.height = heightMargin, t.heightAt = where;
            }
        }
    }
    for (size_t i = 0; i < cases().size(); ++i) {
        const FitCase& c = cases()[i];
        std::printf("%-30s %4.0f x %-4.0f %2.0f pt: %s margin %6.1f (%s), height margin %6.1f "
                    "(%s), set at %3.0f%%\n",
                    c.label, c.box.width, c.box.height, c.size,
                    c.wraps ? "widest word" : "line width ", tightest[i].width,
                    tightest[i].widthAt.c_str(), tightest[i].height, tightest[i].heightAt.c_str(),
                    100 * tightest[i].share);
    }
}

// Arabic paragraphs read from the right even when they open with a Latin word (the credits
// line begins with the game's name); other languages take the direction of their first letter.
TEST_F(TextFit, ArabicLabelsReadFromTheRightWhateverTheirFirstWord) {
    for (size_t l = 0; l < LocalizedTable::languageCount; ++l) {
        const auto& language = LocalizedTable::languages()[l];
        ForceLanguage(language.number);
        auto credits = Utils::sharedUtils()->createWithTTF(
            text("t1002"), fontForLanguage(kBalloon), 20, Size(W - 40, 90),
            engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER);
        const bool arabic = std::string(language.code) == "ar";
        EXPECT_EQ(credits->getTextDirection(),
                  arabic ? engine::TextDirection::RightToLeft : engine::TextDirection::Auto)
            << language.code;
    }
}

// The line boxes the checks above count must hold what is drawn in them: a font whose line
// height is smaller than its letters would pass every count while its lines overlap or are
// cut off. Every letter a language's file uses, in its language's font, stays in its line,
// and a line is at least one em high.
TEST_F(TextFit, EveryLetterStaysInsideItsLine) {
    for (size_t l = 0; l < LocalizedTable::languageCount; ++l) {
        const auto& language = LocalizedTable::languages()[l];
        ForceLanguage(language.number);
        LocalizedString("t1001", "");
        auto bytes = engine::FileUtils::getInstance().getStringFromFile(language.fileName);
        ASSERT_TRUE(bytes) << language.fileName;
        std::set<char32_t> letters;
        const LocalizedTable table = LocalizedTable::parse(*bytes);
        for (const auto& [k, value] : table.entries())
            for (char32_t c : engine::utf8ToUtf32(value))
                if (c > U' ')
                    letters.insert(c);
        std::vector<std::u32string> samples(1);
        for (char32_t c : letters) {
            if (samples.back().size() >= 24)
                samples.emplace_back();
            samples.back().push_back(c);
        }
        for (const char* latin : {kInterface, kBalloon}) {
            int worst = 0;
            std::string worstSample;
            for (const std::u32string& sample : samples) {
                engine::TextRequest request;
                request.text = engine::utf32ToUtf8(sample);
                request.font = fontForLanguage(latin);
                request.systemFont = Utils::sharedUtils()->languageCode == "ar";
                request.fontSize = 48;
                engine::TextLayout line;
                std::string error;
                ASSERT_TRUE(engine::rasterizeText(request, line, error)) << error;
                // Letters are drawn into a surface as high as the line: a font that claims a
                // line lower than its em (a descender given with the wrong sign) has them cut.
                EXPECT_GE(line.size.height, request.fontSize)
                    << language.code << " in " << request.font << ": line of " << line.size.height
                    << " px: \"" << request.text << "\"";
                // Drawn again in a box three lines high, centred: the line's band is known and
                // whatever sticks out of it is still on the picture.
                request.box = engine::Size(0, 3 * line.size.height);
                request.vAlign = 1;
                engine::TextLayout tall;
                ASSERT_TRUE(engine::rasterizeText(request, tall, error)) << error;
                const engine::Image& image = tall.image;
                const int bandTop = (image.height - int(line.size.height)) / 2;
                const int bandBottom = bandTop + int(line.size.height); // exclusive
                for (int y = 0; y < image.height; ++y)
                    for (int x = 0; x < image.width; ++x)
                        if (image.pixel(x, y)[3] > 64) {
                            const int out = y < bandTop       ? bandTop - y
                                            : y >= bandBottom ? y - bandBottom + 1
                                                              : 0;
                            if (out > worst)
                                worst = out, worstSample = request.text;
                        }
            }
            std::printf("%s %-32s letters stick out of their line by %2d px at 48 pt\n",
                        language.code, fontForLanguage(latin), worst);
            // Arabic faces carry hamza and marks a little above the line, into the gap before the
            // next one, as Arabic interface text does at these line heights; a broken line
            // (the fault this guards against) cuts letters by a third of the font size.
            const int allowed = Utils::sharedUtils()->languageCode == "ar" ? 48 / 12 : 0;
            EXPECT_LE(worst, allowed)
                << language.code << " in " << fontForLanguage(latin) << ": \"" << worstSample
                << "\" sticks out of its line by " << worst << " px";
        }
    }
}

} // namespace
