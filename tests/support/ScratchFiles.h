#pragma once
// For readers of content files the game never ships: a scratch folder that is the whole search
// path, files written into it by the test, and every log line kept as its message.
#include "support/ProcessState.h"

#include "engine/system/FileUtils.h"
#include "engine/system/Services.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace testsupport {

class CapturingLog : public engine::LogSink {
  public:
    explicit CapturingLog(std::vector<std::string>* lines) : lines_(lines) {}
    void write(engine::LogPriority, const std::string&, const std::string& message) override {
        lines_->push_back(message);
    }

  private:
    std::vector<std::string>* lines_;
};

class ScratchFilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        resetProcessState();
        char pattern[] = "/tmp/skyvane-limits-XXXXXX";
        dir_ = mkdtemp(pattern);
        engine::FileUtils::getInstance().setSearchPaths({dir_});
        engine::services::setLog(std::make_unique<CapturingLog>(&log));
    }
    void TearDown() override {
        resetProcessState();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    void write(const std::string& name, const std::string& bytes) {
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

// `count` lines, each `row`.
inline std::string rows(size_t count, const std::string& row) {
    std::string text;
    for (size_t i = 0; i < count; ++i)
        text += row + "\n";
    return text;
}

} // namespace testsupport
