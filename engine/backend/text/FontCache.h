#pragma once
// Opened TTF fonts by (file, pixel size, outline). The file bytes are kept alive for as long as
// any font opened from them, since SDL_ttf reads glyphs from them lazily.
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace engine {

class FontCache {
  public:
    static FontCache& getInstance();
    ~FontCache();
    // `path` is a full path (already resolved). nullptr and `error` when it cannot be opened.
    TTF_Font* font(const std::string& path, int pixelSize, int outline, std::string& error);
    void clear();

  private:
    using Key = std::tuple<std::string, int, int>;
    std::map<Key, TTF_Font*> fonts_;
    std::map<std::string, std::shared_ptr<std::vector<uint8_t>>> files_;
};

} // namespace engine
