#pragma once
// The options screen: sound and in-run tutorial switches, the language cycle, the policy,
// terms and more-games pages, invitations and the credits line. Settings live in the saved
// state and take effect at once; the screen keeps nothing but its controls. A second page,
// behind the forward arrow, holds the accessibility switches.
#include "common/BackKey.h"
#include "common/SavedKeys.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

#include <vector>

class OptionsScene : public engine::Layer, public BackKeyHandler {
  public:
    [[nodiscard]] static engine::RefPtr<engine::Scene> scene();
    [[nodiscard]] static engine::RefPtr<OptionsScene> create();

    std::string getDescription() const override { return "OptionsScene"; }

    void backToMenu();
    bool handleBackKey() override { return back_key::pressButton(back_.get()); }
    void handleSound();
    void handleTut();
    void changeLang();
    void gotoPolicy();
    void gotoTerms();
    void gotoInvite();
    void gotoMoreGames();
    // Builds every control in the language in force and plays the entrance.
    void refreshPage();
    // Turns to the accessibility page, or back to the first one.
    void showAccessPage(bool show);

    // The next language after `current` in the options' cycle; anything outside it gives English.
    static int nextLanguage(int current);

  protected:
    OptionsScene();

  private:
    [[nodiscard]] engine::RefPtr<engine::MenuItemSprite> button(const char* picture,
                                                                const char* key,
                                                                const char* english,
                                                                void (OptionsScene::*action)());
    [[nodiscard]] engine::RefPtr<engine::MenuItemSprite>
    button(const char* picture, const char* key, const char* english,
           engine::MenuItem::Callback callback);
    void showPair(engine::MenuItem* on, engine::MenuItem* off, bool isOn);
    // Puts `item` one window width to the side of (x, y) and moves it there after `wait`.
    void enter(engine::MenuItem* item, float x, float y, float fromSide, float wait);
    void removeControls();
    void addTitle(const char* key, const char* english);
    // Adds the page's menu, hidden for the first moments.
    void showMenuLater();
    void buildAccessPage();
    void flipAccess(size_t which);

    struct AccessSwitch {
        const saved::BoolKey* key;
        const char *onKey, *onEnglish, *offKey, *offEnglish;
    };
    static constexpr size_t kAccessSwitchCount = 4;
    static const AccessSwitch kAccessSwitches[kAccessSwitchCount];
    bool accessPage_ = false;
    engine::RefPtr<engine::MenuItemSprite> access_;
    engine::RefPtr<engine::MenuItemSprite> accessOn_[kAccessSwitchCount],
        accessOff_[kAccessSwitchCount];

    bool closed_ = false;
    std::vector<engine::RefPtr<engine::Node>> retired_;
    engine::RefPtr<engine::Sprite> background_;
    engine::RefPtr<engine::Menu> menu_;
    engine::RefPtr<engine::MenuItemSprite> back_;
    engine::RefPtr<engine::Label> title_, credits_;
    engine::RefPtr<engine::MenuItemSprite> audioOn_, audioOff_, tutorialOn_, tutorialOff_;
    engine::RefPtr<engine::MenuItemSprite> language_, policy_, terms_, invite_, moreGames_;
};
