#include "ui/LevelSelectionScene.h"

#include "common/LevelTable.h"
#include "common/LocalizedString.h"
#include "common/MenuFocus.h"
#include "common/Navigation.h"
#include "common/SavedKeys.h"
#include "common/UiParts.h"
#include "common/Utils.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/director/Director.h"
#include "engine/scene/Texture.h"
#include "platform/GenericAlert.h"
#include "ui/MenuAtlases.h"

#include <chrono>
#include <cstdio>

using namespace engine;

namespace {
constexpr int kPathZ = 70;
constexpr int kButtonsZ = 90;
constexpr float kButtonScale = 0.6f;
constexpr int kStepsBeforeTheGuess = 2; // after the map came into place
// While a level button is held: a slice of loading ahead on top of the frame's own, at most
// once in this much real time.
constexpr double kHeldSliceSeconds = 0.006;
constexpr std::chrono::milliseconds kHeldSliceEvery(12);
} // namespace

RefPtr<Scene> LevelSelectionScene::scene() {
    auto scene = Scene::create();
    scene->addChild(create().get());
    return scene;
}

RefPtr<LevelSelectionScene> LevelSelectionScene::create() {
    return RefPtr<LevelSelectionScene>(new LevelSelectionScene());
}

LevelSelectionScene::~LevelSelectionScene() = default;

Vec2 LevelSelectionScene::buttonPosition(int level, const Size& visible) {
    const LevelRow& row = LevelTable::row(level);
    return Vec2(float(row.buttonX) * visible.width / 1024,
                float(768 - row.buttonY) * visible.height / 768);
}

LevelSelectionScene::LevelSelectionScene() {
    Size visible = Director::getInstance().getVisibleSize();
    float w = visible.width, h = visible.height;

    if (auto background = ui::picture("Sfondo_Farfalle.png")) {
        ui::fillWindow(background.get());
        addChild(background.get());
    }

    back_ = MenuItemImage::create("Menu_Indietro.png", "Menu_Indietro.png",
                                  [this](Node*) { menuPressed(kBackTag); });
    back_->setTag(kBackTag);
    back_->setAnchorPoint(Vec2(0, 1));
    back_->setPosition(0, h);
    Size arrow = back_->getContentSize();

    next_ = MenuItemImage::create(ui::kForwardArrowPicture, ui::kForwardArrowPicture,
                                  [this](Node*) { menuPressed(kNextPageTag); });
    next_->setTag(kNextPageTag);
    ui::placeInBottomRightCorner(next_.get());

    Utils* utils = Utils::sharedUtils();
    utils->levelPage = LevelTable::pageOf(saved::get(saved::levels));
    utils->gemMultiplier = 1;

    auto title = ui::localizedLabel(LocalizedString("t1066", "Level Selection"), ui::kInterfaceFont,
                                    48, Size(w - 2 * arrow.width, arrow.height));
    title->enableOutline(Color4B(0, 0, 0, 255), 2);
    title->setPosition(w / 2, h - arrow.height / 2);
    addChild(title.get());

    buttons_ = Menu::create(back_.get(), next_.get());
    buttons_->setPosition(0, 0);
    addChild(buttons_.get(), kButtonsZ);

    refreshScene();
    scheduleUpdate();
}

void LevelSelectionScene::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    stepsInPlace_ = 0;
}

void LevelSelectionScene::update(float) {
    // A button held down, else the one the focus ring marks for Enter.
    int pressed = -1;
    bool held = false;
    const MenuItem* marked = menu_focus::markedItem();
    for (auto& child : buttons_->getChildren()) {
        if (child->getTag() < 0)
            continue;
        if (static_cast<MenuItem*>(child.get())->isSelected()) {
            pressed = child->getTag();
            held = true;
        } else if (child.get() == marked && !held) {
            pressed = child->getTag();
        }
    }
    // Back from page 0 shows the menu: a press brings its pictures back while it lasts.
    if (back_->isSelected() && Utils::sharedUtils()->levelPage == 0) {
        pressed = kBackTag;
        held = true;
    }
    pressedYet_ = pressedYet_ || pressed != -1;
    if (held)
        loadWhileHeld();
    // Not in the frame that builds the screen nor while it slides in: the set's texture alone
    // takes several milliseconds to make.
    if (stepsInPlace_ >= 0 && ++stepsInPlace_ == kStepsBeforeTheGuess && !pressedYet_)
        loadAheadFor(saved::get(saved::levels));
    if (pressed == pressedLevel_)
        return;
    pressedLevel_ = pressed;
    // Between the press and the release a few frames decode part of the set, or all of it.
    loadAheadFor(pressed);
}

void LevelSelectionScene::loadAheadFor(int choice) {
    if (choice == kBackTag) {
        MenuAtlases::showingMenus();
    } else if (choice == 0) { // the story
        MenuAtlases::showingStory();
    } else if (LevelTable::isLevel(choice)) {
        MenuAtlases::showingPlay(LevelTable::row(choice).world);
        LevelTable::preloadWorldPicturesOfLevel(choice);
    }
}

void LevelSelectionScene::loadWhileHeld() {
    // A press lasts a few frames and the map draws little: the set the release will want takes
    // a larger slice of each of them than the one every frame gives. Once a drawn frame, not a
    // step: the steps a slow frame is caught up with must not each add one.
    const auto now = std::chrono::steady_clock::now();
    if (now - lastHeldSlice_ < kHeldSliceEvery)
        return;
    lastHeldSlice_ = now;
    TextureCache::getInstance().loadAhead(kHeldSliceSeconds);
}

void LevelSelectionScene::menuPressed(int tag) {
    Utils* utils = Utils::sharedUtils();
    if (!utils->clickDelayer())
        return;
    if (tag == kBackTag && utils->levelPage == 0) {
        navigation().leaveLevelSelection();
        return;
    }
    utils->levelPage = utils->levelPage == 0 ? 1 : 0;
    refreshScene();
}

void LevelSelectionScene::refreshScene() {
    Size visible = Director::getInstance().getVisibleSize();
    int page = Utils::sharedUtils()->levelPage;
    int open = saved::get(saved::levels);
    next_->setVisible(page == 0);

    if (path_)
        path_->removeFromParent();
    std::vector<Node*> old;
    for (auto& child : buttons_->getChildren())
        if (child->isVisible() && child->getTag() >= 0)
            old.push_back(child.get());
    for (Node* button : old)
        buttons_->removeChild(button);

    path_ = DrawNode::create();
    path_->setVisible(false);
    addChild(path_.get(), kPathZ);

    int first = LevelTable::firstLevelOf(page);
    int last = page == 0 ? LevelTable::kLastLevelOfFirstPage : LevelTable::kLastLevel;
    const Color4F pathColour(1, 1, 1, 0.7f);
    Vec2 previous;
    for (int m = first; m <= last; ++m) {
        int i = m - first;
        const char* pictureName = m > open ? "Menu_PlayGrigio.png" : "Menu_PlayVuoto.png";
        std::string caption;
        if (m == 0) {
            caption = LocalizedString("t1059", "Intro");
        } else {
            char text[128];
            std::snprintf(text, sizeof text, "%s %d", LocalizedString("t1060", "Level"), m);
            caption = text;
        }
        auto button = ui::labelledButton(pictureName, caption, Color4B(0, 0, 0, 255),
                                         [this, m] { gotoLevel(m); });
        button->setTag(m);
        Vec2 centre = buttonPosition(m, visible);
        button->setPosition(centre);
        button->setScale(kButtonScale);
        button->setEnabled(m <= open);
        if (m == open) {
            button->setOpacity(255);
            button->runAction(RepeatForever::create(Sequence::create(
                ScaleTo::create(0.2f, 0.5f, 0.7f), ScaleTo::create(0.2f, 0.6f, 0.6f),
                ScaleTo::create(0.2f, 0.7f, 0.5f), ScaleTo::create(0.2f, 0.6f, 0.6f))));
        } else {
            button->setOpacity(0);
            button->runAction(
                Sequence::create(DelayTime::create(0.05f * float(i) + 0.5f), FadeIn::create(0.2f)));
        }
        buttons_->addChild(button.get(), 0, m);

        if (i > 0) {
            float dx = previous.x < centre.x ? 4.f : -4.f;
            float dy = previous.y < centre.y ? 4.f : -4.f;
            path_->drawPolygon(
                {Vec2(previous.x - dx, previous.y + dy), Vec2(centre.x - dx, centre.y + dy),
                 Vec2(centre.x + dx, centre.y - dy), Vec2(previous.x + dx, previous.y - dy)},
                pathColour);
        }
        previous = centre;
    }
    path_->runAction(
        Sequence::create(DelayTime::create(0.05f * float(last + 1) + 0.5f), Show::create()));
}

MenuItem* LevelSelectionScene::mainAction() const {
    return dynamic_cast<MenuItem*>(buttons_->getChildByTag(saved::get(saved::levels)));
}

void LevelSelectionScene::gotoLevel(int level) {
    if (!Utils::sharedUtils()->clickDelayer())
        return; // a double tap starts one level
    if (level == 0) {
        navigation().gotoIntro();
        return;
    }
    if (AdsHandler::getShared()->isRewardedVideoAvailable()) {
        showConfirm(level);
        return;
    }
    Utils::sharedUtils()->gemMultiplier = 1;
    startLevel(level);
}

void LevelSelectionScene::showConfirm(int level) {
    Utils::sharedUtils()->level = level;
    offer_ = GenericAlert::createGenericAlert(
        "Gui_Cuore.png", LocalizedString("t1120", "Watch a video and earn a 2x hearts multiplier?"),
        LocalizedString("t1122", "Video"), LocalizedString("t1123", "No, thanks"),
        [this] { startListener(); }, [this] { startGame(); });
    addChild(offer_.get(), kOfferZ);
    buttons_->setEnabled(false);
}

void LevelSelectionScene::startListener() {
    AdsHandler::getShared()->showRewardedVideo(this);
}

void LevelSelectionScene::startGame() {
    // The offer can go while a video asked for from it is still on its way; that video must not
    // start the level a second time.
    AdsHandler* ads = AdsHandler::getShared();
    if (ads->resultListener() == this)
        ads->clearResultListener();
    buttons_->setEnabled(true);
    startLevel(Utils::sharedUtils()->level);
}

void LevelSelectionScene::onRewardResult(bool rewarded) {
    Utils* utils = Utils::sharedUtils();
    utils->gemMultiplier = rewarded ? 2 : 1;
    // The offer waits on "Loading..." for this answer; it has done its work.
    if (offer_ && offer_->getParent())
        offer_->dismiss();
    offer_.reset();
    buttons_->setEnabled(true);
    startLevel(utils->level);
}

void LevelSelectionScene::startLevel(int level) {
    navigation().startLevel(level, Utils::sharedUtils()->gemMultiplier);
}
