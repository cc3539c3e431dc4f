/*
 * Turns a font name or a codepoint into a file path and remembers the answer for the life of the
 * resolver. Assets win over installed fonts.
 */
#include "engine/backend/text/SystemFontResolver.h"
#include "engine/backend/text/FontLookup.h"
#include "engine/system/FileUtils.h"

namespace engine {

SystemFontResolver& SystemFontResolver::getInstance() {
    static SystemFontResolver resolver;
    return resolver;
}

std::string SystemFontResolver::resolve(const std::string& name) {
    if (auto it = byName_.find(name); it != byName_.end())
        return it->second;
    // An empty name skips the asset search, but byName may still give a default font.
    std::string path =
        name.empty() ? std::string() : FileUtils::getInstance().fullPathForFilename(name);
    if (path.empty())
        path = font_lookup::byName(name);
    // Empty answers are stored too, so a miss is not searched for again.
    byName_[name] = path;
    return path;
}

std::string SystemFontResolver::fontCovering(char32_t codepoint) {
    if (auto it = byCodepoint_.find(codepoint); it != byCodepoint_.end())
        return it->second;
    std::string path = font_lookup::covering(codepoint);
    byCodepoint_[codepoint] = path;
    return path;
}

} // namespace engine
