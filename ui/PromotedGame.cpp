/*
 * Shows a saved icon as a menu button and opens the saved page when it is tapped. addKIVIcon()
 * either asks the feed and shows nothing new on that call, or builds the icon from the file on
 * disk, so a fresh icon needs a later call. The saved icon address, page address and update time
 * are the state that links these steps.
 */
#include "ui/PromotedGame.h"

#include "common/LaunchOptions.h"
#include "common/SavedKeys.h"
#include "common/Utils.h"
#include "engine/director/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/system/FileUtils.h"
#include "platform/WrapperX.h"

#include <algorithm>
#include <cctype>
#include <cstring>

using namespace engine;

namespace {

constexpr float kCornerMargin = 15;

bool isWebAddress(const std::string& address) {
    auto startsWith = [&](const char* prefix) {
        size_t n = std::strlen(prefix);
        if (address.size() <= n)
            return false;
        for (size_t i = 0; i < n; ++i)
            if (std::tolower(static_cast<unsigned char>(address[i])) != prefix[i])
                return false;
        return true;
    };
    return startsWith("https://") || startsWith("http://");
}

// The icon file's picture fitted into a button-sized square; nullptr when it does not load.
RefPtr<Node> boxedIcon(const std::string& path) {
    RefPtr<Sprite> picture = Sprite::create(path);
    if (!picture)
        return nullptr;
    const float side = PromotedGame::kButtonSide;
    auto box = Node::create();
    box->setContentSize(Size(side, side));
    Size size = picture->getContentSize();
    // The smaller ratio keeps the whole picture inside: 240 x 120 gives min(0.5, 1) and becomes
    // 120 x 60. An empty picture is left unscaled to avoid dividing by zero.
    if (size.width > 0 && size.height > 0)
        picture->setScale(std::min(side / size.width, side / size.height));
    picture->setAnchorPoint(Vec2(0.5f, 0.5f));
    picture->setPosition(side / 2, side / 2);
    box->addChild(picture.get());
    return box;
}

} // namespace

std::string PromotedGame::iconPath() {
    return FileUtils::getInstance().getWritablePath() + "icon.png";
}

bool PromotedGame::needsRefresh() {
    if (saved::get(saved::kivIconUrl).empty())
        return true;
    uint64_t lastUpdate = uint64_t(int64_t(saved::get(saved::kivLastUpdate)));
    // The subtraction is unsigned, so an update time 10 seconds ahead wraps to a huge age and
    // counts as old.
    return Utils::sharedUtils()->lowresTime() - lastUpdate >= kRefreshSeconds;
}

MenuItemSprite* PromotedGame::addKIVIcon(Menu* menu, RefPtr<MenuItemSprite>& button,
                                         std::function<void()> onTap) {
    if (needsRefresh()) {
        if (!launchOptions().feedUrl.empty())
            Utils::sharedUtils()->handleJson(launchOptions().feedUrl);
        return nullptr;
    }
    std::string path = iconPath();
    // Loaded twice because the normal and pressed images are separate nodes, and a node can have
    // only one parent.
    RefPtr<Node> normal = boxedIcon(path);
    RefPtr<Node> pressed = boxedIcon(path);
    if (!normal || !pressed) {
        saved::set(saved::kivIconUrl, "");
        saved::flush();
        return button.get();
    }
    // An existing button only gets new pictures; it keeps its place and its first callback, and
    // this call's onTap is dropped.
    if (button) {
        button->setNormalImage(normal.get());
        button->setSelectedImage(pressed.get());
        return button.get();
    }
    if (!menu)
        return nullptr;
    button = MenuItemSprite::create(normal.get(), pressed.get(), [onTap = std::move(onTap)](Node*) {
        if (onTap)
            onTap();
    });
    Size visible = Director::getInstance().getVisibleSize();
    button->setAnchorPoint(Vec2(1, 1));
    // The menu may sit anywhere; the corner is a window position.
    button->setPosition(menu->convertToNodeSpace(
        Vec2(visible.width - kCornerMargin, visible.height - kCornerMargin)));
    menu->addChild(button.get());
    return button.get();
}

void PromotedGame::gotoNewGame() {
    std::string url = saved::get(saved::kivUrl);
    if (url.empty())
        return;
    if (!isWebAddress(url)) {
        Utils::DebugFile("Promoted game not opened: '%s' is not an http or https address",
                         url.c_str());
        return;
    }
    // Reported before the page opens, since opening it can send the game to the background.
    WrapperX::sharedWrapperX()->sendFlurry("KivIcon2", {{"name", url}});
    WrapperX::sharedWrapperX()->openUrl(url);
}
