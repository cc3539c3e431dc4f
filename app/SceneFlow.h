#pragma once
// Every move between screens, in one place. Screens call these instead of switching scenes
// themselves, so this file is the map of the game.
//
//  From                 Trigger                          To                        Move      Transition
//  start-up             launch finished                  LogoScene                 first     none
//  LogoScene            3.4 s after it is built          MenuScene                 replace   none
//  MenuScene            play / store / trophies /        LevelSelectionScene /     push      slide 0.5 s
//                       options / help                   StoreScene / Achievements /
//                                                        OptionsScene / HelpScene
//  MenuScene            exit                             process ends              end       none
//  Store/Achievements/  back                             scene beneath             pop       none
//  Options, Help        (Help also after its last page)
//  LevelSelection       back while on page 0             scene beneath             pop       none
//  LevelSelection       level 0                          IntroScene                push      slide
//  LevelSelection       level >= 1 (after video offer)   DialogScene(w, l, false)  push      slide
//  IntroScene           last page                        MenuScene + LevelSelection replace+push none
//  DialogScene before   last line                        MainScene                 replace   none
//  MainScene            run ends                         GameoverScene             push      slide
//  MainScene            pause dialog exit                MenuScene                 replace   none
//  GameoverScene        continue                         DialogScene(w, l, true)   push      slide
//  GameoverScene        menu                             MenuScene                 replace   none
//  GameoverScene        retry                            MainScene                 replace   none
//  DialogScene after    last line                        MenuScene + LevelSelection replace+push none
//                                                        (or + Achievements when one was newly activated)
#include "engine/scene/Scene.h"

namespace SceneFlow {

inline constexpr float kSlideSeconds = 0.5f;
inline constexpr int kMenuLayerTag = 999;

// LogoScene -> MenuScene, then both kinds of ad are cached with the menu as video listener.
void logoFinished();

// Helpers for the moves: slide pushes and plain replaces/pops.
void pushWithSlide(engine::Scene* scene);
void replace(engine::Scene* scene);
void pop();

} // namespace SceneFlow
