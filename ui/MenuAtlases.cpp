#include "ui/MenuAtlases.h"

#include "engine/scene/SpriteFrame.h"

#include <array>

namespace {
constexpr std::array<const char*, 5> kMenuAtlases = {"skv-0.plist", "skv-1.plist", "skv-2.plist",
                                                     "skv-3.plist", "skv-4.plist"};
} // namespace

namespace MenuAtlases {

void load() {
    auto& cache = engine::SpriteFrameCache::getInstance();
    for (const char* atlas : kMenuAtlases)
        cache.addSpriteFramesWithFile(atlas);
}

void preload() {
    auto& cache = engine::SpriteFrameCache::getInstance();
    for (const char* atlas : kMenuAtlases)
        cache.preloadSpriteFramesWithFile(atlas);
}

} // namespace MenuAtlases
