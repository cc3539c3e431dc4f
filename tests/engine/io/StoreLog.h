#pragma once
// Catches the log for the life of a test, to count what the store said.
#include "engine/system/SimulatedServices.h"

#include <memory>
#include <string>
#include <vector>

namespace iotest {

class StoreLog {
  public:
    StoreLog() {
        auto sink = std::make_unique<engine::RecordingLog>();
        log_ = sink.get();
        engine::services::setLog(std::move(sink));
    }
    ~StoreLog() { engine::services::setLog(nullptr); }
    StoreLog(const StoreLog&) = delete;
    StoreLog& operator=(const StoreLog&) = delete;

    // The store's lines, in order.
    std::vector<std::string> lines() const {
        std::vector<std::string> found;
        for (const auto& line : log_->lines)
            if (line.tag == "UserDefault")
                found.push_back(line.message);
        return found;
    }
    void clear() { log_->lines.clear(); }

  private:
    engine::RecordingLog* log_ = nullptr;
};

} // namespace iotest
