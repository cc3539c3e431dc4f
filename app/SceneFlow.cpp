#include "app/SceneFlow.h"

#include "common/SavedKeys.h"
#include "common/ShopItem.h"
#include "common/Utils.h"
#include "engine/director/Director.h"
#include "engine/director/Transition.h"
#include "platform/AdsHandler.h"
#include "progress/Achievements.h"
#include "progress/StoreScene.h"
#include "run/MainScene.h"
#include "ui/DialogScene.h"
#include "ui/HelpScene.h"
#include "ui/IntroScene.h"
#include "ui/LevelSelectionScene.h"
#include "ui/MenuScene.h"
#include "ui/OptionsScene.h"

using namespace engine;

namespace SceneFlow {

void logoFinished() {
    RefPtr<Scene> menu = MenuScene::scene();
    Director::getInstance().replaceScene(menu.get());
    AdsHandler::getShared()->cacheInterstitial();
    auto* layer = dynamic_cast<AdsListener*>(menu->getChildByTag(kMenuLayerTag));
    AdsHandler::getShared()->cacheRewardedVideo(layer);
}

void gotoLevelSelection() {
    pushWithSlide(LevelSelectionScene::scene().get());
}
void gotoStore() {
    pushWithSlide(StoreScene::scene().get());
}
void gotoTrophy() {
    pushWithSlide(Achievements::scene().get());
}
void gotoOptions() {
    pushWithSlide(OptionsScene::scene().get());
}
void gotoHelp() {
    pushWithSlide(HelpScene::scene().get());
}
void exitGame() {
    Director::getInstance().end();
}

void leaveLevelSelection() {
    pop();
}
void gotoIntro() {
    pushWithSlide(IntroScene::scene().get());
}
void gotoLevelDialog(int world, int level) {
    pushWithSlide(DialogScene::scene(world, level, false).get());
}

void startRun() {
    replace(MainScene::scene().get());
}

void introFinished() {
    if (saved::get(saved::levels) < 1)
        saved::set(saved::levels, 1);
    saved::flush();
    replace(MenuScene::scene().get());
    Director::getInstance().pushScene(LevelSelectionScene::scene().get());
    Utils::sharedUtils()->playMusic("city-POL-hello-sunshine-short.mp3", true);
}

void levelDialogAfterFinished() {
    replace(MenuScene::scene().get());
    std::vector<std::string> rewards = newlyActivatedAchievementValues();
    if (rewards.empty()) {
        Director::getInstance().pushScene(LevelSelectionScene::scene().get());
        return;
    }
    DialogScene::payAchievementRewards(rewards);
    // Pushed without a transition, on top of the new menu.
    Director::getInstance().pushScene(Achievements::scene().get());
}

std::vector<std::string> newlyActivatedAchievementValues() {
    std::vector<std::string> values;
    for (const ShopItem& achievement : Utils::sharedUtils()->getActivatedAchivements())
        values.push_back(achievement.get(ShopItem::kValue)); // empty when it has no reward
    return values;
}

void gotoResults(Scene* results) {
    pushWithSlide(results);
}

void gotoClosingDialog(int world, int level) {
    pushWithSlide(DialogScene::scene(world, level, true).get());
}

void backToMenu() {
    replace(MenuScene::scene().get());
}

void restartRun() {
    replace(MainScene::scene().get());
}

void pushWithSlide(Scene* scene) {
    Director::getInstance().pushScene(TransitionSlideInR::create(kSlideSeconds, scene).get());
}

void replace(Scene* scene) {
    Director::getInstance().replaceScene(scene);
}

void pop() {
    Director::getInstance().popScene();
}

} // namespace SceneFlow
