/*
 * Sets up a level's shared record in Utils, its pictures and its start event; runNow adds the menu
 * pictures and the music, then makes the run the director's first scene.
 */
#include "app/LevelStart.h"

#include "common/LevelTable.h"
#include "common/Utils.h"
#include "engine/director/Director.h"
#include "platform/RunEvents.h"
#include "run/MainScene.h"
#include "ui/MenuAtlases.h"

using namespace engine;

namespace level_start {

void prepare(int level, int gemMultiplier) {
    Utils& utils = *Utils::sharedUtils();
    utils.gemMultiplier = gemMultiplier;
    // Comes first because the steps below read utils.world, which belongs to the record filled
    // here.
    LevelTable::copyIntoUtils(level);
    MenuAtlases::showingPlay(utils.world);
    LevelTable::loadWorldPictures(utils.world);
    run_events::send(run_events::kLevelStart, level);
}

MainScene* runNow(int level) {
    MenuAtlases::load();
    prepare(level, 1);
    Utils::sharedUtils()->playWorldMusic(Utils::sharedUtils()->world);
    RefPtr<Scene> scene = MainScene::scene();
    Director::getInstance().runWithScene(scene.get());
    return dynamic_cast<MainScene*>(scene->getChildren().front().get());
}

} // namespace level_start
