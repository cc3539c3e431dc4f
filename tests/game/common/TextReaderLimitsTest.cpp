// The text reader under texts far beyond anything the game ships: a text of a hundred
// kilobytes, a text file of megabytes. Each is refused quickly, with one log line naming the
// file, and the other texts still read.
#include "support/ScratchFiles.h"

#include "common/LocalizedTable.h"

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using testsupport::rows;

class ReaderLimits : public testsupport::ScratchFilesTest {};

TEST_F(ReaderLimits, ATextLongerThanFourKilobytesShowsItsKeyAndTheOthersStay) {
    const std::string huge(120 * 1024, 'x');
    write("Localized_xx", "\"t1035\" = \"" + huge + "\";\n\"t1036\" = \"SHOP\";\n\"t1037\" = \"" +
                              std::string(LocalizedTable::kMaxTextBytes, 'y') + "\";\n");
    LocalizedTable table = LocalizedTable::load("Localized_xx");
    EXPECT_EQ(table.find("t1035"), nullptr);
    EXPECT_STREQ(table.find("t1036"), "SHOP");
    ASSERT_NE(table.find("t1037"), nullptr); // exactly at the limit
    EXPECT_EQ(std::string(table.find("t1037")).size(), LocalizedTable::kMaxTextBytes);
    EXPECT_EQ(linesNaming("Localized_xx"), 1u);
    LocalizedTable::load("Localized_xx");
    EXPECT_EQ(linesNaming("Localized_xx"), 1u) << "said once per file";
}

TEST_F(ReaderLimits, ATextFileOverOneMegabyteOrWithoutAUsableLineGivesNoTextsAndSaysSoOnce) {
    write("Localized_yy", rows(40000, "\"t1035\" = \"PLAY PLAY PLAY\";"));
    ASSERT_GT(fs::file_size(engine::FileUtils::getInstance().fullPathForFilename("Localized_yy")),
              LocalizedTable::kMaxFileBytes);
    write("Localized_zz", "\x01\x02 not what it claims to be \xff\xfe");
    for (const char* file : {"Localized_yy", "Localized_zz"}) {
        EXPECT_TRUE(LocalizedTable::load(file).empty()) << file;
        EXPECT_TRUE(LocalizedTable::load(file).empty()) << file;
        EXPECT_EQ(linesNaming(file), 1u) << file;
    }
}

} // namespace
