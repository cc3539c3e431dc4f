/*
 * Shows the wallet and the gadget boxes and runs the purchase dialog. The constructor reads the
 * wallet and wires each box's button to itemPressed, which raises a veil with either a refusal or
 * a Yes/No question. Yes leads to buyElement, which saves the purchase and ends in dialogBack, as
 * No and OK do directly. veil_ doubles as the dialog's state: it is set exactly while a dialog is
 * open, and taps, the back key and the main action all consult it. The static layout helpers hold
 * no state, so another five-box screen can use them.
 */
#include "progress/StoreScene.h"

#include "common/LocalizedString.h"
#include "common/Navigation.h"
#include "common/SavedKeys.h"
#include "common/ScreenFit.h"
#include "common/UiParts.h"
#include "common/Utils.h"
#include "engine/action/ActionInterval.h"
#include "engine/director/Director.h"
#include "engine/scene/SpriteFrame.h"
#include "platform/WrapperX.h"

#include <algorithm>
#include <cstdio>
#include <map>

using namespace engine;

namespace {

constexpr const char* kBackground = "Sfondo_Farfalle.png";
constexpr const char* kBackPicture = "Menu_Indietro.png";
constexpr const char* kPanelPicture = "Menu_PlayVuoto.png";
constexpr const char* kHeart = "Gui_Cuore.png";
// Box i sells item 501 + i, so the last of the five boxes sells 505; the ids in kStocks have to
// cover the same range.
constexpr int kFirstGadget = 501;
constexpr int kBoxCount = 5;
constexpr float kSwaySeconds = 1;
// The panel is drawn above the veil and the dialog's buttons, so the gem count stays bright while
// a purchase is being decided.
constexpr int kPanelZ = 120;
constexpr int kVeilZ = 100;
constexpr int kDialogMenuZ = 102;
constexpr uint8_t kVeilOpacity = 200;

struct BoxPlace {
    Vec2 offset;
    float sway;
};
// In order: top left, top right, bottom right, bottom left, centre. The outer boxes sway 50 away
// from the middle and the centre box stays put. An index here is also the box's index in items_.
const BoxPlace kPlaces[kBoxCount] = {{{-456, 156.5f}, -50},
                                     {{456, 156.5f}, 50},
                                     {{456, -156.5f}, 50},
                                     {{-456, -156.5f}, -50},
                                     {{0, 0}, 0}};
// The outer boxes reach this far from the centre at the end of their sway; narrower screens
// shrink the boxes so that they sway inside the window.
constexpr float kSwayReach = 456 + BoxItem::kWidth / 2 + 50;

// Ties a shop item's id to the saved counter that holds how many of it the player owns.
struct Stock {
    int id;
    saved::IntKey key;
};
const Stock kStocks[] = {{501, saved::atomic},
                         {502, saved::shot},
                         {503, saved::shield},
                         {504, saved::stabilizer},
                         {505, saved::wings}};

RefPtr<Label> outlinedLabel(const std::string& text, const Size& box) {
    auto label = ui::localizedLabel(text, ui::kInterfaceFont, 48, box);
    label->setTextColor(Color4B::WHITE);
    label->enableOutline(Color4B::BLACK, 2);
    return label;
}

} // namespace

RefPtr<Scene> StoreScene::scene() {
    auto scene = Scene::create();
    scene->addChild(create().get());
    return scene;
}

RefPtr<StoreScene> StoreScene::create() {
    return RefPtr<StoreScene>(new StoreScene());
}

// An index out of range yields the screen centre, and boxSway then yields no movement.
Vec2 StoreScene::boxOffset(int index) {
    return index >= 0 && index < kBoxCount ? kPlaces[index].offset : Vec2();
}

float StoreScene::boxSway(int index) {
    return index >= 0 && index < kBoxCount ? kPlaces[index].sway : 0;
}

// The position set is the box's lower left corner, hence the half sizes taken off. In a 1280 by
// 720 window box 0 has its centre at (184, 516.5), and that centre swings out to x 134 and back in
// two seconds, before the container's scale applies.
void StoreScene::placeBox(BoxItem* box, int index) {
    Size visible = Director::getInstance().getVisibleSize();
    Vec2 centre = Vec2(visible.width / 2, visible.height / 2) + boxOffset(index);
    Vec2 position(centre.x - BoxItem::kWidth / 2, centre.y - BoxItem::kHeight / 2);
    box->setPosition(position);
    Vec2 swayed(position.x + boxSway(index), position.y);
    // Both targets are absolute, so the sway can't drift over time; it also means that a box moved
    // by hand is pulled back to these two points while the action runs.
    box->runAction(RepeatForever::create(Sequence::create(MoveTo::create(kSwaySeconds, swayed),
                                                          MoveTo::create(kSwaySeconds, position))));
}

RefPtr<Layer> StoreScene::createBoxContainer() {
    auto container = Layer::create();
    // The width that has to fit is the reach to both sides of the centre, hence twice kSwayReach.
    container->setScale(ui::narrowScale(2 * kSwayReach));
    container->setPosition(0, -60);
    return container;
}

// Back button and panel come first because the title is fitted into the width they leave. The
// caller keeps the returned handles to update the wallet text and to switch the back menu off and
// on.
StoreScene::Header StoreScene::addHeader(Layer* layer, const std::string& title, int panelZ,
                                         int wallet, std::function<void()> back) {
    auto& frames = SpriteFrameCache::getInstance();
    // The hearts and gadget stripes are run art, the background and buttons the play screens',
    // the boxes and their icons the menus'; loading them again costs nothing.
    for (const char* atlas : {ui::kRunArtAtlas, ui::kPlayInterfaceAtlas, ui::kMenuScreensAtlas})
        if (!frames.isSpriteFramesWithFileLoaded(atlas))
            frames.addSpriteFramesWithFile(atlas);

    Size visible = Director::getInstance().getVisibleSize();
    float w = visible.width, h = visible.height;
    Header header;

    if (auto background = ui::picture(kBackground)) {
        ui::fillWindow(background.get());
        layer->addChild(background.get());
    }

    auto backButton = MenuItemImage::create(kBackPicture, kBackPicture, [back](Node*) {
        if (back)
            back();
    });
    backButton->setAnchorPoint(Vec2(0, 1));
    backButton->setPosition(0, h);
    Size backSize = backButton->getContentSize();

    RefPtr<Node> panel = ui::picture(kPanelPicture);
    if (!panel)
        panel = Node::create(); // the gem count still shows without its panel
    panel->setAnchorPoint(Vec2(1, 1));
    panel->setPosition(w - 5, h - 5);
    layer->addChild(panel.get(), panelZ);
    Size panelSize = panel->getContentSize();
    if (auto heart = ui::picture(kHeart)) {
        heart->setScale(0.6f);
        heart->setAnchorPoint(Vec2(0, 0));
        heart->setPosition(60, 25);
        panel->addChild(heart.get());
    }
    // The number starts right of the heart, and 120 of the panel's width is kept free: a panel 400
    // wide leaves 280. Without a panel picture the size is zero, and the clamp keeps the box from
    // going negative.
    header.wallet = ui::localizedLabel(
        std::to_string(wallet), ui::kInterfaceFont, 48,
        Size(std::max(0.f, panelSize.width - 120), std::max(0.f, panelSize.height - 20)));
    header.wallet->setShrinkToFit(true); // a long wallet stays one whole number on the panel
    header.wallet->setTextColor(Color4B::BLACK);
    header.wallet->setAnchorPoint(Vec2(0, 0));
    header.wallet->setPosition(100, 10);
    panel->addChild(header.wallet.get());

    // In a 1280 wide window with a button of 150 and a panel of 400, the title gets 730. The clamp
    // covers windows too narrow for both.
    header.title = outlinedLabel(
        title, Size(std::max(0.f, w - backSize.width - panelSize.width), backSize.height));
    header.title->setAnchorPoint(Vec2(0, 1));
    header.title->setPosition(backSize.width, h);
    layer->addChild(header.title.get());

    header.back = backButton;
    header.backMenu = Menu::create(backButton.get());
    header.backMenu->setPosition(0, 0);
    layer->addChild(header.backMenu.get());
    return header;
}

// The saved gems are read once, here. From then on wallet_ is the working copy, and buyElement
// writes it back over the saved value.
StoreScene::StoreScene() {
    wallet_ = saved::get(saved::coins);
    header_ = addHeader(this, LocalizedString("t1008", "Lair of Gadgets"), kPanelZ, wallet_,
                        [this] { backToMenu(); });

    boxes_ = createBoxContainer();
    for (int i = 0; i < kBoxCount; ++i) {
        auto box = BoxItem::createBoxItem(i, Utils::sharedUtils()->getShopItem(kFirstGadget + i));
        placeBox(box.get(), i);
        // The callback is stored on the box's own button, so it takes a plain pointer; a counted
        // reference there could keep box and button alive in a circle. items_ owns the box.
        BoxItem* raw = box.get();
        box->getButton()->setCallback([this, raw, i](Node*) { itemPressed(raw, i); });
        boxes_->addChild(box.get());
        items_.push_back(box);
    }
    addChild(boxes_.get());
}

BoxItem* StoreScene::getBox(int index) const {
    return index >= 0 && index < int(items_.size()) ? items_[index].get() : nullptr;
}

void StoreScene::backToMenu() {
    // Two taps in one frame must not pop the menu beneath as well.
    if (closed_)
        return;
    // Set before leaving and never cleared: a store screen is left once, and a new one is created
    // for the next visit.
    closed_ = true;
    navigation().back();
}

// Opens the dialog for a tapped box. A tap while a dialog is up is dropped, so veil_ and its
// companions never get replaced while still on screen.
void StoreScene::itemPressed(BoxItem* box, int index) {
    if (!box || isDialogOpen())
        return;
    if (box->getItem().getInt(ShopItem::kActive) == 0)
        return; // locked gadgets ignore taps
    Size visible = Director::getInstance().getVisibleSize();
    float w = visible.width, h = visible.height;

    // The back button still lies beneath the veil, so it is switched off until dialogBack switches
    // it on again. The back key takes its own path through handleBackKey.
    header_.backMenu->setEnabled(false);
    retired_.clear();

    veil_ = LayerColor::create(Color4B(0, 0, 0, kVeilOpacity), w, h);
    addChild(veil_.get(), kVeilZ);

    // The description is blanked before the copy is taken, so the preview is built from a record
    // without one.
    box->getItem().set(ShopItem::kDesc, "");
    ShopItem copy = box->getItem();
    preview_ = BoxItem::createBoxItem(index, copy);
    preview_->setPosition((w - BoxItem::kWidth) / 2, h / 2 - 20);
    veil_->addChild(preview_.get());

    dialogMenu_ = Menu::create();
    dialogMenu_->setPosition(0, 0);
    // A wallet equal to the price is enough: 1000 gems buy a gadget that costs 1000, while 999
    // lead to the refusal.
    if (wallet_ < box->getItem().getInt(ShopItem::kCost)) {
        message_ = outlinedLabel(LocalizedString("t1015", "Not enough gems to buy this item"),
                                 Size(w - 100, 160));
        message_->setAnchorPoint(Vec2(0.5f, 1));
        message_->setPosition(w / 2, h / 2 - 10);
        veil_->addChild(message_.get());
        auto ok = ui::labelledButton(kPanelPicture, LocalizedString("t1016", "OK"), Color4B::BLACK,
                                     [this] { dialogBack(); });
        ok->setAnchorPoint(Vec2(0.5f, 1));
        ok->setPosition(w / 2, h / 2 - message_->getContentSize().height);
        dialogMenu_->addChild(ok.get());
    } else {
        message_ = outlinedLabel(LocalizedString("t1022", "Are you sure?"), Size(w - 100, 60));
        message_->setAnchorPoint(Vec2(0.5f, 0.5f));
        message_->setPosition(w / 2, h / 2 - message_->getContentSize().height);
        veil_->addChild(message_.get());
        // The Yes button holds a counted reference, so the box outlives the question and stays
        // valid while buyElement runs.
        RefPtr<BoxItem> bought(box);
        auto yes = ui::labelledButton(kPanelPicture, LocalizedString("t1037", "Yes"),
                                      Color4B::BLACK, [this, bought] { buyElement(bought.get()); });
        yes->setAnchorPoint(Vec2(0.5f, 0.5f));
        yes->setPosition(300, h / 4);
        auto no = ui::labelledButton(kPanelPicture, LocalizedString("t1038", "No"), Color4B::BLACK,
                                     [this] { dialogBack(); });
        no->setAnchorPoint(Vec2(0.5f, 0.5f));
        no->setPosition(w - 300, h / 4);
        // Yes must go in first: mainAction takes the menu's first child, so swapping these two
        // lines would make the main action decline.
        dialogMenu_->addChild(yes.get());
        dialogMenu_->addChild(no.get());
    }

    // At an opacity of 200 out of 255 the veil lets about a fifth of the picture through, so the
    // boxes are hidden outright.
    boxes_->setVisible(false);
    addChild(dialogMenu_.get(), kDialogMenuZ);
}

MenuItem* StoreScene::mainAction() const {
    if (isDialogOpen())
        return dialogMenu_->getChildren().empty()
                   ? nullptr
                   : dynamic_cast<MenuItem*>(dialogMenu_->getChildren().front().get());
    // Goes in box order, not by price: with 1000 gems, a locked first gadget and an open second
    // one at 1000, the second box's button is returned.
    for (const auto& box : items_) {
        const ShopItem& item = box->getItem();
        if (item.getInt(ShopItem::kActive) != 0 && item.getInt(ShopItem::kCost) <= wallet_)
            return box->getButton();
    }
    return header_.back.get();
}

bool StoreScene::handleBackKey() {
    // Without a dialog the key presses the real back button, so both ways out share backToMenu and
    // its guard against closing twice.
    if (!isDialogOpen())
        return back_key::pressButton(header_.back.get());
    dialogBack();
    return true;
}

void StoreScene::dialogBack() {
    if (!isDialogOpen())
        return;
    boxes_->setVisible(true);
    header_.backMenu->setEnabled(true);
    // This usually runs inside the callback of a button in dialogMenu_. The references have to be
    // handed over before the nodes leave the tree, or the running callback would be destroyed with
    // its button.
    retired_ = {veil_, dialogMenu_};
    veil_->removeFromParent();
    dialogMenu_->removeFromParent();
    veil_ = nullptr;
    dialogMenu_ = nullptr;
    preview_ = nullptr;
    message_ = nullptr;
}

// Carries out a purchase that itemPressed has already found affordable; the price isn't compared
// with the wallet again here. With 2500 gems and a price of 1000, 1500 are saved, and a stock of 2
// becomes 3 with the badge "x3".
void StoreScene::buyElement(BoxItem* box) {
    if (!box)
        return;
    ShopItem record = box->getItem();

    // The price and the gadget are one commit: a kill between two flushes would take the
    // gems and give nothing.
    wallet_ -= record.getInt(ShopItem::kCost);
    saved::set(saved::coins, wallet_);
    int id = record.getInt(ShopItem::kId);
    for (const Stock& stock : kStocks) {
        if (stock.id != id)
            continue;
        saved::add(stock.key, 1);
        int count = saved::get(stock.key);
        char badge[32];
        std::snprintf(badge, sizeof badge, "x%d", count);
        box->getItem().set(ShopItem::kBadge, badge);
    }
    saved::flush();

    header_.wallet->setString(std::to_string(wallet_));

    std::map<std::string, std::string> parameters;
    parameters["coins"] = std::to_string(saved::get(saved::coins));
    parameters["powerups"] = std::to_string(saved::get(saved::powerups));
    parameters["gems"] = record.get(ShopItem::kId);
    parameters["name"] = record.get(ShopItem::kTitle);
    WrapperX::sharedWrapperX()->sendFlurry("LevelShop", parameters);

    // The badge must be in the record before the box is refreshed. Closing the dialog comes last,
    // since it shows the boxes again.
    box->updateItem();
    dialogBack();
}
