#include "app/EssentialFiles.h"

#include "common/LocalizedTable.h"
#include "common/SavedKeys.h"
#include "common/UiParts.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/system/FileUtils.h"
#include "engine/system/Services.h"
#include "run/BlockReader.h"

#include <array>

namespace {

// The interface atlases checked before the first screen. skv-2 holds the buttons every screen
// shares (the terms' Accept, the store's way back, the pause dialog's) and all the level map,
// the level dialogs, the run's panels, the card game and the results draw; skv-3 the story's
// pictures and the city of the third world, which its runs and dialogs draw.
constexpr std::array<const char*, 2> kInterfaceAtlases = {ui::kPlayInterfaceAtlas,
                                                          ui::kStoryAndCityAtlas};
constexpr const char* kBlockFile = "block.txt";
// Texts of the screens every player must pass: loading, the terms and their Accept, the menu
// and the answers of every alert.
constexpr std::array<const char*, 10> kInterfaceKeys = {
    "t1001", "t1016", "t1022", "t1035", "t1036", "t1037", "t1038", "t1053", "t1130", "t1131"};

std::string damaged(const std::string& file, const std::string& why) {
    return "the game file " + file + " is damaged (" + why + "); reinstall the game";
}

std::string checkTexts(const char* fileName) {
    std::string problem;
    LocalizedTable table = LocalizedTable::read(fileName, problem);
    if (table.empty())
        return damaged(fileName, problem);
    for (const char* key : kInterfaceKeys)
        if (!table.find(key))
            return damaged(fileName, std::string("it has no text for ") + key);
    return "";
}

std::string checkBlocks() {
    auto& files = engine::FileUtils::getInstance();
    if (!files.isFileExist(kBlockFile))
        return damaged(kBlockFile, "it is missing");
    auto text = files.getStringFromFile(kBlockFile);
    if (!text)
        return damaged(kBlockFile, "it cannot be read");
    BlockReader reader;
    reader.Parse(*text);
    if (reader.blockCount == 0)
        return damaged(kBlockFile, "it holds no blocks");
    if (reader.spriteFrames.empty())
        return damaged(kBlockFile, "it holds no sprite frames");
    return "";
}

} // namespace

std::string findDamagedEssentialFile() {
    for (const char* atlas : kInterfaceAtlases)
        if (std::string why = engine::SpriteFrameCache::checkAtlasFile(atlas); !why.empty())
            return damaged(atlas, why);
    // The language in force now, as the first text lookup will choose it (without storing it).
    int32_t number = saved::get(saved::language);
    if (number == -1)
        number = engine::services::deviceLanguage().languageNumber();
    const char* chosen = LocalizedTable::languageFor(number).fileName;
    const char* english = LocalizedTable::languageFor(0).fileName;
    if (std::string message = checkTexts(english); !message.empty())
        return message;
    if (std::string(chosen) != english)
        if (std::string message = checkTexts(chosen); !message.empty())
            return message;
    return checkBlocks();
}
