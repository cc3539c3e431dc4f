// The asset-reading entry of LocalizedTable, kept apart from the parser, which needs no file
// access.
#include "common/LocalizedTable.h"

#include "common/LogOnce.h"
#include "engine/system/FileUtils.h"
#include "engine/system/Services.h"

#include <filesystem>
#include <set>

namespace {

// Screens look texts up by the dozen, and a refused file is tried again at each lookup.
void reportOnce(const std::string& fileName, const std::string& message) {
    warnOnce("text", fileName, fileName + ": " + message);
}

} // namespace

LocalizedTable LocalizedTable::read(const std::string& fileName, std::string& problem) {
    problem.clear();
    auto& files = engine::FileUtils::getInstance();
    const std::string path = files.fullPathForFilename(fileName);
    if (path.empty()) {
        problem = "missing";
        return {};
    }
    std::error_code ec;
    if (std::filesystem::file_size(path, ec) > kMaxFileBytes && !ec) {
        problem = "larger than " + std::to_string(kMaxFileBytes / 1024) + " KiB, not read";
        return {};
    }
    auto bytes = files.getStringFromFile(fileName);
    if (!bytes) {
        problem = "unreadable";
        return {};
    }
    LocalizedTable table = parse(*bytes);
    if (table.textsTooLong() > 0)
        problem = std::to_string(table.textsTooLong()) + " text(s) longer than " +
                  std::to_string(kMaxTextBytes) + " bytes left out";
    else if (table.empty())
        problem = "it holds no texts";
    return table;
}

LocalizedTable LocalizedTable::load(const std::string& fileName) {
    std::string problem;
    LocalizedTable table = read(fileName, problem);
    if (!problem.empty())
        reportOnce(fileName, problem + "; showing keys");
    return table;
}
