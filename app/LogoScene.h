#pragma once
// The first screen: two logos on white, then the loading picture, then the main menu.
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

class LogoScene : public engine::Layer {
  public:
    [[nodiscard]] static engine::RefPtr<engine::Scene> scene();
    [[nodiscard]] static engine::RefPtr<LogoScene> create();
    // Leaves for the main menu and asks the ad pacer to cache both kinds of ad.
    void GoToGame();
    void ShowAccept() {}
    std::string getDescription() const override { return "LogoScene"; }
    ~LogoScene() override;

  private:
    LogoScene();
    void buildLoadingPicture(const engine::Size& visible);
};
