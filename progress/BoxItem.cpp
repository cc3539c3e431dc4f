/*
 * Draws one achievement or shop record as a tappable box with icon, title, description, value and,
 * for bonuses, a badge. The box works on its own copy of the record, item_. createBoxItem
 * constructs and then builds the parts; afterwards activate and updateItem change the look from
 * the record's active state. Both swap pictures through showBackground and showIcon, while the
 * title, description and value labels keep their text unless the owner sets it.
 */
#include "progress/BoxItem.h"

#include "common/LocalizedString.h"
#include "common/UiParts.h"
#include "common/Utils.h"
#include "run/RibbonWords.h"

using namespace engine;

namespace {

constexpr const char* kGreyBackground = "Menu_BoxGrigio.png";
constexpr const char* kBrightBackground = "Menu_BoxVuoto.png";
constexpr const char* kHeart = "Gui_Cuore.png";

// Drawing order follows the layout: a picture swapped later keeps its place in the stack.
enum ZOrder { kBackgroundZ, kIconZ, kTitleZ, kDescZ, kHeartZ, kValueZ, kBadgeZ };

// Anything that is neither a bonus nor an achievement, an empty type included, becomes kKindOther
// and gets no badge.
int kindOf(const ShopItem& record) {
    const std::string& type = record.get(ShopItem::kType);
    if (type == ShopItem::kTypeBonus)
        return BoxItem::kKindBonus;
    if (type == ShopItem::kTypeAchievement)
        return BoxItem::kKindAchievement;
    return BoxItem::kKindOther;
}

} // namespace

RefPtr<BoxItem> BoxItem::createBoxItem(int index, const ShopItem& record) {
    RefPtr<BoxItem> box(new BoxItem(index, record));
    box->build();
    return box;
}

BoxItem::BoxItem(int index, const ShopItem& record)
    : index_(index), kind_(kindOf(record)), item_(record) {
    setContentSize(Size(kWidth, kHeight));
}

RefPtr<Label> BoxItem::label(const std::string& text, float size, const Size& box,
                             TextHAlignment hAlign, bool outlined) {
    auto result = Utils::sharedUtils()->createWithTTF(text, fontForLanguage(ui::kInterfaceFont),
                                                      size, box, hAlign, TextVAlignment::CENTER);
    // Outlined text is white with a black edge of 2, the rest plain black.
    result->setTextColor(outlined ? Color4B::WHITE : Color4B::BLACK);
    if (outlined)
        result->enableOutline(Color4B::BLACK, 2);
    return result;
}

void BoxItem::build() {
    button_ = MenuItemSprite::create(nullptr, nullptr, nullptr);
    button_->setAnchorPoint(Vec2(0, 0));
    button_->setPosition(0, 0);
    // An active state below 1 is grey, 1 and above bright; activate draws the same line.
    showBackground(item_.getInt(ShopItem::kActive) < 1 ? kGreyBackground : kBrightBackground);
    menu_ = Menu::create(button_.get());
    menu_->setPosition(0, 0);
    addChild(menu_.get(), kBackgroundZ);

    showIcon(item_.get(ShopItem::kIcon));

    title_ = label(item_.get(ShopItem::kTitle), 28, Size(290, 60), TextHAlignment::CENTER, true);
    title_->setAnchorPoint(Vec2(0.5f, 0.5f));
    title_->setPosition(218, 133);
    addChild(title_.get(), kTitleZ);

    desc_ = label(item_.get(ShopItem::kDesc), 24, Size(290, 30), TextHAlignment::CENTER, false);
    desc_->setAnchorPoint(Vec2(0.5f, 0.5f));
    desc_->setPosition(193, 88);
    addChild(desc_.get(), kDescZ);

    heart_ = ui::picture(kHeart);
    // The heart is optional: without its picture the value label still stands at its own place.
    if (heart_) {
        heart_->setScale(0.5f);
        heart_->setPosition(80, 43);
        addChild(heart_.get(), kHeartZ);
    }

    value_ = label(item_.get(ShopItem::kValue), 28, Size(200, 32), TextHAlignment::LEFT, true);
    value_->setAnchorPoint(Vec2(0, 0.5f));
    value_->setPosition(126, 43);
    addChild(value_.get(), kValueZ);

    if (kind_ == kKindBonus) {
        // Right-aligned in a field 100 wide that starts at x 305, so the text ends at about x 405
        // however long the number is. Other kinds leave badge_ null, which updateItem checks for.
        badge_ = label(item_.get(ShopItem::kBadge), 28, Size(100, 43), TextHAlignment::RIGHT, true);
        badge_->setAnchorPoint(Vec2(0, 1));
        badge_->setPosition(305, 271);
        addChild(badge_.get(), kBadgeZ);
    }

    int state = item_.getInt(ShopItem::kActive);
    if (state > 0)
        activate(state);
    updateItem();
}

void BoxItem::showBackground(const std::string& name) {
    backgroundName_ = name;
    // Pressed looks the same: the box itself gives no press feedback.
    button_->setNormalImage(ui::picture(name).get());
    button_->setSelectedImage(ui::picture(name).get());
    // Without the picture the box still has its size, so it stays tappable where it stands.
    if (!button_->getNormalImage())
        button_->setContentSize(Size(kWidth, kHeight));
}

void BoxItem::showIcon(const std::string& name) {
    iconName_ = name;
    // The old icon is taken off first, so swapping never stacks two. An empty name or a missing
    // picture then leaves the box without an icon and icon_ null.
    if (icon_)
        icon_->removeFromParent();
    icon_ = name.empty() ? nullptr : ui::picture(name);
    if (!icon_)
        return;
    float height = icon_->getContentSize().height;
    // Scales the icon to kIconHeight, keeping its proportions: a picture twice that height gets
    // 0.5. The check avoids dividing by zero for a picture with no height.
    if (height > 0)
        icon_->setScale(kIconHeight / height);
    icon_->setPosition(243, 213);
    ribbon::addWord(icon_.get(), name);
    addChild(icon_.get(), kIconZ);
}

void BoxItem::activate(int n) {
    // The state is written to the box's own record, so a later updateItem keeps this look; nothing
    // is saved here. With n at 0 the box turns grey with kIcon, with 1 or more bright with
    // kIconActive.
    item_.set(ShopItem::kActive, n);
    showBackground(n < 1 ? kGreyBackground : kBrightBackground);
    showIcon(item_.get(n < 1 ? ShopItem::kIcon : ShopItem::kIconActive));
}

void BoxItem::updateItem() {
    // Call this after changing the record through the box: it renews the badge, background and
    // icon. The badge shows only from state 1 on, so a bonus with state 0 keeps its text up to
    // date but hidden.
    int state = item_.getInt(ShopItem::kActive);
    if (kind_ == kKindBonus && badge_) {
        badge_->setString(item_.get(ShopItem::kBadge));
        badge_->setVisible(state > 0);
    }
    activate(state);
}
