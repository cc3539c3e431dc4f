/*
 * Finds font files through fontconfig. Both lookups build a pattern, one from a family name and
 * one from a character, and matchedFile turns it into the path of the best match. When fontconfig
 * cannot start, byName still tries one fixed file, while covering gives "".
 */
#include "engine/backend/text/FontLookup.h"

#include <fontconfig/fontconfig.h>

#include <cstdlib>
#include <filesystem>

namespace engine::font_lookup {
namespace {

const char* const kLastResort = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

bool fontconfigReady() {
    // A static initialiser runs once, so a failed FcInit is remembered and not tried again.
    static const bool ready = [] {
        if (FcInit() != FcTrue)
            return false;
        std::atexit([] { FcFini(); }); // frees its configuration, which leak checkers flag
        return true;
    }();
    return ready;
}

std::string matchedFile(FcPattern* pattern) {
    // FcFontMatch needs both substitutions first: the configured rules, then defaults for whatever
    // is still unset.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    std::string path;
    FcChar8* file = nullptr;
    // `file` points into the match, so it is copied before the match is destroyed.
    if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
        path = reinterpret_cast<const char*>(file);
    if (match)
        FcPatternDestroy(match);
    return path;
}

} // namespace

std::string byName(const std::string& name) {
    std::string path;
    if (fontconfigReady()) {
        // "fonts/Some_Face.ttf" asks fontconfig for the family "Some Face"-like name "Some_Face".
        std::string family = std::filesystem::path(name).stem().string();
        FcPattern* pattern = FcPatternCreate();
        // With no family added, fontconfig chooses its default font.
        if (!family.empty())
            FcPatternAddString(pattern, FC_FAMILY,
                               reinterpret_cast<const FcChar8*>(family.c_str()));
        path = matchedFile(pattern);
        FcPatternDestroy(pattern);
    }
    if (path.empty() && std::filesystem::exists(kLastResort))
        path = kLastResort;
    return path;
}

std::string covering(char32_t codepoint) {
    if (!fontconfigReady())
        return "";
    FcPattern* pattern = FcPatternCreate();
    FcCharSet* chars = FcCharSetCreate();
    FcCharSetAddChar(chars, FcChar32(codepoint));
    FcPatternAddCharSet(pattern, FC_CHARSET, chars);
    std::string path = matchedFile(pattern);
    // The pattern holds its own reference to the set, so both are released here.
    FcCharSetDestroy(chars);
    FcPatternDestroy(pattern);
    return path;
}

} // namespace engine::font_lookup
