#pragma once
// Asks the player to accept the terms of use and the privacy policy before playing. The two
// link buttons open the pages and leave the alert up; only Accept closes it, and the dimmed
// background ignores taps.
#include "common/BackKey.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"

class AcceptAlert : public engine::Layer, public BackKeyHandler {
  public:
    [[nodiscard]] static engine::RefPtr<AcceptAlert> createAcceptAlert();

    void closeAlert(int answer);
    void acceptAlert(int answer);
    void gotoTerms();
    void gotoPrivacy();
    void alertOut(int answer);
    // Only Accept closes this alert: the key is taken and nothing happens, as for a tap on its
    // background.
    bool handleBackKey() override { return true; }
    engine::MenuItem* mainAction() const override { return accept_.get(); }

    bool isShown() const { return shown_; }
    bool isClosing() const { return closing_; }
    std::string getDescription() const override { return "AcceptAlert"; }

  private:
    AcceptAlert();
    // closeAlert's work; false when the tap was not taken.
    bool close(int answer);

    engine::RefPtr<engine::MenuItem> dim_;
    engine::RefPtr<engine::Layer> panel_;
    engine::RefPtr<engine::Menu> buttons_;
    engine::RefPtr<engine::MenuItem> accept_;
    engine::RefPtr<engine::Menu> ownMenu_;
    bool shown_ = false;
    bool closing_ = false;
};
