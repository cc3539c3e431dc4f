// The block file reader, and the sprite library the run builds from its frame records.
#include "fuzz/FuzzSupport.h"
#include "run/BlockReader.h"
#include "run/OrvikSprite.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::silenceLog();
    BlockReader reader;
    reader.Parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (reader.blockCount != int32_t(reader.blocks.size()))
        std::abort();
    for (auto& block : reader.blocks)
        if (!block)
            std::abort();
    auto library = buildSpriteLibrary(reader.spriteFrames);
    (void)library;
    // A second parse must drop every record of the first.
    reader.Parse("");
    if (!reader.blocks.empty() || !reader.spriteFrames.empty())
        std::abort();
    return 0;
}
