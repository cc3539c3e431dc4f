/*
 * Opens a font once per path, pixel size and outline, and hands back the same pointer until
 * clear() closes it. The bytes of a file are read once and shared by all its sizes, and a failed
 * read or open is not remembered as a font.
 */
#include "engine/backend/text/FontCache.h"
#include "engine/backend/sdl/SdlLibraries.h"
#include "engine/system/FileUtils.h"

#include <SDL.h>
#include <SDL_ttf.h>

namespace engine {

FontCache& FontCache::getInstance() {
    static FontCache cache;
    return cache;
}

FontCache::~FontCache() {
    clear();
}

void FontCache::clear() {
    for (auto& [key, font] : fonts_)
        TTF_CloseFont(font);
    fonts_.clear();
    // The bytes go last, because an open font may still read from them.
    files_.clear();
}

TTF_Font* FontCache::font(const std::string& path, int pixelSize, int outline, std::string& error) {
    if (!sdl::ensureTtfLibrary(error))
        return nullptr;
    Key key{path, pixelSize, outline};
    if (auto it = fonts_.find(key); it != fonts_.end())
        return it->second;

    auto& data = files_[path];
    if (!data) {
        auto bytes = FileUtils::getInstance().getDataFromFile(path);
        if (!bytes || bytes->empty()) {
            files_.erase(path);
            error = "cannot read font " + path;
            return nullptr;
        }
        data = std::make_shared<std::vector<uint8_t>>(std::move(*bytes));
    }
    // The RWops only points into the buffer, which shared_ptr keeps in place. The 1 below hands
    // the RWops to SDL_ttf to close.
    SDL_RWops* rw = SDL_RWFromConstMem(data->data(), int(data->size()));
    TTF_Font* font = rw ? TTF_OpenFontRW(rw, 1, pixelSize) : nullptr;
    if (!font) {
        error = "not a usable font: " + path + " (" + TTF_GetError() + ")";
        return nullptr;
    }
    if (outline > 0)
        TTF_SetFontOutline(font, outline);
    fonts_[key] = font;
    return font;
}

} // namespace engine
