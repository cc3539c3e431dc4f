#include "engine/backend/text/SystemFontResolver.h"
#include "engine/system/FileUtils.h"

#include <fontconfig/fontconfig.h>

#include <cstdlib>
#include <filesystem>

namespace engine {
namespace {

const char* const kLastResort = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

bool fontconfigReady() {
    static const bool ready = [] {
        if (FcInit() != FcTrue)
            return false;
        std::atexit([] { FcFini(); }); // frees its configuration, which leak checkers flag
        return true;
    }();
    return ready;
}

std::string matchedFile(FcPattern* pattern) {
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    std::string path;
    FcChar8* file = nullptr;
    if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
        path = reinterpret_cast<const char*>(file);
    if (match)
        FcPatternDestroy(match);
    return path;
}

} // namespace

SystemFontResolver& SystemFontResolver::getInstance() {
    static SystemFontResolver resolver;
    return resolver;
}

std::string SystemFontResolver::resolve(const std::string& name) {
    if (auto it = byName_.find(name); it != byName_.end())
        return it->second;
    std::string path =
        name.empty() ? std::string() : FileUtils::getInstance().fullPathForFilename(name);
    if (path.empty() && fontconfigReady()) {
        // "fonts/Some_Face.ttf" asks fontconfig for the family "Some Face"-like name "Some_Face".
        std::string family = std::filesystem::path(name).stem().string();
        FcPattern* pattern = FcPatternCreate();
        if (!family.empty())
            FcPatternAddString(pattern, FC_FAMILY,
                               reinterpret_cast<const FcChar8*>(family.c_str()));
        path = matchedFile(pattern);
        FcPatternDestroy(pattern);
    }
    if (path.empty() && std::filesystem::exists(kLastResort))
        path = kLastResort;
    byName_[name] = path;
    return path;
}

std::string SystemFontResolver::fontCovering(char32_t codepoint) {
    if (auto it = byCodepoint_.find(codepoint); it != byCodepoint_.end())
        return it->second;
    std::string path;
    if (fontconfigReady()) {
        FcPattern* pattern = FcPatternCreate();
        FcCharSet* chars = FcCharSetCreate();
        FcCharSetAddChar(chars, FcChar32(codepoint));
        FcPatternAddCharSet(pattern, FC_CHARSET, chars);
        path = matchedFile(pattern);
        FcCharSetDestroy(chars);
        FcPatternDestroy(pattern);
    }
    byCodepoint_[codepoint] = path;
    return path;
}

} // namespace engine
