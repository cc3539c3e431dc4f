#pragma once
// The title screen and hub: city, heroines, title, PLAY and SHOP, the bar of four buttons,
// the exit confirmation, the loading transition and the promoted-game icon. Every entrance
// (first show and each return from a pushed screen) replays the entrance animation.
#include "common/BackKey.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "platform/AdsHandler.h"
#include "platform/AdsListener.h"

class MenuScene : public engine::Layer, public AdsListener, public BackKeyHandler {
  public:
    // The tag of the menu layer in the scene that scene() builds.
    static constexpr int kLayerTag = 999;
    [[nodiscard]] static engine::RefPtr<engine::Scene> scene();
    [[nodiscard]] static engine::RefPtr<MenuScene> create();
    ~MenuScene() override;

    void onEnter() override;
    std::string getDescription() const override { return "MenuScene"; }

    void onRewardResult(bool) override {}
    void onRewardLoaded(bool) override {}
    // Closes the exit confirmation, or opens it as the exit button does.
    bool handleBackKey() override;
    // PLAY; No while the exit confirmation asks.
    engine::MenuItem* mainAction() const override;

    void gotoGame();
    void gotoGameNow();
    void gotoStore();
    void gotoTrophy();
    void gotoOptions();
    void gotoHelp();
    void showConfirm();
    void exitGame();
    void closeConfirm();
    void addKIVIcon();
    void gotoNewGame();
    void playAnim();
    void startBackAnim();
    void showLoading();

    bool isConfirmShown() const;
    engine::Menu* playShopMenu() const { return playMenu_.get(); }
    engine::Menu* barMenu() const { return barMenu_.get(); }

  protected:
    MenuScene();

  private:
    void refreshTitleAndWords();
    void playEntrance();
    void animEvent();
    void resetLoadingLogo();
    // Puts `node` at `start` and, after `wait`, moves it to `end` in `seconds`.
    void slideIn(engine::Node* node, const engine::Vec2& start, const engine::Vec2& end, float wait,
                 float seconds);

    AdsListenerGuard adsGuard_{this};
    engine::RefPtr<engine::Sprite> amrel_, tisko_, vondra_, grelk_;
    engine::RefPtr<engine::Sprite> logo_, title_, stripes_, city_;
    engine::RefPtr<engine::Layer> bar_;
    engine::RefPtr<engine::Sprite> barPicture_;
    engine::RefPtr<engine::LayerColor> black_;
    engine::RefPtr<engine::MenuItem> play_, shop_;
    engine::RefPtr<engine::Menu> playMenu_, barMenu_;
    engine::RefPtr<engine::Node> confirm_;
    engine::RefPtr<engine::Menu> confirmMenu_;
    engine::RefPtr<engine::MenuItem> confirmNo_;
    engine::RefPtr<engine::LayerColor> loading_;
    engine::RefPtr<engine::Sprite> loadingLogo_;
    engine::RefPtr<engine::MenuItemSprite> kivButton_;
    engine::RefPtr<engine::MenuItem> exitButton_;
};
