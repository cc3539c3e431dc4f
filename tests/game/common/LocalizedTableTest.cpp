/*
 * Pins down how lines of the form "key" = "text"; become a table of texts, how lookups answer, and
 * how language numbers lead to codes and file names. The reader's rules sit in one list of cases;
 * each becomes a test of its own that parses the bytes and compares all resulting entries, odd
 * results included. The lookup tests parse small tables in place, and the language tests need no
 * table of texts at all. Nothing is shared between tests, so their order doesn't matter.
 */
#include "common/LocalizedTable.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <string>
#include <vector>

namespace {

struct LoaderCase {
    const char* name;
    std::string bytes;
    std::map<std::string, std::string> expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name on a failure
// instead of the raw bytes of the struct.
void PrintTo(const LoaderCase& c, std::ostream* os) {
    *os << c.name;
}

// Makes the comparison independent of the order in which the table keeps its entries.
std::map<std::string, std::string> asMap(const LocalizedTable& table) {
    return {table.entries().begin(), table.entries().end()};
}

// Semicolons are stripped from the end of a text first and quotes after them, once each. In "a";"
// the last character is a quote, so no semicolon goes, then that one quote goes, and a"; is left.
// For the same reason a carriage return at the end shields the quote and semicolon before it.
const std::vector<LoaderCase> kLoaderCases = {
    {"the usual line", "\"t1035\" = \"PLAY\";\n", {{"t1035", "PLAY"}}},
    {"no blanks around the equals sign", "\"t1035\"=\"PLAY\";\n", {{"t1035", "PLAY"}}},
    {"unquoted key loses its last digit", "t1035=PLAY\n", {{"t103", "PLAY"}}},
    {"web address survives the comment rule",
     "\"t1053\" = \"https://example.org/terms\";\n",
     {{"t1053", "https://example.org/terms"}}},
    {"comment lines are skipped",
     "// heading = not a text\n/* block = also not */\n\"t1\" = \"a\";\n",
     {{"t1", "a"}}},
    {"a text holding // is a comment", "\"t1\" = \"either // or\";\n", {}},
    {"backslash n is a line break", "\"t1\" = \"one\\ntwo\\n\";\n", {{"t1", "one\ntwo\n"}}},
    {"a lone backslash stays", "\"t1\" = \"a\\b\\\";\n", {{"t1", "a\\b\\"}}},
    {"carriage returns are kept with the quote and semicolon",
     "\"t1\" = \"A\";\r\n\"t2\" = \"B\";\r\n",
     {{"t1", "A\";\r"}, {"t2", "B\";\r"}}},
    {"last line without a line break loses its last character",
     "\"t1\" = \"A\";\n\"t2\" = BC",
     {{"t1", "A"}, {"t2", "B"}}},
    {"first occurrence wins", "\"t1\" = \"first\";\n\"t1\" = \"second\";\n", {{"t1", "first"}}},
    {"empty file", "", {}},
    {"one byte file", "x", {}},
    {"tabs and blanks are trimmed", "\t \"t1\"\t=\t \"a b\";\t \n", {{"t1", "a b"}}},
    {"inner quotes stay", "\"t1\" = \"say \"hi\" now\";\n", {{"t1", "say \"hi\" now"}}},
    {"all leading quotes, then semicolons, then quotes go",
     "\"t1\" = \"\"quoted\"\";;\n\"t2\" = \"a\";\"\n",
     {{"t1", "quoted"}, {"t2", "a\";"}}},
    {"equals sign first: the whole line is the key", "=abc\n", {{"=abc", "abc"}}},
    {"only the first equals sign splits", "\"t1\" = \"a=b\";\n", {{"t1", "a=b"}}},
    {"lines without an equals sign are skipped", "just words\n\n\"t1\" = \"a\";\n", {{"t1", "a"}}},
    {"other white space is not trimmed", "\"t1\" = \"a\";\v\n", {{"t1", "a\";\v"}}},
};

class LoaderTest : public testing::TestWithParam<LoaderCase> {};

TEST_P(LoaderTest, ReadsTheExpectedEntries) {
    const auto& c = GetParam();
    EXPECT_EQ(asMap(LocalizedTable::parse(c.bytes)), c.expected);
}

// GoogleTest accepts only letters, digits and underscores in these names and needs them unique, so
// two case names must not differ in punctuation alone: "empty file" turns into "empty_file".
INSTANTIATE_TEST_SUITE_P(Cases, LoaderTest, testing::ValuesIn(kLoaderCases),
                         [](const testing::TestParamInfo<LoaderCase>& info) {
                             std::string name;
                             for (char ch : std::string(info.param.name))
                                 name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             return name;
                         });

TEST(LocalizedTableFind, AnswersTextsAndNothingForMissingOrEmpty) {
    const auto table = LocalizedTable::parse("\"t1\" = \"\";\n\"t1\" = \"late\";\n"
                                             "\"t2\" = \"Two\";\n\n");
    // A missing text is a null pointer, so this must stop the test before the text is compared.
    ASSERT_NE(table.find("t2"), nullptr);
    EXPECT_STREQ(table.find("t2"), "Two");
    EXPECT_EQ(table.find("t1"), nullptr); // the first, empty text wins and counts as none
    EXPECT_EQ(table.find("t3"), nullptr);
    EXPECT_EQ(table.find(""), nullptr);
    EXPECT_FALSE(table.empty());
}

TEST(LocalizedTableFind, ClearEmptiesTheTable) {
    auto table = LocalizedTable::parse("\"t2\" = \"Two\";\n\n");
    table.clear();
    EXPECT_TRUE(table.empty());
    EXPECT_EQ(table.find("t2"), nullptr);
}

struct LanguageCase {
    int number;
    const char* code;
    const char* fileName;
};

// The numbers have gaps, 1 and 6 among them, so a number is not an index into the list. The file
// name can't be built from the code either: Spanish has the code "es" but the file "Localized_sp".
TEST(LanguageTable, MapsNumbersToCodesAndFiles) {
    const LanguageCase cases[] = {
        {0, "en", "Localized_en"},
        {2, "fr", "Localized_fr"},
        {3, "it", "Localized_it"},
        {4, "de", "Localized_de"},
        {5, "es", "Localized_sp"},
        {7, "ru", "Localized_ru"},
        {11, "pt", "Localized_pt"},
        {12, "ar", "Localized_ar"},
        // Outside the eight: English.
        {-1, "en", "Localized_en"},
        {1, "en", "Localized_en"},
        {6, "en", "Localized_en"},
        {13, "en", "Localized_en"},
    };
    for (const auto& c : cases) {
        const auto& language = LocalizedTable::languageFor(c.number);
        EXPECT_STREQ(language.code, c.code) << c.number;
        EXPECT_STREQ(language.fileName, c.fileName) << c.number;
    }
}

TEST(LanguageTable, ListsTheEightEnglishFirst) {
    const auto* all = LocalizedTable::languages();
    EXPECT_STREQ(all[0].code, "en");
    // Compares addresses, not contents: languageFor must hand back the list's own entry. If two
    // entries had the same number, one of them could not be found and would fail here.
    for (size_t i = 0; i < LocalizedTable::languageCount; ++i)
        EXPECT_EQ(&LocalizedTable::languageFor(all[i].number), &all[i]);
}

} // namespace
