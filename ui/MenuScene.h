#pragma once
// The title screen and hub: city, heroines, title, PLAY and SHOP, the bar of four buttons,
// the exit confirmation, the loading transition and the promoted-game icon.
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "platform/AdsListener.h"

class MenuScene : public engine::Layer, public AdsListener {
public:
    static engine::RefPtr<engine::Scene> scene();
    static engine::RefPtr<MenuScene> create();
    ~MenuScene() override;

    void onEnter() override;
    std::string getDescription() const override { return "MenuScene"; }

    void onRewardResult(bool) override {}
    void onRewardLoaded(bool) override {}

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

protected:
    MenuScene();
};
