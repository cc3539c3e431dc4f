/*
 * Builds the screen shown after a run, in a won or a lost form, and leads on from it. The static
 * scene method puts the layer into a new scene and calls loadScene, which stores the run's
 * figures, builds one of the two forms and adds a hidden overlay. The won form banks the run's
 * totals while it is built, then update counts the figures up and turns the mission pages; the
 * lost form schedules no update. A replay passes through the overlay when an interstitial is ready
 * and otherwise restarts the run at once.
 */
#include "progress/GameoverScene.h"

#include "common/LocalizedString.h"
#include "common/Navigation.h"
#include "common/SavedKeys.h"
#include "common/ScreenFit.h"
#include "common/UiParts.h"
#include "common/Utils.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/director/Director.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Sprite.h"
#include "platform/AdsHandler.h"
#include "platform/WrapperX.h"
#include "progress/LaughWords.h"
#include "progress/Missions.h"
#include "run/Player.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace engine;

namespace {

constexpr int kMenuZ = 102;
constexpr int kOverlayZ = 105;
constexpr float kSlideEvery = 3.0;      // seconds between mission lines
const Size kCounterBox(120, 60);        // the distance and gem counters
constexpr float kMissionSideRoom = 554; // the window width the mission line leaves free, both sides
constexpr float kMissionY = 65;         // the middle of the mission line's box
constexpr float kMissionLineHeight = 34; // one line of its 28-point words
const Color4B kLaughColour(182, 240, 60, 255), kArtInk(42, 31, 61, 255); // as the lost picture

RefPtr<Label> outlinedLabel(const std::string& text, float size, const Size& box) {
    auto label = ui::localizedLabel(text, ui::kInterfaceFont, size, box);
    label->setTextColor(Color4B::WHITE);
    label->enableOutline(Color4B::BLACK, 2);
    return label;
}

// Arrives small and transparent and grows to `scale` on its way to `target`.
void arriveInMiddle(Sprite* sprite, float wait, const Vec2& target, float scale = 1) {
    sprite->setScale(0.1f);
    sprite->setOpacity(0);
    // The fade ends 0.1 s before the growth and the flight, so the sprite arrives fully opaque.
    // The starting position is left to the caller.
    sprite->runAction(Sequence::create(
        DelayTime::create(wait), Spawn::create(FadeIn::create(0.4f), ScaleTo::create(0.5f, scale),
                                               MoveTo::create(0.5f, target))));
}

RefPtr<MenuItemImage> button(const char* picture, std::function<void()> action) {
    return MenuItemImage::create(picture, picture, [action](Node*) { action(); });
}

} // namespace

GameoverScene::RunTotals GameoverScene::totalsOf(const Player& player) {
    return {player.gems, player.enemiesPassed, player.bonusesCollected};
}

RefPtr<Scene> GameoverScene::scene(bool won, float distance, int gems, const Player& player) {
    return scene(won, distance, gems, totalsOf(player));
}

RefPtr<Scene> GameoverScene::scene(bool won, float distance, int gems, const RunTotals& player) {
    auto scene = Scene::create();
    RefPtr<GameoverScene> layer(new GameoverScene());
    layer->addChild(LayerColor::create(Color4B(239, 106, 167, 255)).get());
    scene->addChild(layer.get()); // first child: the scene list names the screen after it
    layer->loadScene(won, distance, gems, player);
    return scene;
}

// player_ must be set before buildWon, which banks it. The overlay is built for both outcomes,
// though it is the lost screen's replay button that opens it.
void GameoverScene::loadScene(bool won, float distance, int gems, const RunTotals& player) {
    won_ = won;
    distance_ = distance;
    gemsArgument_ = gems;
    player_ = player;
    AdsHandler::getShared()->cacheInterstitial();
    if (won)
        buildWon();
    else
        buildLost();
    // Options cannot change during a run: the saved choice is the one the run was played with.
    if (saved::get(saved::slowGame))
        addSlowedLine();
    buildOverlay();
}

void GameoverScene::addSlowedLine() {
    // The bottom-left corner, left of the mission line, is free on both screens.
    float missionLeft = kMissionSideRoom / 2, margin = 15;
    // The strip left of the mission line is 554 / 2 = 277 wide; less 15 on both sides, that gives
    // a box of 247 centred on 138.5. A longer translation shrinks to fit.
    auto line = ui::localizedLabel(LocalizedString("t4510", "Run slowed to 80 % speed"),
                                   ui::kBalloonFont, 24, Size(missionLeft - 2 * margin, 110));
    line->setShrinkToFit(true);
    line->setTextColor(Color4B::BLACK);
    line->setPosition(missionLeft / 2, 65);
    addChild(line.get());
}

void GameoverScene::buildLost() {
    navigation().menuOffered(); // its exit button
    Size visible = Director::getInstance().getVisibleSize();
    float W = visible.width, H = visible.height;

    auto title = outlinedLabel(LocalizedString("t1034", "Game Over"), 48, Size(W - 80, 130));
    title->setPosition(W / 2, H - 65);
    title->setOpacity(0);
    title->runAction(Sequence::create(DelayTime::create(1), FadeIn::create(0.4f)));
    addChild(title.get());

    auto picture = ui::pictureOrEmpty("GameOver.png");
    // The words are children of the picture, so their centres are in its coordinates and they fly
    // and grow with it.
    for (const laugh::Word& word : laugh::kWords) {
        auto label = ui::localizedLabel(LocalizedString(laugh::kKey, "HA!"), ui::kInterfaceFont,
                                        word.size, word.box);
        label->setShrinkToFit(true);
        label->setTextColor(kLaughColour);
        label->enableOutline(kArtInk, laugh::kOutline);
        label->setPosition(word.centre);
        label->setRotation(word.rotation);
        picture->addChild(label.get());
    }
    picture->setPosition(W / 2, -1.5f * H);
    arriveInMiddle(picture.get(), 1, Vec2(W / 2, H / 2));
    addChild(picture.get());

    // This text stays as it is: update, which would overwrite it, is scheduled on the won screen
    // alone. It fades in after 2 s, when the picture, due at 1.5 s, has landed.
    missionLabel_ = ui::localizedLabel(LocalizedString("t1004", "Your gadgets are mine!"),
                                       ui::kBalloonFont, 30, Size(W - kMissionSideRoom, 130));
    missionLabel_->setTextColor(Color4B::BLACK);
    missionLabel_->setPosition(W / 2, 65);
    missionLabel_->setOpacity(0);
    missionLabel_->runAction(Sequence::create(DelayTime::create(2), FadeIn::create(0.4f)));
    addChild(missionLabel_.get());

    auto exit = button("Menu_Esci.png", [this] { gotoMenu(); });
    exit->setAnchorPoint(Vec2(1, 0));
    exit->setPosition(W, 0);
    auto replay = button("Menu_Replay.png", [this] { restartGame(); });
    replay->setAnchorPoint(Vec2(0, 1));
    replay->setPosition(0, H);
    mainButton_ = replay;
    mainMenu_ = Menu::create(exit.get(), replay.get());
    mainMenu_->setPosition(0, 0);
    addChild(mainMenu_.get(), kMenuZ);

    WrapperX::sharedWrapperX()->checkRate();
}

void GameoverScene::buildWon() {
    Size visible = Director::getInstance().getVisibleSize();
    float W = visible.width, H = visible.height;
    Utils& utils = *Utils::sharedUtils();

    auto hearts = ui::pictureOrEmpty("AnimCuore0001.png");
    Size size = hearts->getContentSize();
    // An empty sprite has no size; the check keeps the stretch to the window from dividing by
    // zero.
    if (size.width > 0 && size.height > 0)
        hearts->setScale(W / size.width, H / size.height);
    hearts->setPosition(W / 2, H / 2);
    if (auto loop = ui::frameLoop("AnimCuore%04d.png", 12))
        hearts->runAction(loop);
    addChild(hearts.get());

    auto title =
        outlinedLabel(LocalizedString("t1077", "Congratulations!!!"), 48, Size(W - 80, 130));
    title->setPosition(W / 2, H - 65);
    addChild(title.get());

    auto win = ui::pictureOrEmpty("Win.png");
    win->setPosition(W / 2, -1.5f * H);
    arriveInMiddle(win.get(), 2, Vec2(W / 2, H / 2));
    addChild(win.get());

    // On a narrow window the stars close in and shrink, off the title and the mission line.
    float composed = ui::composedWidth();
    const Vec2 starOffsets[4] = {{-composed / 4, -H / 4},
                                 {composed / 4, H / 4},
                                 {-composed / 4, H / 4},
                                 {composed / 4, -H / 4}};
    // Between the inner edges of the stars that come down beside the mission line's two lines.
    float starsApart = W;
    for (const Vec2& offset : starOffsets) {
        auto star = ui::pictureOrEmpty("Stelle.png");
        star->setPosition(W / 2, H / 2);
        const Vec2 place = ui::fitToWindow(Vec2(composed / 2, H / 2) + offset);
        arriveInMiddle(star.get(), 2.5f, place, ui::narrowScale());
        addChild(star.get());
        // The content size ignores the sprite's scale, so the final scale is applied by hand; the
        // star itself is still at 0.1 here.
        const Size size = star->getContentSize() * ui::narrowScale();
        // Two lines of 34 around y = 65 reach up to 99, so a star counts only if its lower edge
        // lies below that. One 200 wide and 284 off the middle leaves 2 * 284 - 200 = 368 between
        // itself and its mirror image.
        if (place.y - size.height / 2 < kMissionY + kMissionLineHeight)
            starsApart = std::min(starsApart, 2 * std::fabs(place.x - W / 2) - size.width);
    }

    // A long mission line wraps between the lower stars rather than run under them (the star
    // picture's clear rim keeps it off their points).
    missionLabel_ = ui::localizedLabel("", ui::kBalloonFont, 28,
                                       Size(std::min(W - kMissionSideRoom, starsApart), 130));
    missionLabel_->setTextColor(Color4B::BLACK);
    missionLabel_->setPosition(W / 2, kMissionY);
    addChild(missionLabel_.get());

    // The counters shrink to stay whole in their boxes: "7000" never breaks into "700" / "0".
    distanceLabel_ = outlinedLabel("0", 48, kCounterBox);
    distanceLabel_->setShrinkToFit(true);
    distanceLabel_->setAnchorPoint(Vec2(0, 1));
    distanceLabel_->setPosition(120, H - 40);
    addChild(distanceLabel_.get(), 101);
    auto distanceIcon = ui::pictureOrEmpty("Gui_Lev4_FULL.png");
    distanceIcon->setAnchorPoint(Vec2(0, 1));
    distanceIcon->setPosition(40, H - 40);
    addChild(distanceIcon.get());

    gemsLabel_ = outlinedLabel("0", 48, kCounterBox);
    gemsLabel_->setShrinkToFit(true);
    gemsLabel_->setAnchorPoint(Vec2(1, 1));
    gemsLabel_->setPosition(W - 40, H - 40);
    addChild(gemsLabel_.get());
    auto gemsIcon = ui::pictureOrEmpty("Gui_Cuore.png");
    gemsIcon->setScale(0.5f);
    gemsIcon->setAnchorPoint(Vec2(1, 1));
    // Sits to the left of the gem counter's box: with a box 120 wide, the icon's right edge falls
    // at W - 160.
    gemsIcon->setPosition(W - gemsLabel_->getContentSize().width - 40, H - 40);
    addChild(gemsIcon.get());

    missionPage_ = 0;
    // Zero means not started: the first update puts the current time here, so the first page gets
    // its full 3 s.
    lastSlideTime_ = 0;
    shownDistance_ = 0;
    shownGems_ = 0;
    distance_ = float(utils.levelLength);

    // Banked while the screen is being built, so leaving before the counters finish loses nothing.
    // It must run once per win, as each call adds the totals again.
    bankRun(player_, utils.level, utils.levelLength);
    // update writes to both counters without a check, so it may be scheduled only where they have
    // been created.
    scheduleUpdate();
    utils.initAchievements();

    auto next = button(ui::kForwardArrowPicture, [this] { gotoSelection(); });
    ui::placeInBottomRightCorner(next.get());
    mainButton_ = next;
    mainMenu_ = Menu::create(next.get());
    mainMenu_->setPosition(0, 0);
    addChild(mainMenu_.get(), kMenuZ);
}

// Starts hidden with its menu disabled; restartGame switches both on. Both buttons lead to
// restartContinue, which restarts the run without asking for an ad again.
void GameoverScene::buildOverlay() {
    Size visible = Director::getInstance().getVisibleSize();
    float W = visible.width, H = visible.height;

    overlay_ = LayerColor::create(Color4B(0, 0, 0, 128));
    overlay_->setVisible(false);
    addChild(overlay_.get(), kOverlayZ);

    auto resume = ui::labelledButton("Menu_PlayVuoto.png", LocalizedString("t1057", "Continue"),
                                     Color4B::BLACK, [this] { restartContinue(); });
    resume->setPosition(W / 2, H / 2 + 50);
    resume->runAction(RepeatForever::create(
        Sequence::create(ScaleTo::create(0.2f, 0.9f, 1.2f), ScaleTo::create(0.2f, 1, 1),
                         ScaleTo::create(0.2f, 1.2f, 0.9f), ScaleTo::create(0.2f, 1, 1))));
    auto replay = button("Menu_Replay.png", [this] { restartContinue(); });
    replay->setAnchorPoint(Vec2(0, 1));
    replay->setPosition(0, H);
    overlayButton_ = resume;
    overlayMenu_ = Menu::create(resume.get(), replay.get());
    overlayMenu_->setPosition(0, 0);
    overlayMenu_->setEnabled(false);
    overlay_->addChild(overlayMenu_.get());
}

// The button that stands for the screen at the moment: the overlay's while that is shown,
// otherwise the form's own. The null check covers a call made before the overlay is built.
MenuItem* GameoverScene::mainAction() const {
    return overlay_ && overlay_->isVisible() ? overlayButton_.get() : mainButton_.get();
}

// Adds a won run to the saved counters. Enemies, bonuses and gems count on every win, replays
// included, and the same gems go into two counters, gems and coins.
void GameoverScene::bankRun(const RunTotals& player, int level, int levelLength) {
    int32_t meters = saved::get(saved::meters);
    int32_t enemies = saved::get(saved::enemies);
    int32_t bonuses = saved::get(saved::bonuses);
    int32_t gems = saved::get(saved::gems);
    int32_t coins = saved::get(saved::coins);
    int32_t levels = saved::get(saved::levels);
    bool tutorialOff = saved::get(saved::tutDisable);

    // A win on level 1 leaves the setting alone; the first win on a higher level sets it.
    if (!tutorialOff && level > 1)
        saved::set(saved::tutDisable, true);
    // Only the first win of a level counts its distance.
    if (levels <= level) {
        // With levels at 3, winning level 3 adds its length and stores 4; a replay of level 3 then
        // finds 4 above 3 and skips both.
        saved::set(saved::meters, saved::saturatingAdd(meters, levelLength));
        saved::set(saved::levels, level + 1);
    }
    saved::set(saved::enemies, saved::saturatingAdd(enemies, player.enemiesPassed));
    saved::set(saved::bonuses, saved::saturatingAdd(bonuses, player.bonusesCollected));
    saved::set(saved::gems, saved::saturatingAdd(gems, player.gems));
    saved::set(saved::coins, saved::saturatingAdd(coins, player.gems));
    saved::flush();
}

void GameoverScene::update(float /*dt*/) {
    Size visible = Director::getInstance().getVisibleSize();
    // Rewritten on each frame, so turning the page takes no more than a new missionPage_.
    missionLabel_->setString(Missions::line(missionPage_));

    Utils& utils = *Utils::sharedUtils();
    double now = utils.hiresTime();
    if (lastSlideTime_ == 0)
        lastSlideTime_ = now;
    if (now - lastSlideTime_ > kSlideEvery) {
        lastSlideTime_ = now;
        float y = missionLabel_->getPositionY();
        // The line leaves to the left in 0.25 s, turns transparent, changes page and jumps back to
        // the middle unseen, then fades in over 0.3 s. The total of 0.55 s is well below
        // kSlideEvery, so one slide ends before the next begins.
        missionLabel_->runAction(
            Sequence::create(MoveTo::create(0.25f, Vec2(-600, y)), FadeOut::create(0),
                             CallFunc::create([this] { showNextBonus(); }),
                             MoveTo::create(0, Vec2(visible.width / 2, y)), FadeIn::create(0.3f)));
    }

    float length = float(utils.levelLength);
    // Grows by a sixtieth of the total per frame, whatever time has passed: a level of 1200 gains
    // 20 a frame and is full after about 60. The min stops it at the exact length.
    shownDistance_ = std::min(shownDistance_ + length / 60, length);
    char text[32];
    std::snprintf(text, sizeof text, "%i", int(shownDistance_));
    distanceLabel_->setString(text);

    float gems = float(player_.gems);
    // Fractions are kept between frames: 45 gems grow by 0.75 a frame, and the format rounds what
    // is shown to a whole number.
    shownGems_ = std::min(shownGems_ + gems / 60, gems);
    std::snprintf(text, sizeof text, "%.0f", shownGems_);
    gemsLabel_->setString(text);
}

void GameoverScene::showNextBonus() {
    missionPage_ = Missions::nextPage(missionPage_);
}

void GameoverScene::gotoSelection() {
    Utils& utils = *Utils::sharedUtils();
    navigation().gotoClosingDialog(utils.world, utils.level);
}

void GameoverScene::gotoMenu() {
    Utils::sharedUtils()->playMenuMusic();
    navigation().backToMenu();
    AdsHandler::getShared()->showInterstitial();
}

// With an ad ready, the run must not start behind it: the overlay is raised and waits for a tap,
// and the music starts only then. The main menu is disabled so that its buttons do not answer
// under the overlay.
void GameoverScene::restartGame() {
    AdsHandler* ads = AdsHandler::getShared();
    if (ads->isInterstitialAvailable()) {
        ads->showInterstitial();
        overlay_->setVisible(true);
        overlayMenu_->setEnabled(true);
        mainMenu_->setEnabled(false);
        return;
    }
    Utils::sharedUtils()->playWorldMusic(Utils::sharedUtils()->world);
    navigation().restartRun();
}

// Reached from the overlay's buttons; takes the same steps as restartGame does when no ad is
// ready.
void GameoverScene::restartContinue() {
    Utils::sharedUtils()->playWorldMusic(Utils::sharedUtils()->world);
    navigation().restartRun();
}
