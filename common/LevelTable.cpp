/*
 * Serves the level rows and manages the two world picture sets, with Utils' loadedWorldAtlas as
 * the shared record of the loaded one: 0 for none, 1 for "world1-2", 2 for "world4-5". A guess on
 * the map starts a set decoding without touching that record; loadWorldPictures then settles on a
 * set, updates the record and drops the other. copyIntoUtils fills in the run parameters and loads
 * no pictures.
 */
#include "common/LevelTable.h"

#include "common/Utils.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/Texture.h"

namespace {

// The position in the array is the level number, so rows cannot be reordered. Level 5, for
// example, is heroine 3 in world 1 over 2000 metres, starting at 1100 with spacing 18 and step 2,
// its button at 140, 504.
const LevelRow kRows[LevelTable::kLastLevel + 1] = {
    {0, 0, 0, 0, 0, 0, 384, 384},        {1, 2, 1000, 1000, 20, 2, 476, 244},
    {1, 1, 1000, 1000, 19, 2, 364, 154}, {2, 3, 2000, 1000, 19, 2, 160, 188},
    {1, 2, 2000, 1100, 19, 2, 124, 326}, {3, 1, 2000, 1100, 18, 2, 140, 504},
    {2, 3, 3000, 1100, 18, 2, 274, 608}, {3, 2, 3000, 1200, 18, 3, 526, 542},
    {3, 4, 3000, 1200, 18, 3, 602, 420}, {2, 1, 3000, 1200, 18, 3, 674, 258},
    {2, 4, 3000, 1200, 17, 3, 766, 128}, {2, 3, 3000, 1200, 17, 3, 888, 212},
    {2, 4, 4000, 1200, 17, 3, 862, 342}, {1, 5, 4000, 1300, 17, 4, 834, 468},
    {3, 5, 4000, 1300, 17, 4, 760, 576}, {1, 5, 4000, 1300, 16, 4, 636, 660},
    {3, 5, 5000, 1300, 16, 4, 424, 712}, {1, 2, 3000, 1200, 20, 2, 104, 216},
    {1, 1, 3000, 1200, 19, 2, 133, 333}, {2, 3, 3000, 1200, 19, 2, 173, 420},
    {1, 2, 4000, 1300, 19, 2, 275, 501}, {3, 1, 4000, 1300, 18, 2, 397, 593},
    {2, 3, 4000, 1300, 18, 2, 598, 634}, {3, 2, 4000, 1400, 18, 3, 809, 583},
    {3, 4, 5000, 1400, 18, 3, 919, 486}, {2, 1, 5000, 1400, 17, 3, 827, 398},
    {2, 4, 5000, 1500, 17, 3, 629, 455}, {2, 3, 5000, 1500, 17, 3, 440, 358},
    {2, 4, 6000, 1500, 16, 4, 334, 254}, {1, 5, 6000, 1500, 16, 4, 382, 162},
    {3, 5, 6000, 1600, 16, 4, 592, 233}, {1, 5, 6000, 1600, 15, 4, 768, 295},
    {3, 5, 7000, 1600, 15, 5, 906, 212},
};

// Sets are told apart by address, not by their letters, so code here must pass these two constants
// on and never an equal string built elsewhere.
constexpr const char* kNearWorlds = "world1-2";
constexpr const char* kFarWorlds = "world4-5";

// The picture set a world uses, nullptr for none, and its number in `loadedWorldAtlas`.
const char* worldSet(int world) {
    return world == 1 || world == 2 ? kNearWorlds : world == 4 || world == 5 ? kFarWorlds : nullptr;
}
// nullptr would also give 2, so callers check for a set first.
int setNumber(const char* set) {
    return set == kNearWorlds ? 1 : 2;
}

std::string plist(const char* set) {
    return std::string(set) + ".plist";
}
std::string texture(const char* set) {
    return std::string(set) + ".png";
}

// One guess at a time: a set asked for ahead, and not the loaded one, goes unless it is `kept`.
void dropGuessedSetsBut(const char* kept) {
    // The loaded set survives even when it is not `kept`: with set 1 loaded and set 2 kept nothing
    // goes, and with set 1 loaded and nullptr kept only "world4-5" goes.
    const int loaded = Utils::sharedUtils()->loadedWorldAtlas;
    for (const char* set : {kNearWorlds, kFarWorlds})
        if (set != kept && loaded != setNumber(set))
            engine::TextureCache::getInstance().removeTextureForKey(texture(set));
}

} // namespace

const LevelRow& LevelTable::row(int level) {
    return kRows[isLevel(level) ? level : 0];
}

void LevelTable::copyIntoUtils(int level) {
    // Level 0 has a row but is refused too, since its zeros would overwrite the record.
    if (level < 1 || level > kLastLevel)
        return;
    const LevelRow& r = kRows[level];
    Utils* utils = Utils::sharedUtils();
    utils->level = level;
    utils->heroine = r.heroine;
    utils->world = r.world;
    utils->levelLength = r.levelLength;
    utils->startSpeed = r.startSpeed;
    utils->blockSpacing = r.blockSpacing;
    utils->blockStep = r.blockStep;
}

void LevelTable::preloadWorldPicturesOfLevel(int level) {
    if (level < 1 || level > kLastLevel)
        return;
    const char* set = worldSet(kRows[level].world);
    // For a level of world 3 `set` is nullptr, so an earlier guess goes and nothing new is asked
    // for.
    dropGuessedSetsBut(set);
    auto& cache = engine::SpriteFrameCache::getInstance();
    // A set already loaded still has its frames, so just its texture may need bringing back.
    if (set && Utils::sharedUtils()->loadedWorldAtlas != setNumber(set))
        cache.preloadSpriteFramesWithFile(plist(set));
    else if (set)
        cache.restoreTextureAhead(plist(set));
}

bool LevelTable::hasWorldSet(int world) {
    return worldSet(world) != nullptr;
}

void LevelTable::releaseWorldPicturesFromDevice() {
    // The record is left unchanged below, which is how a later guess or load knows to restore the
    // texture instead of reading the set again.
    dropGuessedSetsBut(nullptr);
    for (const char* set : {kNearWorlds, kFarWorlds})
        if (Utils::sharedUtils()->loadedWorldAtlas == setNumber(set))
            engine::SpriteFrameCache::getInstance().releaseTextureFromDevice(plist(set));
}

void LevelTable::loadWorldPictures(int world) {
    auto& cache = engine::SpriteFrameCache::getInstance();
    Utils* utils = Utils::sharedUtils();
    const char* set = worldSet(world);
    // The other set goes, whether loaded or only asked for ahead; its pixels once no sprite
    // shows them any more.
    for (const char* other : {kNearWorlds, kFarWorlds}) {
        // World 3 has a nullptr set, so nothing is skipped and both sets go.
        if (other == set)
            continue;
        cache.removeSpriteFramesFromTexture(texture(other));
        engine::TextureCache::getInstance().removeTextureForKey(texture(other));
    }
    if (set && utils->loadedWorldAtlas == setNumber(set)) {
        cache.restoreTextureAhead(plist(set)); // where the menus took it off the device
        return;
    }
    // World 3 writes 0, so that a later world 1 does not take its removed set for a loaded one.
    utils->loadedWorldAtlas = set ? setNumber(set) : 0;
    if (set)
        cache.addSpriteFramesWithFile(plist(set));
}
