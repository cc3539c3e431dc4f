#pragma once
// Every move between screens, in one place. Screens call these instead of switching scenes
// themselves, so this file is the map of the game.
//
//  From                 Trigger                          To                        Move Transition
//  start-up             launch finished                  LogoScene                 first     none
//  LogoScene            3.4 s after it is built          MenuScene                 replace   none
//  MenuScene            play / store / trophies /        LevelSelectionScene /     push      slide
//  0.5 s
//                       options / help                   StoreScene / Achievements /
//                                                        OptionsScene / HelpScene
//  MenuScene            exit                             process ends              end       none
//  Store/Achievements/  back                             scene beneath             pop       none
//  Options, Help        (Help also after its last page)
//  LevelSelection       back while on page 0             scene beneath             pop       none
//  LevelSelection       level 0                          IntroScene                push      slide
//  LevelSelection       level >= 1 (after video offer)   DialogScene(w, l, false)  push      slide
//  IntroScene           last page                        MenuScene + LevelSelection replace+push
//  none DialogScene before   last line                        MainScene                 replace
//  none MainScene            run ends                         GameoverScene             push slide
//  MainScene            pause dialog exit                MenuScene                 replace   none
//  GameoverScene        continue (won)                   DialogScene(w, l, true)   push      slide
//  GameoverScene        menu (lost; then an interstitial) MenuScene                replace   none
//  GameoverScene        retry (lost; an interstitial     MainScene                 replace   none
//                       first when one is ready)
//  DialogScene after    last line                        MenuScene + LevelSelection replace+push
//  none
//                                                        (or + Achievements when one was newly
//                                                        activated)
// The screens below the application reach these moves through Navigation (common/) and
// RunScreens (run/), whose implementations this file installs.
#include "engine/scene/Scene.h"

#include <functional>
#include <string>
#include <vector>

class Player;

namespace SceneFlow {

inline constexpr float kSlideSeconds = 0.5f;

// Makes this flow the one behind navigation() and runScreens().
void install();

// LogoScene -> MenuScene, then both kinds of ad are cached with the menu as video listener.
void logoFinished();

// MenuScene: play (after the loading animation) pushes the level map; the other buttons push
// their screens; exit ends the main loop, and the process with status 0.
void gotoLevelSelection();
void gotoStore();
void gotoTrophy();
void gotoOptions();
void gotoHelp();
void exitGame();

// LevelSelectionScene: back from page 0, the intro (level 0), a level's opening conversation
// (after the level start every way into a level shares).
void leaveLevelSelection();
void gotoIntro();
void startLevel(int level, int gemMultiplier);
void gotoLevelDialog(int world, int level);

// DialogScene before a level: its last line starts the run.
void startRun();
// IntroScene's end: "saved_levels" raised to 1, a new menu with the level map on top.
void introFinished();
// DialogScene after a won level: a new menu, then the level map on top, or the achievements
// screen when the run activated achievements (their rewards are paid first).
void levelDialogAfterFinished();
// The "shop_item_value" entries of the achievements the last run activated.
std::vector<std::string> newlyActivatedAchievementValues();

// MainScene: the card game after the first death; the run's end pushes its results screen.
[[nodiscard]] engine::RefPtr<engine::Node>
cardsDialog(Player* player, std::function<void()> onContinue, std::function<void()> onEnd);
void showResults(bool won, float distance, int gems, const Player& player);
// GameoverScene: after a win, the conversation that closes the level; after a loss, a new
// menu (the run stays beneath) or a new run of the same level.
void gotoClosingDialog(int world, int level);
void backToMenu();
void restartRun();

// Helpers for the moves: slide pushes and plain replaces/pops.
void pushWithSlide(engine::Scene* scene);
void replace(engine::Scene* scene);
void pop();

} // namespace SceneFlow
