// The feed answer: JSON parsed, read the way the feed handler reads it, and written back.
#include "engine/io/Json.h"
#include "fuzz/FuzzSupport.h"

#include <cstdlib>

namespace {
size_t walk(const engine::JsonValue& v, int depth) {
    size_t n = 1;
    if (depth > 10000)
        std::abort(); // parse promises bounded depth
    for (auto& item : v.items())
        n += walk(item, depth + 1);
    return n;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::silenceLog();
    auto feed = engine::JsonValue::parse(fuzz::bytes(data, size));
    if (!feed)
        return 0;
    walk(*feed, 0);
    if (feed->isObject())
        for (const char* key : {"url", "icon", "game"})
            if (const engine::JsonValue* v = feed->find(key); v && v->isString())
                (void)v->asString().size();
    // What we write we must read back, and write the same way again.
    const std::string once = feed->dump();
    auto again = engine::JsonValue::parse(once);
    if (!again || again->dump() != once)
        std::abort();
    return 0;
}
