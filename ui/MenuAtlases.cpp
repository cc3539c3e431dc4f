/*
 * Drives the sprite frame cache from one fixed list of atlases, with a single predicate telling
 * those the menus draw from the story's. Loading registers frames, while the calls for a coming
 * screen only take textures off the device or ask for them back ahead of use.
 */
#include "ui/MenuAtlases.h"

#include "common/LevelTable.h"
#include "common/UiParts.h"
#include "engine/scene/SpriteFrame.h"

#include <array>

namespace {
constexpr std::array<const char*, 5> kMenuAtlases = {ui::kRunArtAtlas, ui::kMoreRunArtAtlas,
                                                     ui::kPlayInterfaceAtlas,
                                                     ui::kStoryAndCityAtlas, ui::kMenuScreensAtlas};

bool menusDraw(const char* atlas) {
    return atlas != ui::kStoryAndCityAtlas;
}
} // namespace

namespace MenuAtlases {

void load() {
    auto& cache = engine::SpriteFrameCache::getInstance();
    // The story atlas gets its frames registered here too, so its pictures can be found by name,
    // but its pixels are left until a screen wants them.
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
    cache.releaseTextureFromDevice(ui::kMenuScreensAtlas);
    // A world without a picture set of its own draws from the story atlas, so there it is brought
    // back instead of released.
    if (LevelTable::hasWorldSet(world))
        cache.releaseTextureFromDevice(ui::kStoryAndCityAtlas);
    else
        cache.restoreTextureAhead(ui::kStoryAndCityAtlas);
}

void showingMenus() {
    LevelTable::releaseWorldPicturesFromDevice();
    engine::SpriteFrameCache::getInstance().releaseTextureFromDevice(ui::kStoryAndCityAtlas);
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
