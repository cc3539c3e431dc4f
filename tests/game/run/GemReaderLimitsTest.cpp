// The gem pattern reader under a pattern far beyond anything the game ships: millions of gems,
// too many rows or cells. Each is refused quickly, with one log line naming the file, and a
// pattern at the limits still reads.
#include "support/ScratchFiles.h"

#include "run/Gems.h"

#include <string>

namespace {

using testsupport::rows;

class ReaderLimits : public testsupport::ScratchFilesTest {};

TEST_F(ReaderLimits, AGemPatternBeyondSixtyFourRowsOrCellsIsLeftOutNamingItsFile) {
    struct Case {
        const char* file;
        std::string bytes;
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
    for (const char* file : {"gems_huge.txt", "gems_missing.txt", "gems_missing.txt"})
        Gems::loadGemsBlock(file);
    EXPECT_EQ(linesNaming("gems_huge.txt"), 0u);
    EXPECT_EQ(linesNaming("gems_missing.txt"), 1u);
}

} // namespace
