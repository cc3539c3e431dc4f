#pragma once
// The dialog over a paused run: continue, or leave for the menu.
#include "common/BackKey.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"

#include <functional>

class PauseDialog : public engine::Layer, public BackKeyHandler {
  public:
    using Action = std::function<void()>;
    // nullptr when the layer cannot be built.
    [[nodiscard]] static engine::RefPtr<PauseDialog> createPauseDialog(Action continueAction,
                                                                       Action exitAction);
    ~PauseDialog() override;

    std::string getDescription() const override { return "PauseDialog"; }
    // Continues the run, as the continue button does.
    bool handleBackKey() override { return back_key::pressButton(continueButton.get()); }
    engine::MenuItem* mainAction() const override { return continueButton.get(); }

    bool open = false;
    engine::RefPtr<engine::LayerColor> dimmer;
    engine::RefPtr<engine::Menu> menu;
    engine::RefPtr<engine::MenuItem> continueButton;

  private:
    PauseDialog() = default;
    bool init(Action continueAction, Action exitAction);
};
