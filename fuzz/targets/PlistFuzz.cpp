// Plist atlases: the XML property-list reader behind every sprite atlas.
#include "engine/scene/SpriteFrame.h"
#include "fuzz/FuzzSupport.h"

#include <cmath>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::silenceLog();
    engine::AtlasInfo atlas;
    std::string error;
    if (!engine::parseAtlasPlist(fuzz::bytes(data, size), atlas, error)) {
        if (error.empty())
            std::abort(); // a refusal always says why
        return 0;
    }
    float sum = 0;
    for (auto& frame : atlas.frames)
        sum += frame.rect.size.width + frame.originalSize.height + frame.offset.x;
    (void)sum;
    return 0;
}
