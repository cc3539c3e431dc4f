// The asset-reading entry of BlockReader, kept apart from the parser so that programs that
// only parse buffers (tests, tools, benchmarks) do not pull in the engine's file access.
#include "run/BlockReader.h"

#include "engine/system/FileUtils.h"
#include "engine/system/Services.h"

void BlockReader::Init(const char* fileName) {
    clear();
    // One line for a missing file: the existence check is silent, and a file that exists but
    // cannot be read is reported by the file access itself.
    engine::FileUtils& files = engine::FileUtils::getInstance();
    if (!files.isFileExist(fileName)) {
        engine::logWarn("BlockReader", std::string("cannot find ") + fileName +
                                           "; the run has no blocks and no sprite frames");
        return;
    }
    if (std::optional<std::string> text = files.getStringFromFile(fileName))
        Parse(*text);
}
