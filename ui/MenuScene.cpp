/*
 * Builds the main menu once in the constructor and replays its animated entrance each time the
 * scene is entered. The entrance is a chain of delays that starts with the backdrop and ends with
 * the button bar, whose arrival starts the spaceship timer and may raise the accept alert. Two
 * overlays sit above the menu: a loading cover, whose visibility also blocks a second start of the
 * game, and the exit question, which switches the menus beneath it off until it is closed.
 */
#include "ui/MenuScene.h"

#include "common/LocalizedString.h"
#include "common/Navigation.h"
#include "common/SavedKeys.h"
#include "common/ScreenFit.h"
#include "common/UiParts.h"
#include "common/Utils.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/director/Director.h"
#include "engine/scene/SpriteFrame.h"
#include "ui/AcceptAlert.h"
#include "ui/MenuAtlases.h"
#include "ui/PromotedGame.h"

using namespace engine;

namespace {
// The key under which startBackAnim() schedules the timer and onEnter() removes it, so both must
// use the same text.
constexpr const char* kSpaceshipTimer = "animEvent";
constexpr int kAcceptAlertTag = 4601;
// The loading cover lies over both alerts, and the accept alert (200) over the exit question
// (100).
constexpr int kLoadingZ = 10000;
constexpr int kConfirmZ = 100;
constexpr int kAcceptAlertZ = 200;
} // namespace

RefPtr<Scene> MenuScene::scene() {
    auto scene = Scene::create();
    auto layer = create();
    scene->addChild(layer.get(), 0, kLayerTag);
    return scene;
}

RefPtr<MenuScene> MenuScene::create() {
    return RefPtr<MenuScene>(new MenuScene());
}

MenuScene::~MenuScene() = default;

MenuScene::MenuScene() {
    // Must come before the first ui::picture() below, which needs the frames registered here.
    MenuAtlases::load(); // decoded ahead while the logo was shown

    city_ = ui::picture("Menu_Citta.png");
    stripes_ = ui::picture("Righe_SIZED.png");
    black_ = LayerColor::create(Color4B(0, 0, 0, 0));
    tisko_ = ui::picture("Menu_Tisko.png");
    vondra_ = ui::picture("Menu_Vondra.png");
    amrel_ = ui::picture("Menu_Amrel.png");
    grelk_ = ui::picture("Menu_Grelk.png");
    logo_ = ui::picture("SKV_Logo_En.png");
    title_ = ui::picture(ui::titlePictureName(Utils::sharedUtils()->languageCode));
    bar_ = Layer::create();
    barPicture_ = ui::picture("Menu_Barra_Vuota.png");

    // Children of equal z are drawn in the order they are added, so this is the painting order.
    // The black layer covers the city and stripes but not the cast, hence its fade reveals only
    // the backdrop. A picture that could not be made is skipped, and later code tests for null
    // too.
    Node* order[] = {city_.get(),  stripes_.get(), black_.get(), tisko_.get(), vondra_.get(),
                     amrel_.get(), grelk_.get(),   logo_.get(),  title_.get(), bar_.get()};
    for (Node* node : order)
        if (node)
            addChild(node);

    if (stripes_)
        stripes_->setAnchorPoint(Vec2(0, 0.5f));
    for (Sprite* left : {amrel_.get(), tisko_.get(), vondra_.get()})
        if (left)
            left->setAnchorPoint(Vec2(0, 0.5f));
    // Placed by its right edge, unlike the three above, since it stands against the right side of
    // the composition.
    if (grelk_)
        grelk_->setAnchorPoint(Vec2(1, 0.5f));

    Size barSize = barPicture_ ? barPicture_->getContentSize() : Size();
    bar_->setContentSize(barSize);
    if (barPicture_) {
        barPicture_->setAnchorPoint(Vec2(0, 0));
        barPicture_->setPosition(0, 0);
        bar_->addChild(barPicture_.get());
    }

    play_ = MenuItemImage::create("Menu_PlayVuoto.png", "Menu_PlayVuoto.png",
                                  [this](Node*) { gotoGame(); });
    shop_ = MenuItemImage::create("Menu_ShopVuoto.png", "Menu_ShopVuoto.png",
                                  [this](Node*) { gotoStore(); });
    playMenu_ = Menu::create(play_.get(), shop_.get());
    playMenu_->setPosition(0, 0);
    addChild(playMenu_.get());

    struct BarButton {
        const char* picture;
        float fromRight;
        void (MenuScene::*action)();
    };
    const BarButton barButtons[] = {{"Menu_Tasto_Trofei.png", 660, &MenuScene::gotoTrophy},
                                    {"Menu_Tasto_Settaggi.png", 480, &MenuScene::gotoOptions},
                                    {"Menu_Tasto_Lingue.png", 300, &MenuScene::gotoHelp},
                                    {"Menu_Tasto_Uscita.png", 120, &MenuScene::showConfirm}};
    barMenu_ = Menu::create();
    barMenu_->setPosition(0, 0);
    for (const BarButton& b : barButtons) {
        // Copied out of the loop variable because the lambda runs long after this local table is
        // gone.
        auto action = b.action;
        auto item = MenuItemImage::create(b.picture, b.picture,
                                          [this, action](Node*) { (this->*action)(); });
        item->setPosition(barSize.width - b.fromRight, 60);
        barMenu_->addChild(item.get());
        // Kept so that the back key can press this very button.
        if (b.action == &MenuScene::showConfirm)
            exitButton_ = item;
    }
    bar_->addChild(barMenu_.get());

    loading_ = LayerColor::create(Color4B(241, 126, 167, 180));
    loading_->setVisible(false);
    addChild(loading_.get(), kLoadingZ);
    loadingLogo_ = ui::picture("SKV_Logo_En.png");
    if (loadingLogo_)
        loading_->addChild(loadingLogo_.get());
    resetLoadingLogo();

    // The icon is tried at once below and again at each notification, so it can still turn up
    // after the menu is built.
    Director::getInstance().getEventDispatcher().addCustomEventListener(
        "notif_update_kiv_icon", [this](EventCustom*) { addKIVIcon(); }, this);
    addKIVIcon();
}

// Runs on the first showing and on each return from another screen, so everything here must set
// its state from scratch. The timer is dropped because startBackAnim() schedules it again when the
// entrance ends.
void MenuScene::onEnter() {
    Layer::onEnter();
    refreshTitleAndWords();
    if (city_)
        ui::fillWindow(city_.get());
    black_->stopAllActions();
    black_->setOpacity(255);
    black_->runAction(FadeOut::create(0.4f));
    playEntrance();
    unschedule(kSpaceshipTimer);
}

void MenuScene::refreshTitleAndWords() {
    // The language may have changed on a pushed screen.
    LocalizedString("t1035", "PLAY"); // publishes the language code before the title is chosen
    if (title_)
        title_->setSpriteFrame(ui::titlePictureName(Utils::sharedUtils()->languageCode));
    ui::setButtonLabel(play_.get(), LocalizedString("t1035", "PLAY"), Color4B::BLACK);
    ui::setButtonLabel(shop_.get(), LocalizedString("t1036", "SHOP"), Color4B::BLACK);
}

// Stops whatever the node was doing first; otherwise a move left over from an interrupted entrance
// would pull against the new one. A null node is accepted, so callers need not check.
void MenuScene::slideIn(Node* node, const Vec2& start, const Vec2& end, float wait, float seconds) {
    if (!node)
        return;
    node->stopAllActions();
    node->setPosition(start);
    node->runAction(Sequence::create(DelayTime::create(wait), MoveTo::create(seconds, end)));
}

// All waits count from the same moment: the cast arrives between 0.7 and 2.0 s, the logo starts at
// 2.1, the title at 2.4, the play button at 2.5, the shop button at 2.7, and the bar at 2.9,
// settling at 3.2.
void MenuScene::playEntrance() {
    Size visible = Director::getInstance().getVisibleSize();
    float w = visible.width, h = visible.height;

    // Hidden through opacity, which the other branch sets back to 255, so a change of the setting
    // takes effect at the next entrance.
    if (stripes_ && saved::get(saved::reducedMotion)) {
        stripes_->stopAllActions();
        stripes_->setOpacity(0); // the sweeping stripe band is decoration
    } else if (stripes_) {
        Size size = stripes_->getContentSize();
        stripes_->stopAllActions();
        // Four windows wide and held by its left edge, the band covers the window for the whole
        // sweep. With w = 1024 it is 4096 wide and moves from x = 0 to -3072, where its right edge
        // is exactly at 1024. The test avoids dividing by an empty size.
        if (size.width > 0 && size.height > 0)
            stripes_->setScale(4 * w / size.width, h / size.height);
        stripes_->setOpacity(255);
        stripes_->setPosition(0, h / 2);
        stripes_->runAction(
            Sequence::create(MoveTo::create(2.2f, Vec2(-3 * w, h / 2)), FadeOut::create(0.5f)));
    }
    // On a narrow window the cast closes in and shrinks, so that it keeps clear of the title
    // and the buttons in the middle as it does at 16:9.
    float composed = ui::composedWidth(), fit = ui::narrowScale();
    struct Entrance {
        Sprite* sprite;
        Vec2 place;
        float fromRight; // in window widths: 1 comes in from the right, -1 from the left
        float wait, seconds;
    };
    for (const Entrance& e : {Entrance{amrel_.get(), Vec2(10, h / 2 - 164), 1, 0.7f, 0.3f},
                              Entrance{tisko_.get(), Vec2(10, h / 2 + 165), 1, 0.9f, 0.3f},
                              Entrance{vondra_.get(), Vec2(140, h / 2 + 11), 1, 1.1f, 0.3f},
                              Entrance{grelk_.get(), Vec2(composed, h / 2 - 30), -1, 1.6f, 0.4f}}) {
        if (!e.sprite)
            continue;
        e.sprite->setScale(fit);
        Vec2 place = ui::fitToWindow(e.place);
        // Each sprite starts one full window width to the side of its place and travels straight
        // in.
        slideIn(e.sprite, place + Vec2(e.fromRight * w, 0), place, e.wait, e.seconds);
    }

    struct Zoom {
        Sprite* sprite;
        float finalY, startY, wait, finalScale;
    };
    // Each start lies half a window below its end: with h = 768 the title rises from 150 to 534
    // while it shrinks from scale 3. Fade and scaling take 0.2 s and the move 0.3, so a sprite has
    // its final size just before it stops.
    for (const Zoom& z : {Zoom{logo_.get(), h / 2 + 290, 290, 2.1f, 0.66f * fit},
                          Zoom{title_.get(), h / 2 + 150, 150, 2.4f, fit}}) {
        if (!z.sprite)
            continue;
        z.sprite->stopAllActions();
        z.sprite->setPosition(w / 2, z.startY);
        z.sprite->setOpacity(0);
        z.sprite->setScale(3);
        z.sprite->runAction(Sequence::create(
            DelayTime::create(z.wait),
            Spawn::create(FadeIn::create(0.2f), MoveTo::create(0.3f, Vec2(w / 2, z.finalY)),
                          ScaleTo::create(0.2f, z.finalScale))));
    }

    // Ends the endless pulse of an earlier showing, which may have stopped at an uneven scale;
    // hence the reset to 1.
    play_->stopAllActions();
    play_->setScale(1);
    play_->setPosition(w / 2 - w, h / 2);
    play_->runAction(Sequence::create(DelayTime::create(2.5f),
                                      MoveTo::create(0.3f, Vec2(w / 2, h / 2)),
                                      CallFunc::create([this] { playAnim(); })));
    slideIn(shop_.get(), Vec2(w / 2 + w, h / 2 - 120), Vec2(w / 2, h / 2 - 120), 2.7f, 0.3f);

    Size bar = bar_->getContentSize();
    bar_->stopAllActions();
    bar_->setPosition(w - bar.width, -bar.height);
    // The x keeps the bar's right edge on the window's while it rises from just below the bottom.
    // Its callback is the last step of the entrance.
    bar_->runAction(Sequence::create(DelayTime::create(2.9f),
                                     MoveTo::create(0.3f, Vec2(w - bar.width, 0)),
                                     CallFunc::create([this] { startBackAnim(); })));
}

// A squash and stretch of 0.8 s that ends at the scale of 1 it began with, so the loop has no
// jump.
void MenuScene::playAnim() {
    play_->runAction(RepeatForever::create(
        Sequence::create(ScaleTo::create(0.2f, 0.9f, 1.2f), ScaleTo::create(0.2f, 1, 1),
                         ScaleTo::create(0.2f, 1.2f, 0.9f), ScaleTo::create(0.2f, 1, 1))));
}

void MenuScene::startBackAnim() {
    schedule([this](float) { animEvent(); }, 1.0f, kSpaceshipTimer);
    // Each entrance ends here, so the tag check keeps a return to the menu from stacking a second
    // alert on one still open.
    if (saved::get(saved::accept) == 0 && !getChildByTag(kAcceptAlertTag))
        addChild(AcceptAlert::createAcceptAlert().get(), kAcceptAlertZ, kAcceptAlertTag);
}

void MenuScene::animEvent() {
    ui::launchSpaceship(city_.get(), 10);
}

// Parks the logo just outside the right edge at half size. A picture 400 wide is then drawn 200
// wide, so its centre goes 100 past the edge. This also undoes the turning and growth left by
// showLoading().
void MenuScene::resetLoadingLogo() {
    if (!loadingLogo_)
        return;
    Size visible = Director::getInstance().getVisibleSize();
    loadingLogo_->stopAllActions();
    loadingLogo_->setScale(0.5f);
    loadingLogo_->setRotation(0);
    loadingLogo_->setPosition(visible.width + loadingLogo_->getContentSize().width * 0.5f / 2,
                              visible.height / 2);
}

void MenuScene::showLoading() {
    loading_->setVisible(true);
    if (!loadingLogo_)
        return;
    Size visible = Director::getInstance().getVisibleSize();
    // Rolls in with four full turns (1440 degrees), rests, then grows: 0.5 + 0.2 + 0.5 = 1.2 s in
    // all.
    loadingLogo_->runAction(Sequence::create(
        Spawn::create(MoveTo::create(0.5f, Vec2(visible.width / 2, visible.height / 2)),
                      RotateBy::create(0.5f, 1440)),
        DelayTime::create(0.2f), ScaleTo::create(0.5f, 2.2f * ui::narrowScale())));
}

void MenuScene::gotoGame() {
    if (loading_->isVisible())
        return; // already on the way to the level map
    showLoading();
    // The wait of 1.3 s lets the 1.2 s logo animation finish before the screen changes.
    runAction(
        Sequence::create(DelayTime::create(1.3f), CallFunc::create([this] { gotoGameNow(); })));
}

// The cover is put away before leaving, so a later showing of this scene starts clear and
// gotoGame() accepts a press again.
void MenuScene::gotoGameNow() {
    resetLoadingLogo();
    loading_->setVisible(false);
    stopAllActions();
    navigation().gotoLevelSelection();
}

void MenuScene::gotoStore() {
    navigation().gotoStore();
}
void MenuScene::gotoTrophy() {
    navigation().gotoTrophy();
}
void MenuScene::gotoOptions() {
    navigation().gotoOptions();
}
void MenuScene::gotoHelp() {
    navigation().gotoHelp();
}

void MenuScene::showConfirm() {
    AdsHandler::getShared()->showInterstitial(); // the question comes whether or not an ad does
    // closeConfirm() only hides the question, so the one from an earlier press is still a child
    // and is removed before a new one is built.
    if (confirm_)
        confirm_->removeFromParent();

    Size visible = Director::getInstance().getVisibleSize();
    float w = visible.width, h = visible.height;
    auto overlay = LayerColor::create(Color4B(0, 0, 0, 200));
    confirm_ = overlay;
    addChild(overlay.get(), kConfirmZ);
    if (auto exit = ui::picture("Menu_Tasto_Uscita.png")) {
        exit->setPosition(w / 2, 3 * h / 4);
        overlay->addChild(exit.get());
    }
    auto question = ui::localizedLabel(LocalizedString("t1022", "Are you sure?"),
                                       ui::kInterfaceFont, 48, Size(w - 100, 60));
    question->enableOutline(Color4B::BLACK, 2);
    question->setPosition(w / 2, h / 2);
    overlay->addChild(question.get());
    auto yes = ui::labelledButton("Menu_PlayVuoto.png", LocalizedString("t1037", "Yes"),
                                  Color4B::BLACK, [this] { exitGame(); });
    yes->setPosition(300, h / 4);
    auto no = ui::labelledButton("Menu_PlayVuoto.png", LocalizedString("t1038", "No"),
                                 Color4B::BLACK, [this] { closeConfirm(); });
    no->setPosition(w - 300, h / 4);
    // Remembered for mainAction(), which makes No the main choice while the question is up.
    confirmNo_ = no;
    confirmMenu_ = Menu::create(yes.get(), no.get());
    confirmMenu_->setPosition(0, 0);
    overlay->addChild(confirmMenu_.get());

    confirm_->setVisible(true);
    confirmMenu_->setEnabled(true);
    // Keeps presses from reaching the buttons behind the overlay; closeConfirm() turns both menus
    // on again.
    playMenu_->setEnabled(false);
    barMenu_->setEnabled(false);
}

// With the question open the key answers No. Otherwise it presses the exit button, whose action
// opens the question, and passes on whether that press was taken.
bool MenuScene::handleBackKey() {
    if (!isConfirmShown())
        return back_key::pressButton(exitButton_.get());
    closeConfirm();
    return true;
}

MenuItem* MenuScene::mainAction() const {
    return isConfirmShown() ? confirmNo_.get() : play_.get();
}

// Tests visibility as well as existence, since a closed question stays in confirm_ until the next
// one replaces it.
bool MenuScene::isConfirmShown() const {
    return confirm_ && confirm_->isVisible();
}

void MenuScene::exitGame() {
    navigation().exitGame();
}

// Hides the overlay instead of removing it, so the No button whose callback leads here stays in
// place while that callback runs.
void MenuScene::closeConfirm() {
    if (confirm_)
        confirm_->setVisible(false);
    if (confirmMenu_)
        confirmMenu_->setEnabled(false);
    playMenu_->setEnabled(true);
    barMenu_->setEnabled(true);
}

void MenuScene::addKIVIcon() {
    PromotedGame::addKIVIcon(playMenu_.get(), kivButton_, [this] { gotoNewGame(); });
}

void MenuScene::gotoNewGame() {
    PromotedGame::gotoNewGame();
}
