#include "ui/PromotedGame.h"

#include "app/LaunchOptions.h"
#include "app/SavedKeys.h"
#include "app/Utils.h"
#include "engine/director/Director.h"
#include "engine/io/FileUtils.h"
#include "engine/scene/Sprite.h"
#include "platform/WrapperX.h"

#include <cctype>
#include <cstring>

using namespace engine;

namespace {

constexpr float kCornerMargin = 15;

bool isWebAddress(const std::string& address) {
    auto startsWith = [&](const char* prefix) {
        size_t n = std::strlen(prefix);
        if (address.size() <= n) return false;
        for (size_t i = 0; i < n; ++i)
            if (std::tolower(static_cast<unsigned char>(address[i])) != prefix[i]) return false;
        return true;
    };
    return startsWith("https://") || startsWith("http://");
}

} // namespace

std::string PromotedGame::iconPath() { return FileUtils::getInstance().getWritablePath() + "icon.png"; }

bool PromotedGame::needsRefresh() {
    if (saved::get(saved::kivIconUrl).empty()) return true;
    uint64_t lastUpdate = uint64_t(int64_t(saved::get(saved::kivLastUpdate)));
    return Utils::sharedUtils()->lowresTime() - lastUpdate >= kRefreshSeconds;
}

MenuItemSprite* PromotedGame::addKIVIcon(Menu* menu, RefPtr<MenuItemSprite>& button, std::function<void()> onTap) {
    if (needsRefresh()) {
        if (!launchOptions().feedUrl.empty()) Utils::sharedUtils()->handleJson(launchOptions().feedUrl);
        return nullptr;
    }
    std::string path = iconPath();
    RefPtr<Sprite> normal = Sprite::create(path);
    RefPtr<Sprite> pressed = Sprite::create(path);
    if (!normal || !pressed) {
        saved::set(saved::kivIconUrl, "");
        saved::flush();
        return button.get();
    }
    if (button) {
        button->setNormalImage(normal.get());
        button->setSelectedImage(pressed.get());
        return button.get();
    }
    if (!menu) return nullptr;
    button = MenuItemSprite::create(normal.get(), pressed.get(), [onTap = std::move(onTap)](Node*) {
        if (onTap) onTap();
    });
    Size visible = Director::getInstance().getVisibleSize();
    button->setAnchorPoint(Vec2(1, 1));
    // The menu may sit anywhere; the corner is a window position.
    button->setPosition(menu->convertToNodeSpace(Vec2(visible.width - kCornerMargin, visible.height - kCornerMargin)));
    menu->addChild(button.get());
    return button.get();
}

void PromotedGame::gotoNewGame() {
    std::string url = saved::get(saved::kivUrl);
    if (url.empty()) return;
    if (!isWebAddress(url)) {
        Utils::DebugFile("Promoted game not opened: '%s' is not an http or https address", url.c_str());
        return;
    }
    Utils::sharedUtils()->sendFlurry("KivIcon2", {{"name", url}});
    WrapperX::sharedWrapperX()->openUrl(url);
}
