/*
 * Builds one of two pages of controls over a background that is made once and stays. refreshPage()
 * makes the page that accessPage_ selects, and a page turn or a language change runs
 * removeControls() first and then refreshPage(), so the controls are made anew instead of edited.
 * A switch is two buttons in one place, of which showPair() leaves one visible; its handler reads
 * the saved flag, stores the opposite, flushes and swaps the pair. The button members point only
 * at the page now shown and are null for controls it lacks.
 */
#include "ui/OptionsScene.h"

#include "common/BuildSettings.h"
#include "common/LocalizedString.h"
#include "common/Navigation.h"
#include "common/SavedKeys.h"
#include "common/UiParts.h"
#include "common/Utils.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/audio/AudioEngine.h"
#include "engine/director/Director.h"
#include "engine/scene/SpriteFrame.h"
#include "platform/WrapperX.h"

#include <iterator>

using namespace engine;

namespace {

constexpr const char* kOnPicture = "Menu_PlayVuoto.png";
constexpr const char* kOffPicture = "Menu_ShopVuoto.png";
constexpr const char* kBackPicture = "Menu_Indietro.png";
constexpr const char* kForwardPicture = "Menu_Avanti.png";
// Equal to the shortest wait given to enter(), so the menu appears just as its first button starts
// to slide.
constexpr float kMenuHiddenSeconds = 0.5f;
constexpr float kSlideSeconds = 0.3f;
constexpr float kCreditsFadeSeconds = 0.5f;

// English, French, Italian, German, Spanish, Portuguese, Russian, Arabic, then English again.
constexpr int kLanguageCycle[] = {0, 2, 3, 4, 5, 11, 7, 12};

} // namespace

RefPtr<Scene> OptionsScene::scene() {
    auto scene = Scene::create();
    scene->addChild(create().get());
    return scene;
}

RefPtr<OptionsScene> OptionsScene::create() {
    return RefPtr<OptionsScene>(new OptionsScene());
}

OptionsScene::OptionsScene() {
    // Its background and buttons are the play screens' ones; loading them again costs nothing.
    SpriteFrameCache::getInstance().addSpriteFramesWithFile(ui::kPlayInterfaceAtlas);
    background_ = ui::picture("Sfondo_Farfalle.png");
    if (background_) {
        ui::fillWindow(background_.get());
        addChild(background_.get());
    }
    // accessPage_ is still false here, so the screen opens on the first page. Nothing has been
    // built yet, which is why this call needs no removeControls() before it.
    refreshPage();
}

int OptionsScene::nextLanguage(int current) {
    // The loop stops one short of the end so that i + 1 stays inside the array. With 5 it matches
    // at index 4 and gives 11; 12 sits in the last place, is never compared, and falls through to
    // 0.
    constexpr size_t count = std::size(kLanguageCycle);
    // Arabic, "not chosen" and languages the game lacks all lead to English.
    for (size_t i = 0; i + 1 < count; ++i)
        if (kLanguageCycle[i] == current)
            return kLanguageCycle[i + 1];
    return kLanguageCycle[0];
}

RefPtr<MenuItemSprite> OptionsScene::button(const char* picture, const char* key,
                                            const char* english, void (OptionsScene::*action)()) {
    // Wraps the method in a callback for the overload below. It captures a plain pointer, so a
    // button does not keep its own screen alive.
    return button(picture, key, english, [this, action](Node*) { (this->*action)(); });
}

RefPtr<MenuItemSprite> OptionsScene::button(const char* picture, const char* key,
                                            const char* english, MenuItem::Callback callback) {
    auto item = MenuItemImage::create(picture, picture, std::move(callback));
    Size size = item->getContentSize();
    auto label = ui::localizedLabel(LocalizedString(key, english), ui::kInterfaceFont, 36,
                                    ui::buttonTextBox(size));
    // Translations differ in length while the picture does not, so a long text is shrunk to the
    // box instead of spilling over the button.
    label->setShrinkToFit(true);
    label->setTextColor(Color4B::BLACK);
    label->setAnchorPoint(Vec2(0.5f, 0.5f));
    label->setPosition(size.width / 2, size.height / 2);
    // As a child of the item, the label slides, hides and goes away with it.
    item->addChild(label.get(), 1);
    return item;
}

// Both buttons of a pair lie in the same place, so visibility and enabling change together: only
// the one that is seen may take the tap.
void OptionsScene::showPair(MenuItem* on, MenuItem* off, bool isOn) {
    on->setVisible(isOn);
    on->setEnabled(isOn);
    off->setVisible(!isOn);
    off->setEnabled(!isOn);
}

// fromSide is 1 to come from the right and -1 from the left. With x = 0.7w and 1 the item starts
// at 1.7w, beyond the right edge; with x = 0.3w and -1 it starts at -0.7w.
void OptionsScene::enter(MenuItem* item, float x, float y, float fromSide, float wait) {
    float w = Director::getInstance().getVisibleSize().width;
    item->setPosition(x + fromSide * w, y);
    item->runAction(
        Sequence::create(DelayTime::create(wait), MoveTo::create(kSlideSeconds, Vec2(x, y))));
}

// Only adds controls. Once a page exists, removeControls() must run first, or the old menu and
// labels would stay on the layer with no member left to reach them.
void OptionsScene::refreshPage() {
    if (accessPage_) {
        buildAccessPage();
        return;
    }
    Size visible = Director::getInstance().getVisibleSize();
    float w = visible.width, h = visible.height;

    // The back button comes before addTitle(), which takes the title's box from its size.
    back_ = MenuItemImage::create(kBackPicture, kBackPicture, [this](Node*) { backToMenu(); });
    back_->setAnchorPoint(Vec2(0, 1));
    back_->setPosition(0, h);
    access_ = MenuItemImage::create(kForwardPicture, kForwardPicture,
                                    [this](Node*) { showAccessPage(true); });
    access_->setAnchorPoint(Vec2(1, 1));
    access_->setPosition(w, h);

    addTitle("t1065", "OPTIONS");

    audioOn_ = button(kOnPicture, "t1061", "Audio ON", &OptionsScene::handleSound);
    audioOff_ = button(kOffPicture, "t1062", "Audio OFF", &OptionsScene::handleSound);
    tutorialOn_ = button(kOnPicture, "t1063", "Tutorial ON", &OptionsScene::handleTut);
    tutorialOff_ = button(kOffPicture, "t1064", "Tutorial OFF", &OptionsScene::handleTut);
    language_ = button(kOffPicture, "t1132", "English", &OptionsScene::changeLang);
    policy_ = button(kOffPicture, "t1054", "Policy", &OptionsScene::gotoPolicy);
    terms_ = button(kOffPicture, "t1053", "Terms", &OptionsScene::gotoTerms);
    invite_ = button(kOffPicture, "t1055", "Invite", &OptionsScene::gotoInvite);
    moreGames_ = button(kOffPicture, "t1056", "More Games", &OptionsScene::gotoMoreGames);

    credits_ = ui::localizedLabel(LocalizedString("t1002", "Credits"), ui::kBalloonFont, 20,
                                  Size(w - 40, 90));
    credits_->setTextColor(Color4B::WHITE);
    credits_->enableOutline(Color4B::BLACK, 1);
    credits_->setAnchorPoint(Vec2(0.5f, 0));
    credits_->setPosition(w / 2, 10);
    credits_->setOpacity(0);
    addChild(credits_.get());

    // These two flags store "disabled", so each is negated: a false audioDisable shows the ON
    // button.
    showPair(audioOn_.get(), audioOff_.get(), !saved::get(saved::audioDisable));
    showPair(tutorialOn_.get(), tutorialOff_.get(), !saved::get(saved::tutDisable));

    menu_ = Menu::create(back_.get(), access_.get(), audioOn_.get(), audioOff_.get(),
                         tutorialOn_.get(), tutorialOff_.get(), language_.get(), policy_.get(),
                         terms_.get(), invite_.get(), moreGames_.get());
    showMenuLater();

    // The rows alternate right and left, each 75 points lower and 0.2 seconds later than the one
    // before. The last, at 1.7 seconds, is in place after 2.0. Both halves of a pair get the same
    // path and wait, so a switch flipped during the slide shows its other half at the same spot.
    const float right = 0.7f * w, left = 0.3f * w;
    enter(audioOn_.get(), right, h - 170, 1, 0.5f);
    enter(audioOff_.get(), right, h - 170, 1, 0.5f);
    enter(language_.get(), right, h - 320, 1, 0.9f);
    enter(policy_.get(), right, h - 470, 1, 1.3f);
    enter(moreGames_.get(), right, h - 620, 1, 1.7f);
    enter(tutorialOn_.get(), left, h - 245, -1, 0.7f);
    enter(tutorialOff_.get(), left, h - 245, -1, 0.7f);
    enter(terms_.get(), left, h - 395, -1, 1.1f);
    enter(invite_.get(), left, h - 545, -1, 1.5f);

    credits_->runAction(FadeIn::create(kCreditsFadeSeconds));
}

void OptionsScene::addTitle(const char* key, const char* english) {
    Size visible = Director::getInstance().getVisibleSize();
    Size backSize = back_->getContentSize();
    // The box leaves one back button's width free on both sides, which keeps the title centred and
    // clear of the corner arrows.
    title_ = ui::localizedLabel(LocalizedString(key, english), ui::kInterfaceFont, 48,
                                Size(visible.width - 2 * backSize.width, backSize.height));
    title_->setTextColor(Color4B::WHITE);
    title_->enableOutline(Color4B::BLACK, 2);
    title_->setAnchorPoint(Vec2(0.5f, 0.5f));
    title_->setPosition(visible.width / 2, visible.height - backSize.height / 2);
    addChild(title_.get());
}

void OptionsScene::showMenuLater() {
    menu_->setPosition(0, 0);
    // Hidden at first, so a tap while the page is still being built does nothing.
    menu_->setVisible(false);
    menu_->runAction(Sequence::create(DelayTime::create(kMenuHiddenSeconds), Show::create()));
    addChild(menu_.get());
}

// The accessibility switches: each an ON/OFF pair over one saved flag, laid out as the first
// page's pairs, alternating right and left from the top.
const OptionsScene::AccessSwitch OptionsScene::kAccessSwitches[] = {
    {&saved::toggleFlight, "t4501", "Toggle flight ON", "t4502", "Toggle flight OFF"},
    {&saved::slowGame, "t4503", "Slower game ON", "t4504", "Slower game OFF"},
    {&saved::reducedMotion, "t4505", "Reduced motion ON", "t4506", "Reduced motion OFF"},
    {&saved::soundCues, "t4507", "Sound cues ON", "t4508", "Sound cues OFF"},
};

void OptionsScene::buildAccessPage() {
    Size visible = Director::getInstance().getVisibleSize();
    float w = visible.width, h = visible.height;
    back_ =
        MenuItemImage::create(kBackPicture, kBackPicture, [this](Node*) { showAccessPage(false); });
    back_->setAnchorPoint(Vec2(0, 1));
    back_->setPosition(0, h);
    addTitle("t4500", "ACCESSIBILITY");

    menu_ = Menu::create(back_.get());
    for (size_t i = 0; i < std::size(kAccessSwitches); ++i) {
        const AccessSwitch& sw = kAccessSwitches[i];
        // The index is captured by value because the callback runs long after the loop has ended.
        // Both halves share it, since flipAccess() finds the direction from the saved flag.
        auto flip = [this, i](Node*) { flipAccess(i); };
        auto on = button(kOnPicture, sw.onKey, sw.onEnglish, flip);
        auto off = button(kOffPicture, sw.offKey, sw.offEnglish, flip);
        // Unlike the first page's flags, these store "on" and are passed without negation.
        showPair(on.get(), off.get(), saved::get(*sw.key));
        bool right = i % 2 == 0;
        // Gives the first page's slots: i = 2 is on the right at h - 320 after 0.9 seconds, where
        // the language button stands there.
        float y = h - 170 - 75 * float(i), wait = 0.5f + 0.2f * float(i);
        for (auto* item : {on.get(), off.get()}) {
            enter(item, right ? 0.7f * w : 0.3f * w, y, right ? 1 : -1, wait);
            menu_->addChild(item);
        }
        accessOn_[i] = on;
        accessOff_[i] = off;
    }
    showMenuLater();
}

void OptionsScene::showAccessPage(bool show) {
    // Set before the rebuild, because refreshPage() reads it to choose the page.
    accessPage_ = show;
    removeControls();
    refreshPage();
}

void OptionsScene::flipAccess(size_t which) {
    const saved::BoolKey& key = *kAccessSwitches[which].key;
    bool now = !saved::get(key);
    saved::set(key, now);
    saved::flush();
    showPair(accessOn_[which].get(), accessOff_[which].get(), now);
}

// Takes the page off the layer and clears the members that point into it. Assigning retired_
// releases the page removed the time before, so at most one old page is kept.
void OptionsScene::removeControls() {
    // The language button's own touch is still being handled: the old page stays alive until
    // the next rebuild.
    retired_ = {menu_, title_, credits_};
    // The accessibility page has no credits line, so that entry may be null.
    for (auto& node : retired_)
        if (node)
            node->removeFromParent();
    menu_ = nullptr;
    title_ = credits_ = nullptr;
    back_ = access_ = audioOn_ = audioOff_ = tutorialOn_ = tutorialOff_ = nullptr;
    for (size_t i = 0; i < std::size(kAccessSwitches); ++i)
        accessOn_[i] = accessOff_[i] = nullptr;
    language_ = policy_ = terms_ = invite_ = moreGames_ = nullptr;
}

void OptionsScene::backToMenu() {
    // Two taps in one frame must not pop the menu beneath as well.
    if (closed_)
        return;
    // Nothing resets this flag, so one screen object can leave only once.
    closed_ = true;
    navigation().back();
}

// Both audio buttons come here, and the saved flag, not the button tapped, decides the direction.
// If sound was disabled, the flag becomes false, ON is shown and the menu music starts; otherwise
// music and running effects are cut off at once.
void OptionsScene::handleSound() {
    bool wasDisabled = saved::get(saved::audioDisable);
    saved::set(saved::audioDisable, !wasDisabled);
    saved::flush();
    bool soundOn = wasDisabled;
    showPair(audioOn_.get(), audioOff_.get(), soundOn);
    if (soundOn) {
        Utils::sharedUtils()->playMenuMusic();
    } else {
        auto& audio = AudioEngine::getInstance();
        audio.stopBackgroundMusic();
        audio.stopAllEffects();
    }
}

void OptionsScene::handleTut() {
    bool wasDisabled = saved::get(saved::tutDisable);
    // The old "disabled" value is also the new "on" state, so it goes to showPair() as it is.
    showPair(tutorialOn_.get(), tutorialOff_.get(), wasDisabled);
    saved::set(saved::tutDisable, !wasDisabled);
    saved::flush();
}

void OptionsScene::changeLang() {
    // The language changes before the rebuild because labels take their text when they are made.
    // The rebuild also replays the entrance.
    ForceLanguage(nextLanguage(saved::get(saved::language)));
    removeControls();
    refreshPage();
}

void OptionsScene::gotoPolicy() {
    WrapperX::sharedWrapperX()->openUrl(build_settings::privacyUrl);
}

void OptionsScene::gotoTerms() {
    WrapperX::sharedWrapperX()->openUrl(build_settings::termsUrl);
}

void OptionsScene::gotoInvite() {
    WrapperX::sharedWrapperX()->gotoInvite();
}

void OptionsScene::gotoMoreGames() {
    WrapperX::sharedWrapperX()->openUrl(build_settings::storePageUrl);
}
