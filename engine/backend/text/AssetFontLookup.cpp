// The browser's lookup: a page has no font configuration to ask and no installed fonts to
// read, so a name falls back to the first font the assets ship, and a glyph a font lacks is
// looked for in the other fonts they ship.
#include "engine/backend/text/FontCache.h"
#include "engine/backend/text/FontLookup.h"
#include "engine/system/FileUtils.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <filesystem>
#include <vector>

namespace engine::font_lookup {
namespace {

constexpr const char* kFontFolder = "fonts";
constexpr int kProbeSize = 16;

std::vector<std::string> assetFonts() {
    std::vector<std::string> fonts;
    std::error_code ec;
    for (const std::string& root : FileUtils::getInstance().getSearchPaths()) {
        for (const auto& entry : std::filesystem::directory_iterator(root + "/" + kFontFolder, ec))
            if (entry.path().extension() == ".ttf" || entry.path().extension() == ".otf")
                fonts.push_back(entry.path().string());
    }
    std::sort(fonts.begin(), fonts.end());
    return fonts;
}

} // namespace

std::string byName(const std::string&) {
    auto fonts = assetFonts();
    return fonts.empty() ? std::string() : fonts.front();
}

std::string covering(char32_t codepoint) {
    for (const std::string& font : assetFonts()) {
        std::string error;
        TTF_Font* probe = FontCache::getInstance().font(font, kProbeSize, 0, error);
        if (probe && TTF_GlyphIsProvided32(probe, Uint32(codepoint)))
            return font;
    }
    return "";
}

} // namespace engine::font_lookup
