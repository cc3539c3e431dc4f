/*
 * Checks which screen each move into or out of the store and the achievements leads to. A test
 * puts the menu at the bottom of the stack, calls a SceneFlow function directly and reads the
 * names of the stacked scenes. The closing conversation has two ends, chosen by whether an
 * achievement has just been earned.
 */
#include "StoreTestSupport.h"

#include "app/SceneFlow.h"
#include "progress/Achievements.h"
#include "ui/MenuScene.h"

using namespace engine;

namespace {

class StoreMovesTest : public BoxScreenTest {
  protected:
    void onMenu() {
        director().runWithScene(MenuScene::scene().get());
        frames(1);
    }
};

TEST_F(StoreMovesTest, TheMenuPushesBothScreensWithASlideAndTheirBackPopsToIt) {
    struct Case {
        void (*move)();
        const char* screen;
    };
    for (const Case& c :
         {Case{SceneFlow::gotoStore, "StoreScene"}, Case{SceneFlow::gotoTrophy, "Achievements"}}) {
        SCOPED_TRACE(c.screen);
        resetDirector();
        onMenu();
        c.move();
        frames(1);
        EXPECT_EQ(director().getRunningScene()->getDescription(), "TransitionSlideInR");
        // Outlasts the slide, after which the stack names the screen itself.
        seconds(0.6);
        EXPECT_EQ(scenes(), (std::vector<std::string>{"MenuScene", c.screen}));
        tap(40, height() - 40);
        frames(1);
        EXPECT_EQ(scenes(), std::vector<std::string>{"MenuScene"});
    }
}

// 3000 meters earn the first reward of 200. It is paid before the screen is built, so the wallet
// label already reads 700.
TEST_F(StoreMovesTest, TheClosingConversationShowsTheAchievementsItHasJustPaid) {
    setSaved("saved_meters", 3000);
    onMenu();
    SceneFlow::levelDialogAfterFinished();
    frames(1);
    EXPECT_EQ(scenes(), (std::vector<std::string>{"MenuScene", "Achievements"}));
    auto* screen = top<Achievements>();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(savedInt("saved_coins"), 700); // 500 and the first meters reward
    EXPECT_EQ(screen->getWalletLabel()->getString(), "700");
    EXPECT_EQ(screen->getBox(0)->getDescLabel()->getString(), "Flown");
}

TEST_F(StoreMovesTest, WithNothingNewTheClosingConversationOpensTheLevelMap) {
    onMenu();
    SceneFlow::levelDialogAfterFinished();
    frames(1);
    EXPECT_EQ(scenes(), (std::vector<std::string>{"MenuScene", "LevelSelectionScene"}));
}

} // namespace
