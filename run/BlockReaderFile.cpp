// The asset-reading entry of BlockReader, kept apart from the parser so that programs that
// only parse buffers (tests, tools, benchmarks) do not pull in the engine's file access.
#include "run/BlockReader.h"

#include "engine/io/FileUtils.h"
#include "engine/system/Services.h"

void BlockReader::Init(const char* fileName) {
    clear();
    std::optional<std::string> text = engine::FileUtils::getInstance().getStringFromFile(fileName);
    if (!text) {
        engine::logWarn("BlockReader", std::string("cannot read ") + fileName +
                                           "; the run has no blocks and no sprite frames");
        return;
    }
    Parse(*text);
}
