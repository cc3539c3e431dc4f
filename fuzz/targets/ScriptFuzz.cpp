// The harness script reader: events sorted by frame, every refusal naming its line.
#include "fuzz/FuzzSupport.h"
#include "host/desktop/Script.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::silenceLog();
    std::vector<ScriptEvent> events;
    std::string error;
    if (!parseScript(fuzz::bytes(data, size), events, error)) {
        if (error.rfind("line ", 0) != 0)
            std::abort();
        return 0;
    }
    for (size_t i = 1; i < events.size(); ++i)
        if (events[i].frame < events[i - 1].frame)
            std::abort();
    return 0;
}
