/*
 * Words the kind FileUtils reports as a reason for refusal, empty when it reports none.
 */
#include "host/desktop/OutputFile.h"

#include "engine/system/FileUtils.h"

std::string refusedOutputPath(const std::string& path) {
    const char* kind = engine::FileUtils::nonRegularFileKind(path);
    return kind ? std::string("it is ") + kind + ", not a regular file" : std::string();
}
