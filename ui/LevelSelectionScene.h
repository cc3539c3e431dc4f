#pragma once
// The level map: 33 buttons over two pages (intro and levels 1-16, levels 17-32) joined by a
// light path. Levels open one after another up to "saved_levels"; the newest one bounces.
// Choosing a level may first offer a rewarded video for a 2x gem multiplier, then starts it.
#include "common/BackKey.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "platform/AdsHandler.h"
#include "platform/AdsListener.h"

#include <chrono>

class GenericAlert;

class LevelSelectionScene : public engine::Layer, public AdsListener, public BackKeyHandler {
  public:
    static constexpr int kBackTag = -99;
    static constexpr int kNextPageTag = -98;
    static constexpr int kOfferZ = 199;

    [[nodiscard]] static engine::RefPtr<engine::Scene> scene();
    [[nodiscard]] static engine::RefPtr<LevelSelectionScene> create();
    ~LevelSelectionScene() override;
    std::string getDescription() const override { return "LevelSelectionScene"; }

    void menuPressed(int tag);
    void refreshScene();
    void gotoLevel(int level);
    void showConfirm(int level);
    void startListener();
    void startGame();
    void startLevel(int level);

    // The likeliest choice has its world's pictures loaded ahead: a level button held down or
    // marked by the focus ring, else the newest level, once the map is in place.
    void update(float dt) override;
    void onEnterTransitionDidFinish() override;

    void onRewardLoaded(bool) override {}
    // As the back button: the first page of levels, or back to the menu from it.
    bool handleBackKey() override { return back_key::pressButton(back_.get()); }
    // The newest open level, when this page shows it.
    engine::MenuItem* mainAction() const override;
    void onRewardResult(bool rewarded) override;

    // Where a level's button sits on a window of this size.
    static engine::Vec2 buttonPosition(int level, const engine::Size& visible);

    engine::Menu* buttonGroup() const { return buttons_.get(); }
    engine::MenuItem* nextPageButton() const { return next_.get(); }
    engine::DrawNode* path() const { return path_.get(); }
    GenericAlert* offer() const { return offer_.get(); }

  private:
    LevelSelectionScene();
    void loadWhileHeld();
    // What the choice (a level, 0 for the story, the back button's tag) will draw comes on
    // the device ahead, in place of what it will not.
    void loadAheadFor(int choice);

    AdsListenerGuard adsGuard_{this};
    engine::RefPtr<engine::MenuItem> back_;
    engine::RefPtr<engine::MenuItem> next_;
    engine::RefPtr<engine::Menu> buttons_;
    engine::RefPtr<engine::DrawNode> path_;
    engine::RefPtr<GenericAlert> offer_;
    int pressedLevel_ = -1; // the button held down or marked at the last step, else -1
    bool pressedYet_ = false;
    int stepsInPlace_ = -1; // steps since the map came into place, -1 before
    std::chrono::steady_clock::time_point lastHeldSlice_;
};
