#pragma once
// The modal yes/no alert: a panel that slides up over a dimmed background with a picture, a
// message and two buttons. The first button switches it to a "Loading..." state while a
// rewarded video is fetched; its owner removes it then (dismiss) or the player taps it away.
#include "common/BackKey.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"

#include <functional>
#include <string>

class GenericAlert : public engine::Layer, public BackKeyHandler {
  public:
    enum Answer { Background = 0, First = 1, Second = 2, Loading = 3 };

    // Labels arrive localized. `onFirst` runs when the first button is pressed, `onGone` when
    // the alert goes away by a tap (background, second button or the loading item).
    static engine::RefPtr<GenericAlert>
    createGenericAlert(const std::string& picture, const std::string& message,
                       const std::string& firstLabel, const std::string& secondLabel,
                       std::function<void()> onFirst, std::function<void()> onGone);
    void closeAlert(int answer);
    void alertOut(int answer);
    // Removes the alert at once, without callbacks.
    void dismiss();
    // Closes the alert as a tap on its background (or on "Loading...", while it shows) does.
    bool handleBackKey() override;

    bool isShown() const { return shown_; }
    bool isLoading() const;
    bool isClosing() const { return closing_; }
    std::string getDescription() const override { return "GenericAlert"; }

  private:
    GenericAlert(const std::string& picture, const std::string& message,
                 const std::string& firstLabel, const std::string& secondLabel);

    std::function<void()> onFirst_;
    std::function<void()> onGone_;
    engine::RefPtr<engine::MenuItem> dim_;
    engine::RefPtr<engine::Layer> panel_;
    engine::RefPtr<engine::MenuItem> firstButton_;
    engine::RefPtr<engine::MenuItem> secondButton_;
    engine::RefPtr<engine::MenuItem> loadingItem_;
    engine::RefPtr<engine::Menu> buttons_; // on the panel
    engine::RefPtr<engine::Menu> ownMenu_; // the dim item and the loading item
    bool shown_ = false;
    bool closing_ = false;
};
