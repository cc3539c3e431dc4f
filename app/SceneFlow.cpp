/*
 * Turns each request to change screens into a push, replace or pop on the director's scene stack.
 * Screens call the Flow object through two interfaces, and it forwards to the SceneFlow functions,
 * which choose the atlases where needed, build the next scene and move to it. A push keeps the
 * screen beneath for a later pop, while a replace swaps the top one alone. The level itself
 * travels in Utils' record, filled by startLevel and read again by later moves.
 */
#include "app/SceneFlow.h"

#include "app/LevelStart.h"
#include "common/LevelTable.h"
#include "common/Navigation.h"
#include "common/SavedKeys.h"
#include "common/ShopItem.h"
#include "common/Utils.h"
#include "engine/director/Director.h"
#include "engine/director/Transition.h"
#include "platform/AdsHandler.h"
#include "progress/Achievements.h"
#include "progress/CardsDialog.h"
#include "progress/GameoverScene.h"
#include "progress/StoreScene.h"
#include "run/MainScene.h"
#include "run/RunScreens.h"
#include "ui/DialogScene.h"
#include "ui/HelpScene.h"
#include "ui/IntroScene.h"
#include "ui/LevelSelectionScene.h"
#include "ui/MenuAtlases.h"
#include "ui/MenuScene.h"
#include "ui/OptionsScene.h"

using namespace engine;

namespace {

// What the screens below the application reach through navigation() and runScreens().
class Flow final : public Navigation, public RunScreens {
  public:
    void gotoLevelSelection() override { SceneFlow::gotoLevelSelection(); }
    void gotoStore() override { SceneFlow::gotoStore(); }
    void gotoTrophy() override { SceneFlow::gotoTrophy(); }
    void gotoOptions() override { SceneFlow::gotoOptions(); }
    void gotoHelp() override { SceneFlow::gotoHelp(); }
    void exitGame() override { SceneFlow::exitGame(); }
    void leaveLevelSelection() override { SceneFlow::leaveLevelSelection(); }
    void gotoIntro() override { SceneFlow::gotoIntro(); }
    void startLevel(int level, int gemMultiplier) override {
        SceneFlow::startLevel(level, gemMultiplier);
    }
    void startRun() override { SceneFlow::startRun(); }
    void introFinished() override { SceneFlow::introFinished(); }
    void levelDialogAfterFinished() override { SceneFlow::levelDialogAfterFinished(); }
    void gotoClosingDialog(int world, int level) override {
        SceneFlow::gotoClosingDialog(world, level);
    }
    void backToMenu() override { SceneFlow::backToMenu(); }
    void restartRun() override { SceneFlow::restartRun(); }
    void back() override { SceneFlow::pop(); }
    void menuOffered() override { MenuAtlases::menusMayFollow(); }
    // Reverses menuOffered: the atlases go back to those for play in the current level's world.
    void menuOfferWithdrawn() override { MenuAtlases::showingPlay(Utils::sharedUtils()->world); }

    RefPtr<Node> cardsDialog(Player* player, std::function<void()> onContinue,
                             std::function<void()> onEnd) override {
        return SceneFlow::cardsDialog(player, std::move(onContinue), std::move(onEnd));
    }
    void showResults(bool won, float distance, int gems, const Player& player) override {
        SceneFlow::showResults(won, distance, gems, player);
    }
};

} // namespace

namespace SceneFlow {

void install() {
    // Static, because the two installers are handed its address and it must outlive this call;
    // calling install again passes the same object.
    static Flow flow;
    installNavigation(&flow);
    installRunScreens(&flow);
}

void logoFinished() {
    RefPtr<Scene> menu = MenuScene::scene();
    Director::getInstance().replaceScene(menu.get());
    AdsHandler::getShared()->cacheInterstitial();
    // The local RefPtr keeps the menu alive for this lookup. The listener is null if no child has
    // the tag or that child is not an AdsListener.
    auto* layer = dynamic_cast<AdsListener*>(menu->getChildByTag(MenuScene::kLayerTag));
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
    MenuAtlases::showingMenus();
    pop();
}
void gotoIntro() {
    MenuAtlases::showingStory();
    pushWithSlide(IntroScene::scene().get());
}
void startLevel(int level, int gemMultiplier) {
    if (level < 1 || level > LevelTable::kLastLevel)
        return;
    // Must run before the dialog is built: it fills the Utils record from which the next line
    // takes the world.
    level_start::prepare(level, gemMultiplier);
    gotoLevelDialog(Utils::sharedUtils()->world, level);
}

void gotoLevelDialog(int world, int level) {
    pushWithSlide(DialogScene::scene(world, level, false).get());
}

void startRun() {
    // Replaces the opening conversation, so the level map stays directly beneath the run.
    replace(MainScene::scene().get());
}

void introFinished() {
    // Only ever raises the value: 0 becomes 1, while a player at 5 who sees the intro again keeps
    // 5.
    if (saved::get(saved::levels) < 1)
        saved::set(saved::levels, 1);
    saved::flush();
    replace(MenuScene::scene().get());
    // The map goes on top of the new menu, so popping it on the way back shows that menu.
    Director::getInstance().pushScene(LevelSelectionScene::scene().get());
    Utils::sharedUtils()->playMenuMusic();
}

void levelDialogAfterFinished() {
    replace(MenuScene::scene().get());
    std::vector<std::string> rewards = newlyActivatedAchievementValues();
    // Empty only when nothing was activated. One achievement without a reward still gives a list
    // of one empty string, so the achievements screen opens.
    if (rewards.empty()) {
        Director::getInstance().pushScene(LevelSelectionScene::scene().get());
        return;
    }
    DialogScene::payAchievementRewards(rewards);
    MenuAtlases::showingMenus();
    // Pushed without a transition, on top of the new menu.
    Director::getInstance().pushScene(Achievements::scene().get());
}

std::vector<std::string> newlyActivatedAchievementValues() {
    std::vector<std::string> values;
    for (const ShopItem& achievement : Utils::sharedUtils()->getActivatedAchivements())
        values.push_back(achievement.get(ShopItem::kValue)); // empty when it has no reward
    return values;
}

RefPtr<Node> cardsDialog(Player* player, std::function<void()> onContinue,
                         std::function<void()> onEnd) {
    return CardsDialog::createCardsDialog(player, std::move(onContinue), std::move(onEnd));
}

void showResults(bool won, float distance, int gems, const Player& player) {
    pushWithSlide(GameoverScene::scene(won, distance, gems, player).get());
}

void gotoClosingDialog(int world, int level) {
    pushWithSlide(DialogScene::scene(world, level, true).get());
}

void backToMenu() {
    MenuAtlases::showingMenus();
    replace(MenuScene::scene().get());
}

// Does not go through level_start::prepare again: the new run relies on the record Utils still
// holds, and no level start event is sent from here.
void restartRun() {
    MenuAtlases::showingPlay(Utils::sharedUtils()->world);
    replace(MainScene::scene().get());
}

// Callers pass a pointer out of a temporary RefPtr that dies at the end of their statement, so the
// scene must be retained before this returns. The same holds for replace.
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
