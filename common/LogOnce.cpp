/*
 * Remembers every tag and key pair for the life of the program and drops a later message with the
 * same pair, even when its text differs.
 */
#include "common/LogOnce.h"

#include "engine/system/Services.h"

#include <set>
#include <utility>

void warnOnce(const std::string& tag, const std::string& key, const std::string& message) {
    static std::set<std::pair<std::string, std::string>> said;
    if (said.emplace(tag, key).second)
        engine::logWarn(tag, message);
}
