/*
 * Drives the logo and main menu screens through simulated time and taps, then checks what is on
 * the scene stack, in the texture cache and among the menu's child nodes. Most tests open the
 * menu, let its entrance run for about three seconds, and only then tap or look for words and
 * sprites. Saved values such as the accepted terms are set before the menu opens, because they
 * decide what the entrance ends with. Many checks sit just before and just after a moment in an
 * animation, so a change to those durations means changing the seconds here too.
 */
#include "support/ScreenTest.h"
#include "support/StillnessProbe.h"

#include "app/LogoScene.h"
#include "app/SceneFlow.h"
#include "engine/scene/Texture.h"
#include "ui/AcceptAlert.h"
#include "ui/MenuScene.h"

using namespace engine;

namespace {

class MenuSceneTest : public ScreenTest {
  protected:
    // One frame is stepped before the top layer is asked for, so the entrance has barely begun
    // when the menu is returned. The pointer is borrowed and must not be deleted by the test.
    MenuScene* open() {
        director().runWithScene(MenuScene::scene().get());
        frames(1);
        return top<MenuScene>();
    }
    // Covers the menu with another screen and comes back: a new entrance.
    void leaveAndReturn() {
        // The menu is pushed under, not replaced, so a pointer from open() is still valid after
        // the return.
        director().pushScene(Scene::create().get());
        frames(2);
        director().popScene();
        frames(2);
    }
    // Looks through direct children only and gives null when no alert is up, which the tests use
    // as their sign of absence.
    static AcceptAlert* termsAlert(MenuScene* menu) {
        for (auto& child : menu->getChildren())
            if (auto* alert = dynamic_cast<AcceptAlert*>(child.get()))
                return alert;
        return nullptr;
    }
    // Matches the start of the frame name only, so the title is found in any language and the
    // caller compares the full name.
    static Sprite* titleSprite(MenuScene* menu) {
        for (auto& child : menu->getChildren())
            if (auto* sprite = dynamic_cast<Sprite*>(child.get()))
                if (sprite->getSpriteFrame() &&
                    sprite->getSpriteFrame()->getName().rfind("SKV_Titolo_", 0) == 0)
                    return sprite;
        return nullptr;
    }
};

TEST_F(MenuSceneTest, TheLogoLoadsThePicturesTheMenusDrawAheadAndTakesItsOwnAwayWithIt) {
    auto& textures = TextureCache::getInstance();
    // Both caches are emptied first, so any picture found later was loaded while the logo ran.
    SpriteFrameCache::getInstance().removeSpriteFrames();
    textures.removeAllTextures();
    director().runWithScene(LogoScene::scene().get());
    frames(2);
    EXPECT_FALSE(textures.isLoadingAhead()) << "in the first frames, which set up the drawing";
    seconds(3.0); // the logo lasts 3.4 s
    EXPECT_EQ(scenes(), std::vector<std::string>{"LogoScene"});
    EXPECT_FALSE(textures.isLoadingAhead());
    for (int i = 0; i <= 4; ++i) {
        const std::string picture = "skv-" + std::to_string(i) + ".png";
        EXPECT_EQ(textures.getTextureForKey(picture) != nullptr, i != 3)
            << picture << ": only the story and the third world draw skv-3";
    }
    EXPECT_NE(textures.getTextureForKey("brlogo.png"), nullptr);
    // Brings the total to just over 3.5 s, past the logo's 3.4 s; the check before it stood at
    // just over 3.0 s.
    seconds(0.5);
    EXPECT_EQ(scenes(), std::vector<std::string>{"MenuScene"});
    for (const char* shownOnce : {"brlogo.png", "tw_logo.png", "Loading.png"})
        EXPECT_EQ(textures.getTextureForKey(shownOnce), nullptr) << shownOnce; // gone with the logo
}

TEST_F(MenuSceneTest, TheMenuLayerIsFoundByItsTag) {
    auto scene = MenuScene::scene();
    EXPECT_NE(dynamic_cast<MenuScene*>(scene->getChildByTag(MenuScene::kLayerTag)), nullptr);
    EXPECT_EQ(scene->getChildren().front()->getDescription(), "MenuScene");
}

TEST_F(MenuSceneTest, TitleAndWordsAreRebuiltInTheNewLanguageOnReturn) {
    MenuScene* menu = open();
    seconds(3.5);
    ASSERT_NE(titleSprite(menu), nullptr);
    EXPECT_EQ(titleSprite(menu)->getSpriteFrame()->getName(), "SKV_Titolo_En.png");
    EXPECT_TRUE(has(texts(menu->playShopMenu()), "PLAY"));
    ForceLanguage(2); // French, as the options screen does
    leaveAndReturn();
    EXPECT_EQ(titleSprite(menu)->getSpriteFrame()->getName(), "SKV_Titolo_Fr.png");
    auto words = texts(menu->playShopMenu());
    EXPECT_FALSE(has(words, "PLAY"));
    EXPECT_TRUE(has(words, LocalizedString("t1035", "PLAY")));
    // A rebuild that added the new words without removing the old ones would give four here.
    EXPECT_EQ(words.size(), 2u); // the old words are gone
}

TEST_F(MenuSceneTest, TheEntranceEndsWithTheTermsAlertUntilTheyAreAccepted) {
    MenuScene* menu = open();
    seconds(3.1);
    // With the next check this brackets the alert's arrival: absent at about 3.1 s, present by
    // about 3.3 s.
    EXPECT_EQ(termsAlert(menu), nullptr);
    seconds(0.2);
    AcceptAlert* first = termsAlert(menu);
    ASSERT_NE(first, nullptr);
    // Nothing has been saved as accepted at this point, so the next entrance has to ask again.
    first->removeFromParent(); // as if it had gone without an answer
    leaveAndReturn();
    seconds(3.6);
    AcceptAlert* again = termsAlert(menu);
    ASSERT_NE(again, nullptr);
    tap(0.5f * width(), 0.2f * height());
    seconds(0.5);
    EXPECT_EQ(termsAlert(menu), nullptr);
    EXPECT_EQ(saved::get(saved::accept), 1);
    leaveAndReturn();
    seconds(3.5);
    EXPECT_EQ(termsAlert(menu), nullptr);
}

TEST_F(MenuSceneTest, TheExitQuestionShowsWithoutAFreshInterstitialAndNoGoesBack) {
    // Accepted terms keep the alert from coming up over the buttons tapped below.
    saved::set(saved::accept, 1);
    MenuScene* menu = open();
    seconds(3.5);
    tap(width() - 120, 60); // the exit button of the bar
    EXPECT_TRUE(menu->isConfirmShown());
    // Compares the whole list, so any other call to the host by this point would fail too.
    EXPECT_EQ(host.calls,
              (std::vector<std::string>{"requestInterstitial"})); // none to show: one is asked for
    EXPECT_FALSE(menu->playShopMenu()->isEnabled());
    EXPECT_FALSE(menu->barMenu()->isEnabled());
    EXPECT_TRUE(has(texts(menu), "Are you sure?"));
    tap(width() - 300, height() / 4); // No
    EXPECT_FALSE(menu->isConfirmShown());
    EXPECT_TRUE(menu->playShopMenu()->isEnabled());
    EXPECT_TRUE(menu->barMenu()->isEnabled());
    EXPECT_FALSE(director().isEndRequested());
    tap(width() - 120, 60);
    tap(300, height() / 4); // Yes
    EXPECT_TRUE(director().isEndRequested());
}

TEST_F(MenuSceneTest, PlayShowsTheLoadingLayerThenPushesTheLevelMap) {
    saved::set(saved::accept, 1);
    open();
    seconds(3.5);
    tap(width() / 2, height() / 2);
    tap(width() / 2, height() / 2); // a second tap while loading starts nothing more
    seconds(1.1);
    // The push falls between about 1.1 s and 1.5 s after the taps, and the menu stays beneath the
    // map.
    EXPECT_EQ(scenes(), (std::vector<std::string>{"MenuScene"}));
    seconds(0.4);
    EXPECT_EQ(scenes(), (std::vector<std::string>{"MenuScene", "LevelSelectionScene"}));
    seconds(1.5);
    // The extra wait gives a second push, had the second tap started one, time to show up as a
    // third scene.
    EXPECT_EQ(scenes().size(), 2u);
}

TEST_F(MenuSceneTest, SpaceshipsCrossTheSkyOnceTheEntranceIsOver) {
    saved::set(saved::accept, 1);
    MenuScene* menu = open();
    Node* city = nullptr;
    for (auto& child : menu->getChildren())
        if (auto* sprite = dynamic_cast<Sprite*>(child.get()))
            if (sprite->getSpriteFrame() && sprite->getSpriteFrame()->getName() == "Menu_Citta.png")
                city = sprite;
    ASSERT_NE(city, nullptr);
    seconds(3.1);
    // Ships are counted as children of the city sprite: none at about 3.1 s, two by about 5.3 s.
    EXPECT_EQ(city->getChildrenCount(), 0u);
    seconds(2.2);
    EXPECT_EQ(city->getChildrenCount(), 2u);
}

TEST_F(MenuSceneTest, WithReducedMotionTheStripeBandDoesNotSweepAcross) {
    for (bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced motion" : "full motion");
        // Restarts the fixture by hand so each pass gets its own; the setting is then written
        // before the menu is built.
        TearDown();
        SetUp();
        saved::set(saved::reducedMotion, reduced);
        MenuScene* menu = open();
        ASSERT_NE(menu, nullptr);
        const Node* stripes = nullptr;
        eachNode(menu, [&](const Node* node) {
            auto* sprite = dynamic_cast<const Sprite*>(node);
            if (sprite && sprite->getSpriteFrame() &&
                sprite->getSpriteFrame()->getName() == "Righe_SIZED.png")
                stripes = sprite;
        });
        ASSERT_NE(stripes, nullptr);
        Stillness seen = watch(menu, 4, [&] { seconds(0.25); });
        // One line covers both passes: with reduced motion the stripes must have no recorded move,
        // while with full motion a count of 0 makes the left side true against false and fails.
        EXPECT_EQ(seen.moved.count(stripes) == 0, reduced);
        if (reduced) {
            EXPECT_EQ(stripes->getDisplayedOpacity(), 0);
        }
    }
}

} // namespace
