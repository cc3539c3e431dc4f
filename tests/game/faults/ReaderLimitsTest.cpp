// Readers of the game's content files under content far beyond anything the game ships: a
// gem pattern of millions of gems, a text of a hundred kilobytes, a text file of megabytes.
// Each is refused quickly, with one log line naming the file, and real content still reads.
#include "common/LocalizedTable.h"
#include "engine/io/FileUtils.h"
#include "engine/system/Services.h"
#include "run/Gems.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Keeps the messages in a vector it doesn't own, so that the test can read them after the sink
// itself has been handed over to the services. The vector must outlive the sink.
class CapturingLog : public engine::LogSink {
  public:
    explicit CapturingLog(std::vector<std::string>* lines) : lines_(lines) {}
    void write(engine::LogPriority, const std::string&, const std::string& message) override {
        lines_->push_back(message);
    }

  private:
    std::vector<std::string>* lines_;
};

class ReaderLimits : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X's, so it needs a writable array, not a literal.
        // Each test gets a directory of its own.
        char pattern[] = "/tmp/skyvane-limits-XXXXXX";
        dir_ = mkdtemp(pattern);
        engine::FileUtils::getInstance().setSearchPaths({dir_});
        engine::services::setLog(std::make_unique<CapturingLog>(&log));
    }
    void TearDown() override {
        // The sink goes first, because it writes into this fixture's log. The search paths are
        // cleared before the directory they point to is deleted.
        engine::services::setLog(nullptr);
        engine::FileUtils::getInstance().setSearchPaths({});
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    void write(const std::string& name, const std::string& bytes) {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // a reader opens it. Binary mode keeps the bytes exactly as given.
        std::ofstream(dir_ + "/" + name, std::ios::binary) << bytes;
    }
    size_t linesNaming(const std::string& name) const {
        size_t n = 0;
        for (const auto& line : log)
            n += line.find(name) != std::string::npos;
        return n;
    }
    std::vector<std::string> log;

  private:
    std::string dir_;
};

// Every row ends in a line break, the last one too.
std::string rows(size_t count, const std::string& row) {
    std::string text;
    for (size_t i = 0; i < count; ++i)
        text += row + "\n";
    return text;
}

TEST_F(ReaderLimits, AGemPatternBeyondSixtyFourRowsOrCellsIsLeftOutNamingItsFile) {
    struct Case {
        const char* file;
        std::string bytes;
        // Also decides the log check: a refused file must be named in one line, an accepted one in
        // none.
        size_t rowsRead; // 0: refused
    } cases[] = {
        {"gems_huge.txt", rows(4000, std::string(400, '*')), 0},
        {"gems_rows.txt", rows(65, "*"), 0},
        {"gems_cells.txt", rows(1, std::string(33, '*') + std::string(32, '.')), 0},
        {"gems_edge.txt", rows(64, std::string(32, '*') + "  " + std::string(32, '.')), 64},
        {"gems_blanks.txt", rows(3, std::string(500, ' ') + "*.*"), 3}, // blanks take no cell
    };
    for (const auto& c : cases) {
        write(c.file, c.bytes);
        log.clear();
        EXPECT_EQ(Gems::loadGemsBlock(c.file).size(), c.rowsRead) << c.file;
        EXPECT_EQ(linesNaming(c.file), c.rowsRead ? 0u : 1u) << c.file;
    }
    // Each run reads the patterns again: a bad or missing file is still said only once.
    log.clear();
    // The huge file was already reported in the loop above, so it must stay silent now. The
    // missing one is asked for twice and named once.
    for (const char* file : {"gems_huge.txt", "gems_missing.txt", "gems_missing.txt"})
        Gems::loadGemsBlock(file);
    EXPECT_EQ(linesNaming("gems_huge.txt"), 0u);
    EXPECT_EQ(linesNaming("gems_missing.txt"), 1u);
}

TEST_F(ReaderLimits, ATextLongerThanFourKilobytesShowsItsKeyAndTheOthersStay) {
    const std::string huge(120 * 1024, 'x');
    // The oversized text comes first, so the reader has to carry on past it to find the other two.
    write("Localized_xx", "\"t1035\" = \"" + huge + "\";\n\"t1036\" = \"SHOP\";\n\"t1037\" = \"" +
                              std::string(LocalizedTable::kMaxTextBytes, 'y') + "\";\n");
    LocalizedTable table = LocalizedTable::load("Localized_xx");
    EXPECT_EQ(table.find("t1035"), nullptr);
    EXPECT_STREQ(table.find("t1036"), "SHOP");
    // Must stop the test on null, since a std::string can't be built from a null pointer.
    ASSERT_NE(table.find("t1037"), nullptr); // exactly at the limit
    EXPECT_EQ(std::string(table.find("t1037")).size(), LocalizedTable::kMaxTextBytes);
    EXPECT_EQ(linesNaming("Localized_xx"), 1u);
    LocalizedTable::load("Localized_xx");
    EXPECT_EQ(linesNaming("Localized_xx"), 1u) << "said once per file";
}

TEST_F(ReaderLimits, ATextFileOverOneMegabyteOrWithoutAUsableLineGivesNoTextsAndSaysSoOnce) {
    // A row takes 27 characters and a line break, so 40000 of them make 1,120,000 bytes. The check
    // that follows stops the test if the limit is ever raised above that.
    write("Localized_yy", rows(40000, "\"t1035\" = \"PLAY PLAY PLAY\";"));
    ASSERT_GT(fs::file_size(engine::FileUtils::getInstance().fullPathForFilename("Localized_yy")),
              LocalizedTable::kMaxFileBytes);
    // Small enough to be read, but it has no equals sign and so yields no entry.
    write("Localized_zz", "\x01\x02 not what it claims to be \xff\xfe");
    for (const char* file : {"Localized_yy", "Localized_zz"}) {
        EXPECT_TRUE(LocalizedTable::load(file).empty()) << file;
        EXPECT_TRUE(LocalizedTable::load(file).empty()) << file;
        EXPECT_EQ(linesNaming(file), 1u) << file;
    }
}

} // namespace
