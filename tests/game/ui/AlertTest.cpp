#include "ScreenOutlines.h"
#include "support/ScreenTest.h"

#include "common/UiParts.h"
#include "platform/GenericAlert.h"
#include "ui/AcceptAlert.h"
#include "ui/LevelSelectionScene.h"
#include "ui/OptionsScene.h"

#include "common/LocalizedTable.h"

#include <cmath>

using namespace engine;

namespace {

class AlertTest : public ScreenTest {
  protected:
    int firstCalls = 0, goneCalls = 0;
    RefPtr<Scene> stage;

    GenericAlert* showGeneric() {
        stage = Scene::create();
        stage->addChild(Layer::create().get());
        auto alert = GenericAlert::createGenericAlert(
            "Gui_Cuore.png", "Question?", "Video", "No, thanks", [this] { ++firstCalls; },
            [this] { ++goneCalls; });
        stage->addChild(alert.get(), 199);
        director().runWithScene(stage.get());
        seconds(0.5); // slid in
        return alert.get();
    }
    bool onStage(Node* node) { return node->getParent() == stage.get(); }
    Vec2 firstButton() { return Vec2(0.3f * width(), 0.3f * height()); }
    Vec2 secondButton() { return Vec2(0.7f * width(), 0.3f * height()); }
    Vec2 loadingItem() { return Vec2(width() / 2, height() / 2); }
    Vec2 background() { return Vec2(20, height() - 20); }
};

TEST_F(AlertTest, GenericAlertAnswersCloseOrWaitAsTheyShould) {
    struct Case {
        const char* name;
        std::vector<int> taps; // 0 background, 1 first, 2 second, 3 loading
        int first, gone;
        bool removed;
    };
    const Case cases[] = {
        {"background", {0}, 0, 1, true},
        {"second button", {2}, 0, 1, true},
        {"first button waits", {1}, 1, 0, false},
        {"first, then loading", {1, 3}, 1, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        firstCalls = goneCalls = 0;
        GenericAlert* alert = showGeneric();
        RefPtr<GenericAlert> keep(alert);
        for (int answer : c.taps) {
            Vec2 at = answer == 0   ? background()
                      : answer == 1 ? firstButton()
                      : answer == 2 ? secondButton()
                                    : loadingItem();
            tap(at);
            seconds(0.5);
        }
        EXPECT_EQ(firstCalls, c.first);
        EXPECT_EQ(goneCalls, c.gone);
        EXPECT_EQ(!onStage(alert), c.removed);
        if (!c.removed) {
            EXPECT_TRUE(alert->isLoading());
        }
        resetDirector();
    }
}

TEST_F(AlertTest, RepeatedTapsWhileSlidingOutCallOnGoneOnce) {
    GenericAlert* alert = showGeneric();
    RefPtr<GenericAlert> keep(alert); // still readable once the stage lets it go
    tap(background());
    frames(6);
    tap(background());
    frames(6);
    tap(secondButton());
    seconds(0.5);
    EXPECT_EQ(goneCalls, 1);
    EXPECT_FALSE(onStage(alert));
}

TEST_F(AlertTest, TapsWithinATenthOfASecondAreRefused) {
    GenericAlert* alert = showGeneric();
    RefPtr<GenericAlert> keep(alert);
    Utils::sharedUtils()->clickDelayer(); // a tap accepted just now elsewhere
    alert->closeAlert(GenericAlert::Second);
    seconds(0.5);
    EXPECT_TRUE(onStage(alert));
    alert->closeAlert(GenericAlert::Second);
    seconds(0.5);
    EXPECT_FALSE(onStage(alert));
}

TEST_F(AlertTest, AVideoResultAfterTheLoadingItemWasTappedReachesNobody) {
    // The level map asks for the video from the alert's first button; tapping "Loading..."
    // gives up on it, so a late result must not start a level.
    auto map = LevelSelectionScene::scene();
    director().runWithScene(map.get());
    seconds(0.6);
    auto* screen = top<LevelSelectionScene>();
    ASSERT_NE(screen, nullptr);
    screen->showConfirm(1);
    seconds(0.5);
    tap(firstButton());
    ASSERT_EQ(AdsHandler::getShared()->resultListener(), static_cast<AdsListener*>(screen));
    EXPECT_EQ(host.calls.back(), "requestOffers"); // nothing was ready, so one is asked for
    seconds(0.2);
    tap(loadingItem());
    EXPECT_EQ(AdsHandler::getShared()->resultListener(), nullptr);
    seconds(0.5);
    // Declining through the loading item starts the level the normal way.
    EXPECT_EQ(scenes(), (std::vector<std::string>{"LevelSelectionScene", "DialogScene"}));
    size_t events = host.events.size();
    AdsHandler::getShared()->rewardedVideoCallBack(1);
    seconds(0.6);
    EXPECT_EQ(scenes().size(), 2u);
    EXPECT_EQ(host.events.size(), events);
    EXPECT_EQ(Utils::sharedUtils()->gemMultiplier, 1);
}

TEST_F(AlertTest, AnOwnerThatDismissesTheAlertFromTheFirstButtonLeavesNothingDangling) {
    // The bonus cards and the level map drop their alert when a video result comes back; a
    // result delivered at once, inside the first button's own call, must find the alert alive.
    stage = Scene::create();
    stage->addChild(Layer::create().get());
    GenericAlert* raw = nullptr;
    {
        auto alert = GenericAlert::createGenericAlert(
            "Gui_Cuore.png", "Question?", "Video", "No, thanks",
            [&raw, this] {
                ++firstCalls;
                raw->dismiss();
            },
            [this] { ++goneCalls; });
        raw = alert.get();
        stage->addChild(alert.get(), 199);
    }
    director().runWithScene(stage.get());
    seconds(0.5);
    tap(firstButton());
    seconds(0.5);
    EXPECT_EQ(firstCalls, 1);
    EXPECT_EQ(goneCalls, 0);
    EXPECT_EQ(stage->getChildrenCount(), 1u);
}

// Every word on a button of `root` stays whole and keeps clear of the button's rim (Portuguese
// "Tutorial DESLIGADO", Russian "Нет, спасибо" used to fill their buttons edge to edge).
void expectButtonWordsClearOfTheRim(Node* root, const std::string& where) {
    for (auto& child : root->getChildren()) {
        expectButtonWordsClearOfTheRim(child.get(), where);
        auto* label = dynamic_cast<Label*>(child.get());
        if (!label || !dynamic_cast<MenuItem*>(root) || label->getString().empty())
            continue;
        const Size button = root->getContentSize(), text = label->getTextSize();
        const std::string what = where + ": \"" + label->getString() + "\"";
        EXPECT_FALSE(label->hasCutWord()) << what;
        EXPECT_LE(text.width, button.width - 2 * ui::kButtonTextMarginX) << what;
        EXPECT_LE(text.height, button.height - 2 * ui::kButtonTextMarginY) << what;
    }
}

TEST_F(AlertTest, ButtonWordsOfAlertsAndOptionsKeepClearOfTheRimInEveryLanguage) {
    for (size_t l = 0; l < LocalizedTable::languageCount; ++l) {
        const auto& language = LocalizedTable::languages()[l];
        ForceLanguage(language.number);
        LocalizedString("t1001", "");
        auto alert = GenericAlert::createGenericAlert(
            "Gui_Cuore.png", "?", LocalizedString("t1122", "Video"),
            LocalizedString("t1123", "No, thanks"), nullptr, nullptr);
        expectButtonWordsClearOfTheRim(alert.get(), std::string(language.code) + " alert");
        auto options = OptionsScene::create();
        expectButtonWordsClearOfTheRim(options.get(), std::string(language.code) + " options");
    }
    ForceLanguage(0);
}

// Relative luminance of an sRGB colour, and the contrast of two (1 to 21).
double luminance(uint8_t r, uint8_t g, uint8_t b) {
    auto channel = [](double c) {
        c /= 255;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(r) + 0.7152 * channel(g) + 0.0722 * channel(b);
}
double contrast(double a, double b) {
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// The mean luminance of a button picture's face where its word lies: the seen pixels of the
// middle third of its height.
double faceLuminance(const Sprite* picture) {
    const outlines::FramePixels* pixels = outlines::framePixels(picture);
    if (!pixels)
        return -1;
    const Rect& r = pixels->rect;
    double sum = 0;
    int n = 0;
    for (int y = int(r.getMinY() + r.size.height / 3); y < int(r.getMaxY() - r.size.height / 3);
         ++y)
        for (int x = int(r.getMinX()); x < int(r.getMaxX()); ++x)
            if (const uint8_t* p = pixels->atlas->pixel(x, y); p[3] >= outlines::kSeenAlpha)
                sum += luminance(p[0], p[1], p[2]), ++n;
    return n ? sum / n : -1;
}

// Every word set on a button of `root` without an outline stands out from the button's face
// as large text must, 3 : 1 at least (white words on the light green buttons did not).
void expectButtonWordsStandOut(Node* root, const std::string& where) {
    for (auto& child : root->getChildren()) {
        expectButtonWordsStandOut(child.get(), where);
        auto* label = dynamic_cast<Label*>(child.get());
        auto* button = dynamic_cast<MenuItemSprite*>(root);
        if (!label || !button || label->getString().empty() || label->getOutlineWidth() > 0)
            continue;
        const auto* picture = dynamic_cast<const Sprite*>(button->getNormalImage());
        ASSERT_NE(picture, nullptr) << where;
        const double face = faceLuminance(picture);
        ASSERT_GE(face, 0) << where << ": the button's pixels cannot be read";
        const Color4B& c = label->getTextColor();
        EXPECT_GE(contrast(luminance(c.r, c.g, c.b), face), 3.0)
            << where << ": \"" << label->getString() << "\"";
    }
}

TEST_F(AlertTest, ButtonWordsOfAlertsAndOptionsStandOutFromTheirButtons) {
    auto alert = GenericAlert::createGenericAlert("Gui_Cuore.png", "?", "Video", "No, thanks",
                                                  nullptr, nullptr);
    expectButtonWordsStandOut(alert.get(), "alert");
    expectButtonWordsStandOut(AcceptAlert::createAcceptAlert().get(), "terms");
    expectButtonWordsStandOut(OptionsScene::create().get(), "options");
}

class AcceptAlertTest : public ScreenTest {
  protected:
    RefPtr<Scene> stage;
    AcceptAlert* show() {
        stage = Scene::create();
        stage->addChild(Layer::create().get());
        auto alert = AcceptAlert::createAcceptAlert();
        stage->addChild(alert.get());
        director().runWithScene(stage.get());
        seconds(0.5);
        return alert.get();
    }
    Vec2 accept() { return Vec2(0.5f * width(), 0.2f * height()); }
    int consentRequests() {
        return int(std::count(host.calls.begin(), host.calls.end(), "consentGDPR"));
    }
};

TEST_F(AcceptAlertTest, OnlyAcceptClosesItAndItIsStoredAtOnce) {
    AcceptAlert* alert = show();
    RefPtr<AcceptAlert> keep(alert); // still readable once the stage lets it go
    tap(20, height() - 20);          // the background
    seconds(0.2);
    tap(0.5f * width(), 0.55f * height()); // terms
    seconds(0.2);
    tap(0.5f * width(), 0.4f * height()); // policy
    seconds(0.5);
    EXPECT_EQ(alert->getParent(), stage.get());
    EXPECT_EQ(saved::get(saved::accept), 0);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"openUrl https://skyvane.org/terms",
                                                    "openUrl https://skyvane.org/privacy"}));
    tap(accept());
    EXPECT_EQ(saved::get(saved::accept), 1);
    EXPECT_EQ(consentRequests(), 1);
    engine::UserDefault::destroyInstance(); // flushed: a fresh read from disk sees it
    EXPECT_EQ(saved::get(saved::accept), 1);
    seconds(0.5);
    EXPECT_EQ(alert->getParent(), nullptr);
}

TEST_F(AcceptAlertTest, TwoTapsOnAcceptWithinATenthOfASecondCloseItOnce) {
    AcceptAlert* alert = show();
    RefPtr<AcceptAlert> keep(alert);
    alert->acceptAlert(1);
    time->advance(0.05);
    alert->acceptAlert(1);
    EXPECT_EQ(consentRequests(), 1);
    seconds(0.5);
    EXPECT_EQ(alert->getParent(), nullptr);
}

} // namespace
