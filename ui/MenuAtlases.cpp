#include "ui/MenuAtlases.h"

#include "common/LevelTable.h"
#include "engine/scene/SpriteFrame.h"

#include <array>

namespace {
constexpr std::array<const char*, 5> kMenuAtlases = {"skv-0.plist", "skv-1.plist", "skv-2.plist",
                                                     "skv-3.plist", "skv-4.plist"};
// Drawn by the menu screens alone: the menu's city, heroines and title, the store's boxes,
// the trophies, the help pages' pictures.
constexpr const char* kMenuScreensAtlas = "skv-4.plist";
// The story's pages, and the city backdrops of world 3 (which has no set of its own).
constexpr const char* kStoryAndCityAtlas = "skv-3.plist";

bool menusDraw(const char* atlas) {
    return atlas != kStoryAndCityAtlas;
}
} // namespace

namespace MenuAtlases {

void load() {
    auto& cache = engine::SpriteFrameCache::getInstance();
    for (const char* atlas : kMenuAtlases)
        if (menusDraw(atlas))
            cache.addSpriteFramesWithFile(atlas);
        else
            cache.addSpriteFramesLeavingPixels(atlas);
}

void preload() {
    auto& cache = engine::SpriteFrameCache::getInstance();
    for (const char* atlas : kMenuAtlases)
        if (menusDraw(atlas))
            cache.preloadSpriteFramesWithFile(atlas);
}

void showingPlay(int world) {
    auto& cache = engine::SpriteFrameCache::getInstance();
    cache.releaseTextureFromDevice(kMenuScreensAtlas);
    if (LevelTable::hasWorldSet(world))
        cache.releaseTextureFromDevice(kStoryAndCityAtlas);
    else
        cache.restoreTextureAhead(kStoryAndCityAtlas);
}

void showingMenus() {
    LevelTable::releaseWorldPicturesFromDevice();
    engine::SpriteFrameCache::getInstance().releaseTextureFromDevice(kStoryAndCityAtlas);
    menusMayFollow();
}

void menusMayFollow() {
    auto& cache = engine::SpriteFrameCache::getInstance();
    for (const char* atlas : kMenuAtlases)
        if (menusDraw(atlas))
            cache.restoreTextureAhead(atlas);
}

void showingStory() {
    auto& cache = engine::SpriteFrameCache::getInstance();
    for (const char* atlas : kMenuAtlases)
        cache.restoreTextureAhead(atlas);
}

} // namespace MenuAtlases
