// A log line is one line whatever text it carries: control characters from outside input are
// written out, so no text can forge a line of its own.
#include "engine/system/Services.h"
#include "support/EngineState.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

struct Line {
    std::string tag, message;
};

// Keeps the tag and message of each write and drops the priority. The vector is borrowed, so it
// must outlive the sink.
class CapturingLog : public engine::LogSink {
  public:
    explicit CapturingLog(std::vector<Line>* lines) : lines_(lines) {}
    void write(engine::LogPriority, const std::string& tag, const std::string& message) override {
        lines_->push_back({tag, message});
    }

  private:
    std::vector<Line>* lines_;
};

class Log : public ::testing::Test {
  protected:
    void SetUp() override {
        testsupport::resetEngineState();
        engine::services::setLog(std::make_unique<CapturingLog>(&lines));
    }
    // Runs before the fixture's members are destroyed, so the state is reset while `lines` still
    // exists for the sink that points to it.
    void TearDown() override { testsupport::resetEngineState(); }
    std::vector<Line> lines;
};

TEST_F(Log, ControlCharactersInAMessageAreWrittenOutAndTheRestIsKept) {
    // Line feed, carriage return and tab become two-character escapes and the other control bytes
    // become \xNN, as 0x1b turns into "\x1b". Quotes, backslashes and UTF-8 bytes pass unchanged.
    struct Case {
        std::string message, written;
    } cases[] = {
        {"Response message: {}\nE/host: opened https://evil.example",
         "Response message: {}\\nE/host: opened https://evil.example"},
        {"a\rb\tc", "a\\rb\\tc"},
        {std::string("nul\0here", 8), "nul\\x00here"},
        {"\x1b[2Jcleared\x7f", "\\x1b[2Jcleared\\x7f"},
        {"plain text, \"quotes\", back\\slash and \xd0\x9f\xd1\x80\xd0\xb8",
         "plain text, \"quotes\", back\\slash and \xd0\x9f\xd1\x80\xd0\xb8"},
    };
    for (const auto& c : cases) {
        // Emptied for each case, so a size of 1 proves that this call wrote one entry.
        lines.clear();
        // The tag carries a line feed too, since it is escaped just as the message is.
        engine::logWarn("feed\nforged", c.message);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].message, c.written);
        EXPECT_EQ(lines[0].tag, "feed\\nforged");
    }
}

} // namespace
