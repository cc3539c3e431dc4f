/*
 * Drives the store and the achievements screen through scripted taps and checks what they show,
 * save and report. Each test starts its own run with saved values given by --set, lets the script
 * tap and dump at fixed frames, and reads the dumps only after the run has ended. Dumps are placed
 * between taps, so each shows the state one step has left behind. The frame numbers therefore
 * depend on each other: a tap or dump moved before a screen has slid in or a dialog has opened
 * would meet the wrong state. Two tests also read the store file, to prove that the changes
 * outlive the program.
 */
#include "FlowHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// The store and the achievements screen in the real program, on the default 1366 x 768 window:
// the menu is up and entered by frame 420; SHOP sits at (w / 2, h / 2 - 120), the trophies
// button 660 points from the right edge on the bottom bar; screens slide in for 0.5 s.
namespace {

using Strings = std::vector<std::string>;

// This is an argument for --set, while the three below are whole script lines that begin with
// their frame, so a test using them must fit its other steps around frames 420 and 480.
const char* kAccepted = "saved_accept=1";
// From the window size: 1366 / 2 = 683 and 768 / 2 - 120 = 264, with y counted upwards.
const char* kShop = "420 tap 683 264";
// 1366 - 660 = 706.
const char* kTrophies = "420 tap 706 60";
// The store opened at frame 420 has slid in after 30 frames, at 450, so the box is at rest when it
// is tapped.
const char* kAtomic = "480 tap 227 400"; // the top-left box

TEST(StoreFlow, FromTheMenuABoughtGadgetAndBackAgain) {
    FlowRun game;
    // The gadget costs 1000, so 2500 leaves 1500, and the one already owned makes the count go
    // from x1 to x2.
    game.args = {"--set", kAccepted, "--set", "saved_coins=2500", "--set", "saved_atomic=1"};
    game.frames = 640;
    // The dump at 530 comes before the way back at 560, so the purchase is seen while the store is
    // still open. The menu is dumped 40 frames after the back tap, longer than the 30 frames of a
    // slide.
    game.script = {kShop,
                   "470 dump {dir}/store.json",
                   kAtomic,
                   "500 dump {dir}/question.json",
                   "510 tap 300 192", // Yes, at (300, h / 4)
                   "530 dump {dir}/bought.json",
                   "560 tap 40 728", // back
                   "600 dump {dir}/menu.json"};
    ASSERT_EQ(game.run(), 0) << game.errors();

    auto store = game.dump("store.json");
    // The menu stays in the list beneath the store, which is why going back leaves MenuScene
    // alone.
    EXPECT_EQ(sceneNames(store), (Strings{"MenuScene", "StoreScene"}));
    Strings shown = labelTexts(store);
    EXPECT_TRUE(contains(shown, "Lair of Gadgets"));
    EXPECT_TRUE(contains(shown, "2500"));
    EXPECT_TRUE(contains(shown, "Atomic"));
    EXPECT_TRUE(contains(shown, "Laser"));
    // No power-ups are saved in this run, so three boxes are still closed; the achievements test
    // below opens one of them.
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "MYSTERY"), 3);
    EXPECT_TRUE(contains(shown, "x1"));

    auto question = game.dump("question.json");
    EXPECT_TRUE(contains(labelTexts(question), "Are you sure?"));
    EXPECT_TRUE(contains(labelTexts(question), "Yes"));
    EXPECT_TRUE(contains(labelTexts(question), "No"));
    EXPECT_FALSE(contains(labelTexts(question), "Laser")); // the boxes are hidden

    auto bought = game.dump("bought.json");
    EXPECT_EQ(savedInt(bought, "saved_coins"), 1500);
    EXPECT_EQ(savedInt(bought, "saved_atomic"), 2);
    EXPECT_TRUE(contains(labelTexts(bought), "1500"));
    EXPECT_TRUE(contains(labelTexts(bought), "x2"));
    EXPECT_FALSE(contains(labelTexts(bought), "Are you sure?"));
    // Comparing the whole list also proves that one purchase sends one event. Its coins are what
    // is left after paying.
    EXPECT_EQ(analyticsEvents(bought),
              Strings{"LevelShop coins=1500 gems=501 name=Atomic powerups=0"});
    EXPECT_EQ(unsavedKeys(bought), Strings{}); // committed in the frame of the purchase

    auto menu = game.dump("menu.json");
    EXPECT_EQ(sceneNames(menu), Strings{"MenuScene"});
    EXPECT_EQ(savedInt(menu, "saved_coins"), 1500);
    auto stored = game.storeFile(); // what the next launch finds
    EXPECT_EQ(stored["saved_coins"], engine::StoredValue(int32_t(1500)));
    EXPECT_EQ(stored["saved_atomic"], engine::StoredValue(int32_t(2)));
}

TEST(StoreFlow, ANewPlayerIsShortOfGemsAndOkLeavesEverythingAsItWas) {
    FlowRun game;
    // Without saved_coins the purse holds 500, half the price of the Atomic.
    game.args = {"--set", kAccepted};
    game.frames = 560;
    // The tap on Laser at 540 reaches its box only if OK at 510 has closed the first dialog.
    game.script = {kShop,
                   kAtomic,
                   "500 dump {dir}/short.json",
                   "510 tap 683 190",
                   "530 dump {dir}/after.json",
                   "540 tap 1140 400", // Laser: short of gems as well, the dialog opens again
                   "550 dump {dir}/again.json"};
    ASSERT_EQ(game.run(), 0) << game.errors();
    auto shortOfGems = game.dump("short.json");
    EXPECT_TRUE(contains(labelTexts(shortOfGems), "Not enough gems to buy this item"));
    EXPECT_TRUE(contains(labelTexts(shortOfGems), "OK"));
    auto after = game.dump("after.json");
    EXPECT_FALSE(contains(labelTexts(after), "Not enough gems to buy this item"));
    EXPECT_TRUE(contains(labelTexts(after), "500"));
    // -1 is what savedInt gives for a key that was not saved: the 500 on the screen is a starting
    // value, and a refused purchase does not write it.
    EXPECT_EQ(savedInt(after, "saved_coins"), -1);
    EXPECT_TRUE(analyticsEvents(after).empty());
    EXPECT_TRUE(contains(labelTexts(game.dump("again.json")), "Not enough gems to buy this item"));
}

TEST(StoreFlow, TheAchievementsScreenCollectsTierOneAndTheStoreOpensTheShield) {
    FlowRun game;
    // All four goals of the first tier are reached, but neither coins nor power-ups are set, so
    // both start from their defaults.
    game.args = {"--set", kAccepted,           "--set", "saved_meters=3000",
                 "--set", "saved_enemies=150", "--set", "saved_bonuses=2",
                 "--set", "saved_gems=200"};
    game.frames = 900;
    // No tap collects the reward: it comes by itself between the dumps at 470 and 600, which show
    // the screen before and after it.
    game.script = {kTrophies,
                   "470 dump {dir}/shown.json",
                   "600 dump {dir}/collected.json",
                   "620 tap 40 728",  // back
                   "830 tap 683 264", // SHOP, once the menu has played its entrance again
                   "880 dump {dir}/store.json"};
    ASSERT_EQ(game.run(), 0) << game.errors();

    auto shown = game.dump("shown.json");
    EXPECT_EQ(sceneNames(shown), (Strings{"MenuScene", "Achievements"}));
    Strings before = labelTexts(shown);
    EXPECT_TRUE(contains(before, "Honor and Glory"));
    EXPECT_TRUE(contains(before, "3000 meters"));
    EXPECT_TRUE(contains(before, "MYSTERY"));
    // Each reached goal in its own word.
    EXPECT_EQ(std::count(before.begin(), before.end(), "Flown"), 1);
    // Enemies are passed, while bonuses and gems are both collected, hence two labels with that
    // word.
    EXPECT_EQ(std::count(before.begin(), before.end(), "Passed"), 1);
    EXPECT_EQ(std::count(before.begin(), before.end(), "Collected"), 2);
    EXPECT_EQ(savedInt(shown, "saved_powerups"), -1);

    auto collected = game.dump("collected.json");
    EXPECT_EQ(savedInt(collected, "saved_powerups"), 1);
    // The starting 500 plus a reward of 1000.
    EXPECT_EQ(savedInt(collected, "saved_coins"), 1500);
    EXPECT_EQ(unsavedKeys(collected), Strings{}); // committed in the frame of the collection
    EXPECT_TRUE(contains(labelTexts(collected), "Shield"));
    EXPECT_TRUE(contains(labelTexts(collected), "1500"));
    EXPECT_FALSE(contains(labelTexts(collected), "MYSTERY"));

    auto store = game.dump("store.json");
    EXPECT_EQ(sceneNames(store), (Strings{"MenuScene", "StoreScene"}));
    Strings gadgets = labelTexts(store);
    EXPECT_TRUE(contains(gadgets, "Shield"));
    // One of the three closed boxes has become the Shield.
    EXPECT_EQ(std::count(gadgets.begin(), gadgets.end(), "MYSTERY"), 2);

    auto stored = game.storeFile(); // what the next launch finds
    EXPECT_EQ(stored["saved_powerups"], engine::StoredValue(int32_t(1)));
    EXPECT_EQ(stored["saved_coins"], engine::StoredValue(int32_t(1500)));
}

// The saved values are those of the test before, so only the early exit can make the difference.
TEST(StoreFlow, LeavingTheAchievementsScreenAtOnceCollectsNothing) {
    FlowRun game;
    game.args = {"--set", kAccepted,           "--set", "saved_meters=3000",
                 "--set", "saved_enemies=150", "--set", "saved_bonuses=2",
                 "--set", "saved_gems=200"};
    game.frames = 700;
    // The back tap at 500 comes before the reward is given. The dump waits until 680, past frame
    // 600 where the other test has its reward, so one paid late by the closed screen would show
    // here.
    game.script = {kTrophies, "500 tap 40 728", "680 dump {dir}/menu.json"};
    ASSERT_EQ(game.run(), 0) << game.errors();
    auto menu = game.dump("menu.json");
    EXPECT_EQ(sceneNames(menu), Strings{"MenuScene"});
    // Both keys are still unsaved, so not even the starting values were written.
    EXPECT_EQ(savedInt(menu, "saved_powerups"), -1);
    EXPECT_EQ(savedInt(menu, "saved_coins"), -1);
}

} // namespace
