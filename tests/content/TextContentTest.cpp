// Checks over the real text files: every key the game looks up is there in every language,
// the English texts are the game's own, the conversations are well formed and complete, and
// the translations are translations.
#include "TextFiles.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <string>

namespace {

using textfiles::key;

// Interface texts whose English wording is fixed, as the game's call sites give it.
const std::map<std::string, std::string> kEnglish = {
    {"t1001", "Loading..."},
    {"t1016", "OK"},
    {"t1022", "Are you sure?"},
    {"t1037", "Yes"},
    {"t1038", "No"},
    {"t1057", "Continue"},
    {"t1122", "Video"},
    {"t1123", "No, thanks"},
    {"t1035", "PLAY"},
    {"t1036", "SHOP"},
    {"t1003", "HELP"},
    {"t1008", "Lair of Gadgets"},
    {"t1009", "Honor and Glory"},
    {"t1056", "More Games"},
    {"t1065", "OPTIONS"},
    {"t1066", "Level Selection"},
    {"t1061", "Audio ON"},
    {"t1062", "Audio OFF"},
    {"t1063", "Tutorial ON"},
    {"t1064", "Tutorial OFF"},
    {"t1132", "English"},
    {"t1053", "Terms"},
    {"t1054", "Policy"},
    {"t1055", "Invite"},
    {"t1130", "By using this app, you agree to Brightreel's Terms of Use and Privacy Policy."},
    {"t1131", "Accept"},
    {"t1005", "Touch the screen to fly up!"},
    {"t1006", "Release to dive!"},
    {"t1007", "Avoid the enemies and obstacles. Collect the gems! It's ALGEBRAIC!"},
    {"t1027", "The heart will extend your current game."},
    {"t1028", "The shield will make you invincible for a few seconds."},
    {"t1029", "The stabilizer will help you climb faster."},
    {"t1030", "The wings will slow down your horizontal movement."},
    {"t1031", "The magic box will give you the Wings, Shield and Stabilizer."},
    {"t1032", "Get 500 gems with this card."},
    {"t1033", "This card gives you a Laser for your next run."},
    {"t1023", "Wings"},
    {"t1024", "Stabilizer"},
    {"t1025", "Shield"},
    {"t1026", "Magic box"},
    {"t1074", "Atomic"},
    {"t1075", "Laser"},
    {"t1014", "MYSTERY"},
    {"t1076", "Tap to Buy"},
    {"t1015", "Not enough gems to buy this item"},
    {"t1047", "Fly"},
    {"t1050", "Pass"},
    {"t1051", "Collect"},
    {"t1045", "Passed"},
    {"t1046", "Collected"},
    {"t4100", "Flown"},
    {"t1010", "meters"},
    {"t1011", "enemies"},
    {"t1012", "bonus"},
    {"t1013", "gems"},
    {"t1049", "COMPLETED!"},
    {"t1052", "Complete all missions to unlock a new gadget!"},
    {"t1034", "Game Over"},
    {"t1077", "Congratulations!!!"},
    {"t1004", "Your gadgets are mine!"},
    {"t1043", "Bonus Game"},
    {"t1041", "Heart"},
    {"t1042", "Nothing"},
    {"t1121", "Watch a video for another try?"},
    {"t4101", "Pick a card!"},
    {"t1059", "Intro"},
    {"t1060", "Level"},
    {"t1120", "Watch a video and earn a 2x hearts multiplier?"},
    {"t1078", "Your turn Amrel!"},
    {"t1079", "Go Tisko!"},
    {"t1080", "Smash 'em, Vondra!"},
};

// Keys with a free text that every file must hold: credits, hints and the intro story.
std::set<std::string> freeKeys() {
    // The intro pages go from t2002 straight to t2004, so t2003 is not required.
    std::set<std::string> keys{"t1002", "t2000", "t2001", "t2002", "t2004", "t2005", "t2006"};
    // Topics 0 to 9 give t1090 to t1099, the same ten keys the tutorial hint test reads below.
    for (int topic = 0; topic <= 9; ++topic)
        keys.insert(key(1090 + topic));
    return keys;
}

// A set, so a key that stood in both lists would be looked up once.
std::set<std::string> requiredKeys() {
    auto keys = freeKeys();
    for (const auto& [k, text] : kEnglish)
        keys.insert(k);
    return keys;
}

// Texts that may read the same as in English in a language: names and words it shares.
const std::map<std::string, std::set<std::string>> kMayMatchEnglish = {
    {"Localized_fr", {"t1016", "t1065", "t1075", "t1012", "t1059"}},
    {"Localized_it", {"t1016", "t1038", "t1075", "t1122", "t1012", "t1059", "t4005"}},
    {"Localized_de", {"t1016", "t1036", "t1075", "t1122", "t1059", "t1060", "t4005", "t4006"}},
    {"Localized_sp", {"t1016", "t1038", "t1059", "t1012"}},
    {"Localized_pt", {"t1016", "t1075", "t1059", "t4005", "t4006"}},
};

// One text file in two forms: the raw bytes, which the line-by-line check needs because parsing
// drops comments and line numbers, and the table parsed from those same bytes.
struct LanguageFile {
    std::string fileName;
    std::string bytes;
    LocalizedTable table;
};

// Reads the files anew for each caller, in the order of the language table. A file that cannot be
// read is left out without a failure here; the first test compares the count with the table, the
// others check whatever is there.
std::vector<LanguageFile> presentFiles() {
    std::vector<LanguageFile> files;
    for (size_t i = 0; i < LocalizedTable::languageCount; ++i) {
        const std::string name = LocalizedTable::languages()[i].fileName;
        if (auto bytes = textfiles::read(name))
            files.push_back({name, *bytes, LocalizedTable::parse(*bytes)});
    }
    return files;
}

// The list must not be empty. The result refers into `files`, so a caller keeps that list in a
// local variable for as long as it uses the table.
const LanguageFile& english(const std::vector<LanguageFile>& files) {
    return files.front(); // English comes first in the language table
}

// Line numbers of a conversation, following the chain as the dialog scene does.
std::vector<int> chain(const LocalizedTable& table, const textfiles::Conversation& c) {
    // The walk ends at the first number that has no text or whose text does not begin with "<"; an
    // empty text ends it too. With 2010 to 2012 tagged and 2013 missing the result is 2010, 2011,
    // 2012. It does not look at `c.limit`, so a chain may run over into the next conversation,
    // which the caller has to check.
    std::vector<int> lines;
    for (int n = c.first;; ++n) {
        const char* text = table.find(key(n));
        if (!text || text[0] != '<')
            break;
        lines.push_back(n);
    }
    return lines;
}

TEST(TextFiles, EnglishIsPresentAndTheOthersFollowIt) {
    const auto files = presentFiles();
    // Must stop the test on failure: the lines below take the front of the list, which needs at
    // least one file, and rely on that being English.
    ASSERT_EQ(files.size(), LocalizedTable::languageCount);
    ASSERT_EQ(files.front().fileName, "Localized_en");
    std::set<std::string> englishKeys;
    for (const auto& [k, text] : english(files).table.entries())
        englishKeys.insert(k);
    // Comparing whole sets finds both a key a translation lacks and one that only the translation
    // has.
    for (const auto& file : files) {
        std::set<std::string> keys;
        for (const auto& [k, text] : file.table.entries())
            keys.insert(k);
        EXPECT_EQ(keys, englishKeys) << file.fileName << " holds other keys than English";
    }
}

TEST(TextFiles, EveryLineIsACommentOrAWellFormedEntry) {
    // A line the loader skips by accident (a "//" inside a text, a missing quote) would lose
    // its text silently, so each line must be exactly one of the two forms.
    const std::regex entry(R"re("t[0-9]{4}" = ".*";)re");
    for (const auto& file : presentFiles()) {
        // The next check reads the last byte, which an empty file does not have.
        ASSERT_FALSE(file.bytes.empty()) << file.fileName;
        EXPECT_EQ(file.bytes.back(), '\n') << file.fileName << " must end with a line break";
        // With "\r\n" line ends the '\r' would stay behind the closing semicolon and make every
        // entry fail the pattern; this names the cause once per file.
        EXPECT_EQ(file.bytes.find('\r'), std::string::npos) << file.fileName;
        std::set<std::string> seen;
        size_t start = 0;
        int number = 0;
        while (start < file.bytes.size()) {
            const size_t end = file.bytes.find('\n', start);
            const std::string line = file.bytes.substr(start, end - start);
            start = end + 1;
            ++number;
            // Only a comment that starts in the first column and has a space after the slashes, or
            // nothing at all, passes here. An indented one or "//text" goes on to the entry
            // pattern and fails it.
            if (line.empty() || line.rfind("// ", 0) == 0 || line == "//")
                continue;
            EXPECT_TRUE(std::regex_match(line, entry))
                << file.fileName << ":" << number << ": " << line;
            // A line such as "t1001" = "a // b"; fits the pattern, so the slashes need a check of
            // their own. A line holding "://" is exempt, which lets a text contain a web address.
            const bool isComment =
                line.find("//") != std::string::npos && line.find("://") == std::string::npos;
            EXPECT_FALSE(isComment) << file.fileName << ":" << number << " would be skipped";
            // Characters 1 to 5 are the key behind the opening quote, as in t1001. A malformed
            // line gets here as well, since EXPECT does not stop the loop; it is not empty, so
            // position 1 is still a valid start for substr.
            EXPECT_TRUE(seen.insert(line.substr(1, 5)).second)
                << file.fileName << ":" << number << " repeats a key";
        }
    }
}

// The first test compares the files with each other and would not notice a key dropped from all of
// them at once; this one compares them with a fixed list.
TEST(TextFiles, EveryRequiredKeyHasATextInEveryFile) {
    const auto required = requiredKeys();
    for (const auto& file : presentFiles())
        for (const auto& k : required)
            EXPECT_NE(file.table.find(k), nullptr) << file.fileName << " lacks " << k;
}

TEST(TextFiles, EnglishTextsAreTheGamesOwnWording) {
    const auto files = presentFiles();
    const auto& table = english(files).table;
    for (const auto& [k, text] : kEnglish) {
        const char* found = table.find(k);
        // Stops before a null pointer is turned into a string below.
        ASSERT_NE(found, nullptr) << k;
        EXPECT_EQ(std::string(found), text) << k;
    }
}

TEST(TextFiles, IntroStoryIsUntaggedAndNothingIsTaggedBeforeTheFinale) {
    // The intro story is shown page by page; a tag here would make it read as a conversation.
    for (const auto& file : presentFiles())
        for (int n = 2000; n < 2010; ++n)
            if (const char* text = file.table.find(key(n))) {
                // The loop covers 2000 to 2009, more than the six intro pages that are required,
                // so a tag on one of the other numbers is caught too. Numbers without a text are
                // passed over.
                EXPECT_NE(text[0], '<') << file.fileName << " " << key(n);
            }
}

TEST(TextFiles, ConversationsAreCompleteChainsOfKnownSpeakers) {
    // One or two digits in the tag, then at once a character that is not a space: "<1> Hello"
    // fails.
    const std::regex tag(R"(<[0-9]{1,2}>\S.*)");
    for (const auto& file : presentFiles()) {
        std::set<int> reachable;
        for (const auto& c : textfiles::conversations()) {
            const auto lines = chain(file.table, c);
            EXPECT_GE(lines.size(), 2u) << file.fileName << ": " << c.name;
            // The number just before the limit must stay untagged, since only a gap ends a chain.
            // With a limit of 2100 the last line may be 2098; a tagged 2099 would lead straight on
            // into 2100.
            ASSERT_TRUE(lines.empty() || lines.back() < c.limit - 1)
                << file.fileName << ": " << c.name << " runs into the next conversation";
            bool heroineSpeaks = false;
            for (int n : lines) {
                reachable.insert(n);
                const std::string text = file.table.find(key(n));
                const auto line = textfiles::parseLine(text);
                // Needed beside the speaker check: parseLine gives a malformed tag code 16, which
                // isSpeaker accepts, so only the pattern reveals it.
                EXPECT_TRUE(std::regex_match(text, tag)) << file.fileName << " " << key(n);
                EXPECT_TRUE(textfiles::isSpeaker(line.code))
                    << file.fileName << " " << key(n) << " speaker " << line.code;
                // Counts the words without their tag, and letters rather than bytes, so that
                // Cyrillic text, at two bytes a letter, gets the same room as English.
                EXPECT_LE(textfiles::codePoints(line.words), 150u)
                    << file.fileName << " " << key(n) << " is too long for the balloon";
                heroineSpeaks = heroineSpeaks || textfiles::isHeroine(line.code, c.heroine);
            }
            // Fails for an empty chain as well, as no line has set the flag.
            EXPECT_TRUE(heroineSpeaks)
                << file.fileName << ": the heroine of " << c.name << " does not speak";
        }
        // A tagged line outside every chain would never be shown: a gap before it, or a
        // number outside the conversation blocks.
        for (const auto& [k, text] : file.table.entries())
            if (!text.empty() && text[0] == '<') {
                // Drops the "t" and reads the rest as a decimal number, t2010 as 2010. `reachable`
                // holds the lines of all conversations of this one file, so the check has to come
                // after the loop over them.
                EXPECT_TRUE(reachable.count(std::stoi(k.substr(1))))
                    << file.fileName << " " << k << " is never reached";
            }
    }
}

// Code points of UTF-8 text; `fold` lowers Latin and basic Cyrillic capitals, enough to find a
// name however it is cased.
std::u32string codePointsOf(const std::string& utf8, bool fold) {
    // Yields one element per code point whether or not `fold` is set, so an index found in the
    // folded text points at the same letter in the unfolded one. The spelling test depends on
    // that.
    std::u32string out;
    for (size_t i = 0; i < utf8.size();) {
        const unsigned char c = utf8[i];
        // The lead byte tells how many bytes the code point takes.
        const size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        // Keeps the payload bits of the lead byte: the mask is 0x1F for two bytes, 0x0F for three,
        // 0x07 for four. For U+0410, bytes D0 90, that leaves 0x10, and the loop makes it 0x10 <<
        // 6 | 0x10 = 0x410.
        char32_t cp = length == 1 ? c : c & (0x7F >> length);
        for (size_t k = 1; k < length && i + k < utf8.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        // In both ranges the small letter lies 0x20 above its capital: 0x41 becomes 0x61, 0x410
        // becomes 0x430. Letters outside them, accented Latin ones included, stay as they are.
        if (fold && ((cp >= U'A' && cp <= U'Z') || (cp >= 0x410 && cp <= 0x42F)))
            cp += 0x20;
        out.push_back(cp);
        i += length;
    }
    return out;
}

TEST(TextFiles, NamesAreSpelledAsTheStoryWritesThem) {
    // Found whatever the case, written exactly: a name cased like "VonDra" is a typo.
    const std::vector<std::string> latin{"Amrel", "Vondra", "Tisko", "Grelk", "Brambo"};
    const std::vector<std::string> cyrillic{"Амрел", "Вондра", "Тиско", "Грелк", "Брамбо"};
    for (const auto& file : presentFiles()) {
        // Every file but the Russian one is searched for the Latin spellings; a name written in
        // another script is not found and so not judged.
        const auto& names = file.fileName == "Localized_ru" ? cyrillic : latin;
        for (const auto& [k, text] : file.table.entries()) {
            const std::u32string written = codePointsOf(text, false),
                                 lower = codePointsOf(text, true);
            for (const std::string& name : names) {
                const std::u32string exact = codePointsOf(name, false),
                                     wanted = codePointsOf(name, true);
                // Searches the folded text and compares the unfolded one at the same place:
                // "VonDra" is found as "vondra" but differs from "Vondra". A name in all capitals
                // fails too, and so does one inside a longer word.
                for (size_t at = lower.find(wanted); at != std::u32string::npos;
                     at = lower.find(wanted, at + 1))
                    EXPECT_TRUE(written.compare(at, exact.size(), exact) == 0)
                        << file.fileName << " " << k << " misspells " << name;
            }
        }
    }
}

TEST(TextFiles, TranslationsKeepTheSpeakersOfEnglish) {
    const auto files = presentFiles();
    const auto& en = english(files).table;
    for (const auto& file : files)
        for (const auto& [k, text] : en.entries())
            if (!text.empty() && text[0] == '<') {
                const char* other = file.table.find(k);
                // Stops here because parseLine takes a string, which cannot be built from a null
                // pointer.
                ASSERT_NE(other, nullptr) << file.fileName << " " << k;
                EXPECT_EQ(textfiles::parseLine(other).code, textfiles::parseLine(text).code)
                    << file.fileName << " " << k;
            }
}

TEST(TextFiles, NoEnglishTextIsLeftInATranslation) {
    const auto files = presentFiles();
    const auto& en = english(files).table;
    // Starts at 1 to leave out English, which would match itself in every text.
    for (size_t i = 1; i < files.size(); ++i) {
        const auto allowed = kMayMatchEnglish.find(files[i].fileName);
        for (const auto& [k, text] : en.entries()) {
            const char* other = files[i].table.find(k);
            // A missing key is left to the key tests. A language without an entry in
            // kMayMatchEnglish gets no exceptions.
            if (!other || (allowed != kMayMatchEnglish.end() && allowed->second.count(k)))
                continue;
            EXPECT_NE(std::string(other), text) << files[i].fileName << " " << k;
        }
    }
}

TEST(TextFiles, EachFileNamesItsOwnLanguageDifferently) {
    std::set<std::string> names;
    const auto files = presentFiles();
    // Equal names fall together in the set, which then is smaller than the list of files. Files
    // without the key all count as the same empty name.
    for (const auto& file : files)
        names.insert(file.table.find("t1132") ? file.table.find("t1132") : "");
    EXPECT_EQ(names.size(), files.size());
}

TEST(TextFiles, TutorialHintsAreOneShortLine) {
    for (const auto& file : presentFiles())
        for (int topic = 0; topic <= 9; ++topic) {
            const char* text = file.table.find(key(1090 + topic));
            ASSERT_NE(text, nullptr) << file.fileName << " hint " << topic;
            EXPECT_EQ(std::string(text).find('\n'), std::string::npos);
            // A limit in code points, so 40 Cyrillic letters pass although they take 80 bytes.
            EXPECT_LE(textfiles::codePoints(text), 40u) << file.fileName << " hint " << topic;
        }
}

} // namespace
