#pragma once
// The screen at the end of a run. Won: it celebrates, banks the run into the lifetime
// counters and the gem wallet, counts distance and gems up and cycles the mission line; its
// button continues to the closing conversation. Lost: it banks nothing and offers the menu or
// another try, which may first show an interstitial behind a dimmed "Continue" cover.
#include "common/MenuFocus.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"

#include <string>

class Player;

class GameoverScene : public engine::Layer, public FocusScope {
  public:
    // What the screen reads of the finished run's heroine; copied, since the screen may
    // outlive nothing of the run but needs only these.
    struct RunTotals {
        int gems = 0;
        int enemiesPassed = 0;
        int bonusesCollected = 0;
    };
    static RunTotals totalsOf(const Player& player);

    [[nodiscard]] static engine::RefPtr<engine::Scene> scene(bool won, float distance, int gems,
                                                             const Player& player);
    [[nodiscard]] static engine::RefPtr<engine::Scene> scene(bool won, float distance, int gems,
                                                             const RunTotals& player);
    std::string getDescription() const override { return "GameoverScene"; }

    void loadScene(bool won, float distance, int gems, const RunTotals& player);
    void gotoSelection();
    void gotoMenu();
    void restartGame();
    void restartContinue();
    void showNextBonus();
    void update(float dt) override;
    // Continue over the cover; else on to the story when won, another try when lost.
    engine::MenuItem* mainAction() const override;

    // Adds a won run to the saved totals, in the order the saved state expects; flushes.
    static void bankRun(const RunTotals& player, int level, int levelLength);

    bool won() const { return won_; }
    float distance() const { return distance_; }
    int missionPage() const { return missionPage_; }
    float shownDistance() const { return shownDistance_; }
    float shownGems() const { return shownGems_; }
    engine::Label* missionLabel() const { return missionLabel_.get(); }
    engine::Label* distanceLabel() const { return distanceLabel_.get(); }
    engine::Label* gemsLabel() const { return gemsLabel_.get(); }
    engine::Menu* mainMenu() const { return mainMenu_.get(); }
    engine::Node* overlay() const { return overlay_.get(); }
    engine::Menu* overlayMenu() const { return overlayMenu_.get(); }

  private:
    GameoverScene() = default;
    void buildLost();
    void buildWon();
    // Says the run was played at the slower game speed.
    void addSlowedLine();
    void buildOverlay();

    bool won_ = false;
    float distance_ = 0;
    int gemsArgument_ = 0;
    RunTotals player_;
    int missionPage_ = 0;
    double lastSlideTime_ = 0;
    float shownDistance_ = 0;
    float shownGems_ = 0;
    engine::RefPtr<engine::Label> missionLabel_;
    engine::RefPtr<engine::Label> distanceLabel_;
    engine::RefPtr<engine::Label> gemsLabel_;
    engine::RefPtr<engine::Menu> mainMenu_;
    engine::RefPtr<engine::MenuItem> mainButton_, overlayButton_;
    engine::RefPtr<engine::LayerColor> overlay_;
    engine::RefPtr<engine::Menu> overlayMenu_;
};
