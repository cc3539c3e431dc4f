#pragma once
// The moves between screens that the screens themselves ask for. Only the application knows
// every screen, so it installs the one implementation (its scene flow); a screen below it
// asks for "the store" or "back to the menu" here and never builds a screen above its own
// layer. app/SceneFlow.h has the map of where each move goes.
class Navigation {
  public:
    virtual ~Navigation() = default;

    // The main menu's buttons; exit ends the main loop.
    virtual void gotoLevelSelection() = 0;
    virtual void gotoStore() = 0;
    virtual void gotoTrophy() = 0;
    virtual void gotoOptions() = 0;
    virtual void gotoHelp() = 0;
    virtual void exitGame() = 0;

    // The level map: back from page 0, the intro (level 0), a level chosen (with the gem
    // multiplier its video offer earned).
    virtual void leaveLevelSelection() = 0;
    virtual void gotoIntro() = 0;
    virtual void startLevel(int level, int gemMultiplier) = 0;

    // The conversations: before a level its last line starts the run; the intro's end; the
    // conversation after a won level.
    virtual void startRun() = 0;
    virtual void introFinished() = 0;
    virtual void levelDialogAfterFinished() = 0;

    // The results: after a win the closing conversation; after a loss the menu or a new run.
    virtual void gotoClosingDialog(int world, int level) = 0;
    virtual void backToMenu() = 0;
    virtual void restartRun() = 0;

    // Back to the screen beneath.
    virtual void back() = 0;

    // A screen now offers the way back to the menu (the pause dialog, a lost run's results),
    // so the menu's pictures may be wanted soon; then the offer is gone (the run goes on).
    // A flow that keeps every picture at hand has nothing to do.
    virtual void menuOffered() {}
    virtual void menuOfferWithdrawn() {}
};

// The installed implementation; a program that links the game has it before main().
Navigation& navigation();
void installNavigation(Navigation* implementation);
