#pragma once
// The main menu's button for another game of the same publisher: when to ask the feed again,
// showing the saved icon, and the button's action.
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"

#include <cstdint>
#include <functional>

class PromotedGame {
  public:
    // A saved update older than this (in seconds) makes the menu ask the feed again.
    static constexpr uint64_t kRefreshSeconds = 432001;

    // True when the feed must be asked: no usable icon recorded, or the last update lies
    // kRefreshSeconds or more back (an update time in the future counts as old).
    static bool needsRefresh();

    // The button is a square of this side (points) whatever size of picture the feed sends: the
    // icon is scaled to fit inside it, centred, and the square is what takes taps.
    static constexpr float kButtonSide = 120;

    // The menu's addKIVIcon: asks the feed when needsRefresh(), else shows "icon.png" from the
    // writable directory on `button` (created in `menu`, anchored by its top-right corner at
    // (w - 15, h - 15), calling `onTap`). A picture that does not load clears the recorded icon
    // so the next call asks the feed. Returns the button, or nullptr while none is shown.
    static engine::MenuItemSprite* addKIVIcon(engine::Menu* menu,
                                              engine::RefPtr<engine::MenuItemSprite>& button,
                                              std::function<void()> onTap);

    // The button's action: analytics event "KivIcon2" with the page as "name", then the page
    // opened through the host. Nothing happens without a saved page, or for an address that
    // is not http or https.
    static void gotoNewGame();

    // Full path of the icon file in the writable directory.
    static std::string iconPath();
};
