/*
 * Runs BlockReader::Init on assets from the fixture directory and checks the records it leaves and
 * what it logs. Before a test body runs, the process state is reset, the search path is pointed at
 * the fixtures and a sink is installed that copies messages into log_, so a test can assert on the
 * log afterwards.
 */
#include "engine/system/FileUtils.h"
#include "engine/system/Services.h"
#include "run/BlockReader.h"
#include "support/ProcessState.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

struct Lines : engine::LogSink {
    // Points at the fixture's log_, so the sink must not be written to once that test object is
    // gone.
    std::vector<std::string>* out;
    explicit Lines(std::vector<std::string>* o) : out(o) {}
    void write(engine::LogPriority, const std::string& tag, const std::string& m) override {
        out->push_back(tag + ": " + m);
    }
};

class BlockReaderFile : public testing::Test {
  protected:
    void SetUp() override {
        testsupport::resetProcessState();
        engine::FileUtils::getInstance().setSearchPaths(
            {std::string(SKYVANE_FIXTURE_DIR) + "/level/"});
        engine::services::setLog(std::make_unique<Lines>(&log_));
    }
    void TearDown() override { testsupport::resetProcessState(); }
    std::vector<std::string> log_;
};

TEST_F(BlockReaderFile, ReadsTheNamedAsset) {
    BlockReader r;
    r.Init("reach.txt");
    EXPECT_EQ(r.blockCount, 6);
    EXPECT_TRUE(log_.empty());
}

TEST_F(BlockReaderFile, MissingFileLogsOnceAndGivesNoBlocks) {
    BlockReader r;
    r.Init("reach.txt");
    r.Init("no-such-block.txt");
    EXPECT_EQ(r.blockCount, 0); // the earlier records are dropped as well
    EXPECT_TRUE(r.blocks.empty());
    EXPECT_TRUE(r.spriteFrames.empty());
    ASSERT_EQ(log_.size(), 1u);
    EXPECT_NE(log_[0].find("no-such-block.txt"), std::string::npos);
}

} // namespace
