#pragma once
// The screens a run leads to. The run asks for them by what they show; the application,
// which knows every screen, installs what builds them.
#include "engine/scene/Node.h"

#include <functional>

class Player;

class RunScreens {
  public:
    virtual ~RunScreens() = default;
    // The card game after her first death, laid over the run: `onContinue` revives her,
    // `onEnd` ends the run. Its prizes go to `player`.
    virtual engine::RefPtr<engine::Node>
    cardsDialog(Player* player, std::function<void()> onContinue, std::function<void()> onEnd) = 0;
    // The results of the run that just ended, pushed over it (distance in the run's own
    // negative metres).
    virtual void showResults(bool won, float distance, int gems, const Player& player) = 0;
};

// The installed implementation; a program that links the game has it before main().
RunScreens& runScreens();
void installRunScreens(RunScreens* implementation);
