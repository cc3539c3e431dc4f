#pragma once
// Shared by every fuzz target: the libFuzzer entry point and a silent log, so the parsers'
// complaints about bad input do not drown the fuzzer's own output or slow it down.
#include "engine/system/Services.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace fuzz {

class SilentLog : public engine::LogSink {
  public:
    void write(engine::LogPriority, const std::string&, const std::string&) override { ++lines; }
    size_t lines = 0;
};

// Installs the silent log once per process.
inline void silenceLog() {
    static bool installed = [] {
        engine::services::setLog(std::make_unique<SilentLog>());
        return true;
    }();
    (void)installed;
}

inline std::string bytes(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

} // namespace fuzz
