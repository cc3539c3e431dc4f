/*
 * Drives the achievements screen from saved counters and checks which tier it shows, how its five
 * boxes are laid out and when a completed tier is paid out. The tests write saved values before
 * opening the screen, because the boxes and the pending collection are worked out from them at
 * that point. They then let time pass with seconds() and compare the boxes with the saved values.
 * A saved value that reads -1 has not been written by the test or by the screen.
 */
#include "StoreTestSupport.h"

#include "common/BuildSettings.h"
#include "common/LocalizedString.h"
#include "progress/Achievements.h"

using namespace engine;

namespace {

class AchievementsTest : public BoxScreenTest {
  protected:
    Achievements* screen() { return open<Achievements>(); }
    static std::string flag(const char* suffix) { return saved::achievementFlag(suffix); }
    // Tier 1's four counters at their thresholds, or all but the gems.
    static void reachTierOne(bool allFour = true) {
        setSaved("saved_meters", 3000);
        setSaved("saved_enemies", 150);
        setSaved("saved_bonuses", 2);
        // 199 is one short of the 200 gems the fourth box asks for, so the false case sits right
        // at the boundary and can be recognised in the description text.
        setSaved("saved_gems", allFour ? 200 : 199);
    }
    // The order of the result is the box index, with the mystery box last at index 4, so
    // comparisons are positional. The screen must already be built, since the boxes are used
    // without a null check.
    static std::vector<std::string> titles(Achievements* scene) {
        std::vector<std::string> out;
        for (int i = 0; i < 5; ++i)
            out.push_back(scene->getBox(i)->getTitleLabel()->getString());
        return out;
    }
};

TEST_F(AchievementsTest, TheTierShownFollowsTheCompletedTiers) {
    struct Case {
        int powerups;
        std::vector<std::string> titles;
        bool mysteryBright;
    };
    // The saved count selects the tier: 0 shows the first, 1 the second, 2 the third. A count of 3
    // has no further tier, so the third stays up and only its last box changes, to the gadget's
    // name on the bright background.
    const Case cases[] = {
        {0, {"3000 meters", "150 enemies", "2 bonus", "200 gems", "MYSTERY"}, false},
        {1, {"10000 meters", "300 enemies", "5 bonus", "500 gems", "MYSTERY"}, false},
        {2, {"25000 meters", "600 enemies", "10 bonus", "1000 gems", "MYSTERY"}, false},
        {3, {"25000 meters", "600 enemies", "10 bonus", "1000 gems", "Wings"}, true}, // collected
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.powerups);
        setSaved("saved_powerups", c.powerups);
        Achievements* scene = screen();
        ASSERT_NE(scene, nullptr);
        EXPECT_EQ(scenes().back(), "Achievements");
        EXPECT_EQ(scene->getTitle()->getString(), "Honor and Glory");
        EXPECT_EQ(titles(scene), c.titles);
        EXPECT_EQ(scene->getBox(4)->backgroundPicture(),
                  c.mysteryBright ? "Menu_BoxVuoto.png" : "Menu_BoxGrigio.png");
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(scene->getBox(i)->getBadgeLabel(), nullptr);
        // This test sets none of the four counters, so no collection may be waiting whatever the
        // saved count is.
        EXPECT_FALSE(scene->isCollectionPending());
        // Three seconds run past the two-second mark of a collection, so one started by mistake
        // would show in the checks below.
        seconds(3);
        EXPECT_EQ(savedInt("saved_powerups"), c.powerups); // nothing collected
        EXPECT_EQ(scene->getBox(4)->getTitleLabel()->getString(), c.titles[4]);
        // Each case opens its own screen, so this one is taken down and a frame is run before the
        // next case changes the saved count.
        director().popScene();
        frames(1);
    }
}

TEST_F(AchievementsTest, TheBoxesSpeakTheLanguageInForceWhenTheScreenIsBuilt) {
    reachTierOne(false);
    // The list is built while English is in force and the language changes only afterwards.
    // Italian text in the boxes therefore shows that the screen does not reuse these strings.
    Utils::sharedUtils()->initAchievements(); // the list as the English results left it
    ForceLanguage(3);                         // Italian, chosen in the options afterwards
    // Opened as the menu opens it, with nothing rebuilt on the way.
    director().runWithScene(engine::Scene::create().get());
    director().pushScene(Achievements::scene().get());
    frames(1);
    Achievements* scene = top<Achievements>();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(titles(scene)[0], "3000 metri");
    EXPECT_EQ(scene->getBox(0)->getDescLabel()->getString(), "Percorsi");
    // A counter below its threshold keeps its number in the description, while a reached one, such
    // as the 3000 metres above, shows the bare word.
    EXPECT_EQ(scene->getBox(3)->getDescLabel()->getString(), "Raccolti: 199");
    ForceLanguage(0);
}

TEST_F(AchievementsTest, TheScreenSharesTheStoresLayoutWithTheWalletBelowTheBoxes) {
    setSaved("saved_coins", 777);
    Achievements* scene = screen();
    EXPECT_EQ(scene->getWalletLabel()->getString(), "777");
    EXPECT_EQ(scene->getWalletLabel()->getParent()->getLocalZOrder(), 2);
    // Half the span is 456 to an outer box's centre, 223 for half of a box's width, and 50 more.
    // That makes 1366 / 1458, a scale of about 0.937.
    EXPECT_FLOAT_EQ(scene->getBoxContainer()->getScale(),
                    1366.f / (2 * (456 + 223 + 50))); // as wide as the sway
    EXPECT_EQ(scene->getBoxContainer()->getPosition(), Vec2(0, -60));
    // The indexes run clockwise from the top left, and the mystery box at index 4 stands in the
    // middle.
    const Vec2 offsets[] = {{-456, 156.5f}, {456, 156.5f}, {456, -156.5f}, {-456, -156.5f}, {0, 0}};
    for (int i = 0; i < 5; ++i) {
        // A box is placed by its corner, so half of its 446 by 293 size is added to reach the
        // centre.
        Vec2 centre = scene->getBox(i)->getPosition() + Vec2(223, 146.5f);
        EXPECT_NEAR(centre.x, width() / 2 + offsets[i].x, 1.5) << i;
        EXPECT_NEAR(centre.y, height() / 2 + offsets[i].y, 0.01) << i;
    }
    // Boxes here are only shown: tapping one changes nothing.
    tap(centreOfBox(scene->getBox(0)));
    EXPECT_EQ(scenes().back(), "Achievements");
}

TEST_F(AchievementsTest, TierOneIsCollectedTwoSecondsAfterTheScreenIsShown) {
    reachTierOne();
    setSaved("saved_coins", 1500);
    Achievements* scene = screen();
    EXPECT_TRUE(scene->isCollectionPending());
    EXPECT_EQ(scene->getBox(0)->getDescLabel()->getString(), "Flown");
    EXPECT_EQ(scene->getBox(3)->getDescLabel()->getString(), "Collected");
    EXPECT_EQ(scene->getBox(4)->getDescLabel()->getString(), "Collected: 0");
    // The checks bracket the two-second delay: nothing has changed at 1.8 seconds, and everything
    // has been paid at 2.2.
    seconds(1.8);
    EXPECT_EQ(savedInt("saved_powerups"), -1);
    EXPECT_EQ(scene->getWalletLabel()->getString(), "1500");
    seconds(0.4);
    BoxItem* mystery = scene->getBox(4);
    EXPECT_EQ(scene->getWallet(), 2500);
    EXPECT_EQ(scene->getWalletLabel()->getString(), "2500");
    EXPECT_EQ(savedInt("saved_coins"), 2500);
    // The count goes from unset, read as -1, straight to 1, so an unset count has to be treated as
    // no completed tiers and not simply incremented.
    EXPECT_EQ(savedInt("saved_powerups"), 1);
    EXPECT_EQ(savedInt(flag("mystery1")), 1);
    EXPECT_EQ(mystery->getTitleLabel()->getString(), "Shield");
    EXPECT_EQ(mystery->getDescLabel()->getString(), "Collected") << "its progress line follows";
    EXPECT_EQ(mystery->backgroundPicture(), "Menu_BoxVuoto.png");
    EXPECT_EQ(mystery->iconPicture(), "Stripe_Shield.png");
    EXPECT_EQ(mystery->getItem().get(ShopItem::kActive), "1");
    // The list is rebuilt and the store opens the Shield; the screen itself keeps its tier.
    EXPECT_EQ(Utils::sharedUtils()->achievements.at(4).get(ShopItem::kActive), "1");
    EXPECT_EQ(Utils::sharedUtils()->getShopItem(503).get(ShopItem::kActive), "1");
    EXPECT_EQ(titles(scene)[0], "3000 meters");
    // Flushed at once.
    UserDefault::destroyInstance();
    EXPECT_EQ(savedInt("saved_powerups"), 1);
    // Once only.
    seconds(3);
    EXPECT_EQ(savedInt("saved_coins"), 2500);
}

TEST_F(AchievementsTest, LaterTiersNameTheirGadgetsAndAnotherCallCollectsNothing) {
    struct Case {
        int powerups;
        const char* name;
        const char* suffix;
    };
    // Each box is titled with the gadget its tier unlocks in the store.
    for (const Case& c : {Case{1, "Stabilizer", "mystery2"}, Case{2, "Wings", "mystery3"}}) {
        SCOPED_TRACE(c.powerups);
        setSaved("saved_powerups", c.powerups);
        setSaved("saved_coins", 0);
        // These are the third tier's thresholds. They also exceed the second tier's 10000, 300, 5
        // and 500, so one set of values completes either case, and the count must still move up by
        // one only.
        setSaved("saved_meters", 25000);
        setSaved("saved_enemies", 600);
        setSaved("saved_bonuses", 10);
        setSaved("saved_gems", 1000);
        Achievements* scene = screen();
        seconds(2.2);
        BoxItem* mystery = scene->getBox(4);
        EXPECT_EQ(mystery->getTitleLabel()->getString(), c.name);
        EXPECT_EQ(savedInt("saved_powerups"), c.powerups + 1);
        EXPECT_EQ(savedInt(flag(c.suffix)), 1);
        EXPECT_EQ(savedInt("saved_coins"), 1000);
        // A direct call skips the delay, so only the box's collected state can stop a second
        // reward. Without that check the coins would read 2000.
        scene->activateBox(mystery); // already collected
        EXPECT_EQ(savedInt("saved_powerups"), c.powerups + 1);
        EXPECT_EQ(savedInt("saved_coins"), 1000);
        director().popScene();
        frames(1);
    }
}

TEST_F(AchievementsTest, ThreeOfTheFourCountersCollectNothing) {
    reachTierOne(false);
    Achievements* scene = screen();
    EXPECT_FALSE(scene->isCollectionPending());
    EXPECT_EQ(scene->getBox(3)->getDescLabel()->getString(), "Collected: 199");
    seconds(3);
    // Still -1 means that nothing was written at all, not even a zero.
    EXPECT_EQ(savedInt("saved_powerups"), -1);
    EXPECT_EQ(savedInt("saved_coins"), -1);
    EXPECT_EQ(savedInt(flag("mystery1")), -1);
    EXPECT_EQ(scene->getBox(4)->backgroundPicture(), "Menu_BoxGrigio.png");
}

TEST_F(AchievementsTest, LeavingWithinTwoSecondsPutsTheCollectionOffToTheNextVisit) {
    reachTierOne();
    Achievements* scene = screen();
    seconds(1);
    scene->backToMenu();
    scene->backToMenu(); // a second tap in the same frame pops nothing more
    seconds(3);
    // Only the scene beneath the screen is left. A second pop would have removed that one too.
    EXPECT_EQ(director().getSceneStack().size(), 1u);
    EXPECT_EQ(savedInt("saved_powerups"), -1);
    EXPECT_EQ(savedInt(flag("mystery1")), -1);

    Achievements* again = screen();
    seconds(2.2);
    EXPECT_EQ(savedInt("saved_powerups"), 1);
    EXPECT_EQ(again->getBox(4)->getTitleLabel()->getString(), "Shield");
    // This test never sets the coins, so 1500 is the 1000 reward on top of the 500 a wallet starts
    // with when nothing is saved.
    EXPECT_EQ(savedInt("saved_coins"), 1500);
}

} // namespace
