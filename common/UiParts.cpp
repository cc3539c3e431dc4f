/*
 * Builds the small pieces that screens share: pictures, fitted labels, buttons, frame animations,
 * the passing spaceship and the corner arrow. Pictures are looked up among the loaded sprite
 * frames before a file of that name is tried, so what a screen has loaded decides where they come
 * from. Buttons get their text through one tagged child label, which can be replaced later.
 * Placement follows the window's visible size at the time of the call, and nothing here moves a
 * node again when that size changes.
 */
#include "common/UiParts.h"

#include "common/LocalizedString.h"
#include "common/Utils.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/Animation.h"
#include "engine/director/Director.h"
#include "engine/scene/Layer.h"

#include <algorithm>
#include <cstdio>

using namespace engine;

namespace ui {

// The suffixes don't follow the language codes ("es" goes with Sp), so each name is spelled out. A
// code not listed gets the English title.
const char* titlePictureName(const std::string& languageCode) {
    if (languageCode == "it")
        return "SKV_Titolo_It.png";
    if (languageCode == "es")
        return "SKV_Titolo_Sp.png";
    if (languageCode == "fr")
        return "SKV_Titolo_Fr.png";
    if (languageCode == "pt")
        return "SKV_Titolo_Pt.png";
    return "SKV_Titolo_En.png";
}

// A loaded frame wins over a file of the same name. The result can be null, so callers check it or
// use pictureOrEmpty.
RefPtr<Sprite> picture(const std::string& name) {
    if (SpriteFrameCache::getInstance().getSpriteFrameByName(name))
        return Sprite::createWithSpriteFrameName(name);
    return Sprite::create(name);
}

RefPtr<Sprite> pictureOrEmpty(const std::string& name) {
    if (auto sprite = picture(name))
        return sprite;
    return Sprite::create();
}

// Width and height scale separately, so the node fills the window even at the cost of its
// proportions. A node without size keeps its scale, which avoids dividing by zero, and is only
// moved.
void fillWindow(Node* node) {
    if (!node)
        return;
    Size visible = Director::getInstance().getVisibleSize();
    Size size = node->getContentSize();
    if (size.width > 0 && size.height > 0)
        node->setScale(visible.width / size.width, visible.height / size.height);
    node->setPosition(visible.width / 2, visible.height / 2);
}

RefPtr<Label> localizedLabel(const std::string& text, const char* latinFont, float size,
                             const Size& box) {
    return Utils::sharedUtils()->createWithTTF(text, fontForLanguage(latinFont), size, box,
                                               TextHAlignment::CENTER, TextVAlignment::CENTER);
}

// The margin comes off both sides of each dimension; a button smaller than its margins gives 0,
// never a negative size.
Size buttonTextBox(const Size& button) {
    return Size(std::max(0.f, button.width - 2 * kButtonTextMarginX),
                std::max(0.f, button.height - 2 * kButtonTextMarginY));
}

void setButtonLabel(MenuItem* button, const std::string& text, const Color4B& color) {
    if (!button)
        return;
    // The old label goes first, so a repeated call replaces the text instead of stacking a second
    // label over it.
    if (button->getChildByTag(kButtonLabelTag))
        button->removeChildByTag(kButtonLabelTag);
    Size size = button->getContentSize();
    auto label = localizedLabel(text, kInterfaceFont, 48, buttonTextBox(size));
    label->setShrinkToFit(true);
    label->setTextColor(color);
    label->setPosition(size.width / 2, size.height / 2);
    label->setAnchorPoint(Vec2(0.5f, 0.5f));
    // The tag is how the next call finds this label.
    button->addChild(label.get(), 1, kButtonLabelTag);
}

RefPtr<MenuItemSprite> labelledButton(const std::string& pictureName, const std::string& text,
                                      const Color4B& color, std::function<void()> action) {
    // The same picture serves both states. The action is captured by value, so it lives as long as
    // the button's callback; an empty one makes a press do nothing.
    auto button = MenuItemImage::create(pictureName, pictureName, [action](Node*) {
        if (action)
            action();
    });
    setButtonLabel(button.get(), text, color);
    return button;
}

// `format` must take exactly one int, and frames are numbered from 1. Frames that aren't loaded
// are skipped, which shortens the loop; with none loaded the result is null, so callers check
// before running it. Six frames at 0.1 s each repeat every 0.6 s.
RefPtr<Action> frameLoop(const char* format, int count) {
    std::vector<RefPtr<SpriteFrame>> frames;
    char name[64];
    for (int i = 1; i <= count; ++i) {
        std::snprintf(name, sizeof name, format, i);
        if (auto* frame = SpriteFrameCache::getInstance().getSpriteFrameByName(name))
            frames.emplace_back(frame);
    }
    if (frames.empty())
        return nullptr;
    return RepeatForever::create(Animate::create(Animation::create(std::move(frames), 0.1f).get()));
}

// Two actions work on two nodes: the ship plays its frames while the holder carries it across from
// right to left. Without loaded frames the ship still flies, as a still picture.
void launchSpaceship(Node* parent, int zOrder) {
    if (!parent)
        return;
    auto ship = picture("Astronave_0001.png");
    if (!ship)
        return;
    if (auto loop = frameLoop("Astronave_%04d.png", 6))
        ship->runAction(loop);
    Size visible = Director::getInstance().getVisibleSize();
    Size size = ship->getContentSize();
    auto holder = Layer::create();
    holder->setContentSize(size);
    holder->addChild(ship.get());
    Utils* utils = Utils::sharedUtils();
    // Half a ship is kept free above and below: a ship 200 high in a window 768 high gets a centre
    // between 100 and 668.
    float y = float(utils->randomValueBetween(int32_t(size.height / 2),
                                              int32_t(visible.height - size.height / 2)));
    float seconds = float(utils->randomValueBetween(3, 5));
    // The ship sits on its holder's origin, so half a ship beyond the edge is just out of sight.
    holder->setPosition(visible.width + size.width / 2, y);
    parent->addChild(holder.get(), zOrder);
    // Once past the left edge the holder removes itself and the ship with it, so the caller has
    // nothing to clean up.
    holder->runAction(
        Sequence::create(MoveTo::create(seconds, Vec2(-size.width / 2, y)), RemoveSelf::create()));
}

// The anchor is the node's own lower right corner, so it fits the window's corner at any size.
// `node` must not be null.
void placeInBottomRightCorner(Node* node) {
    node->setAnchorPoint(Vec2(1, 0));
    node->setPosition(Director::getInstance().getVisibleSize().width, 0);
}

RefPtr<Sprite> hintArrow() {
    auto arrow = picture(kForwardArrowPicture);
    if (arrow)
        placeInBottomRightCorner(arrow.get());
    return arrow;
}

// How far `box`, in window coordinates, must move up to clear the arrow. In a window 1366 wide, an
// arrow 150 by 120 starts at x 1216; a box reaching x 1300 with its bottom at 40 overlaps it and
// must rise 120 - 40 = 80. Merely touching edges needs no rise, and neither does an arrow whose
// frame isn't loaded.
float riseClearOfHintArrow(const Rect& box) {
    auto* arrow = SpriteFrameCache::getInstance().getSpriteFrameByName(kForwardArrowPicture);
    if (!arrow)
        return 0;
    Size size = arrow->getOriginalSize();
    Rect corner(Director::getInstance().getVisibleSize().width - size.width, 0, size.width,
                size.height);
    bool covers = box.getMaxX() > corner.getMinX() && box.getMinY() < corner.getMaxY();
    return covers ? corner.getMaxY() - box.getMinY() : 0;
}

} // namespace ui
