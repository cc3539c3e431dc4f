// Whole runs to their end: a won level banked on the results screen, and a crash through the
// card game to the lost screen and back to the menu.
#include "FlowHarness.h"
#include "RunDump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// Matches whole strings only, so "1000" is not found inside "1000 m". Counting, where a plain
// search would do, lets a test demand that a text or call occurs exactly once.
int countOf(const std::vector<std::string>& list, const std::string& item) {
    return int(std::count(list.begin(), list.end(), item));
}

// The loop runs on after a match, so with several events of one name the last one wins; nullptr
// means none was sent. The pointer leads into the dump, which must outlive it, and the dump must
// have an "analytics" array.
const engine::JsonValue* event(const engine::JsonValue& dump, const std::string& name) {
    const engine::JsonValue* found = nullptr;
    for (auto& e : dump.find("analytics")->items())
        if (e.find("name")->asString() == name)
            found = &e;
    return found;
}

// Nothing is checked for null here: callers assert that the event exists first, and the key must
// be among its params. Values are read as strings, so numbers are compared through std::to_string.
std::string param(const engine::JsonValue* e, const std::string& key) {
    return e->find("params")->find(key)->asString();
}

TEST(RunEndFlow, AutopilotWinsLevelOneAndTheResultsBankTheRun) {
    FlowRun game;
    // At 60 frames a second this is 50 s of play, which has to cover the flight and the counters
    // on the results screen.
    game.frames = 3000;
    game.args = {"--level", "1", "--autopilot"};
    ASSERT_EQ(game.run(), 0) << game.errors();
    auto dump = game.dump();
    EXPECT_EQ(sceneNames(dump), (std::vector<std::string>{"MainScene", "GameoverScene"}));
    auto* run = dump.find("run");
    ASSERT_TRUE(run && run->isObject());
    EXPECT_TRUE(run->find("ended")->asBool());
    EXPECT_FALSE(run->find("dead")->asBool());
    // No seed is given, so what the pilot collects is read from the run itself and the banked
    // totals are checked against it.
    int gems = int(run->find("gems")->asNumber());
    int enemies = int(run->find("enemiesPassed")->asNumber());
    int bonuses = int(run->find("bonusesCollected")->asNumber());

    // The last argument is the value for a key that was not saved. Here 0 differs from the
    // expected 2, so a missing key fails the check.
    EXPECT_EQ(savedInt(dump, "saved_levels", 0), 2);
    EXPECT_EQ(savedInt(dump, "saved_meters", 0), 1000); // level 1's length
    EXPECT_EQ(savedInt(dump, "saved_enemies", 0), enemies);
    EXPECT_EQ(savedInt(dump, "saved_bonuses", 0), bonuses);
    EXPECT_EQ(savedInt(dump, "saved_gems", 0), gems);
    // A new player's purse is 500 and each gem adds one: 7 gems collected would make 507.
    EXPECT_EQ(savedInt(dump, "saved_coins", 500), 500 + gems);
    EXPECT_EQ(savedValue(dump, "tut_disable"), nullptr) << "level 1 leaves the tutorial on";
    EXPECT_EQ(unsavedKeys(dump), std::vector<std::string>{}) << "the banking waits for a flush";
    auto stored = game.storeFile(); // what the next launch finds
    for (const char* key : {"saved_levels", "saved_meters", "saved_enemies", "saved_bonuses",
                            "saved_gems", "saved_coins"})
        EXPECT_EQ(stored[key], engine::StoredValue(int32_t(savedInt(dump, key, -1)))) << key;

    auto* win = event(dump, "LevelWin");
    // This has to stop the test on failure, since param() dereferences the event.
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(param(win, "level"), "1");
    // The event carries the purse after the banking, not the gain of this run.
    EXPECT_EQ(param(win, "coins"), std::to_string(500 + gems));
    EXPECT_EQ(param(win, "powerups"), "0");
    EXPECT_EQ(param(win, "gems"), std::to_string(gems));
    EXPECT_EQ(event(dump, "LevelLost"), nullptr);

    auto labels = labelTexts(dump);
    EXPECT_EQ(countOf(labels, "Congratulations!!!"), 1);
    EXPECT_EQ(countOf(labels, "1000"), 1) << "the distance counter has counted up";
    EXPECT_EQ(music(dump), "win-POL-new-way-short.mp3");
}

TEST(RunEndFlow, CrashCardPickAndLostScreenBackToTheMenu) {
    FlowRun game;
    // The run must last beyond frame 2100, where the script writes its last dump.
    game.frames = 2400;
    // Without a finger she runs along the ground into the first low obstacle (about frame
    // 1030); the level stops and the cards fly in.
    game.script = {
        "1290 dump {dir}/cards.json",
        "1300 tap 511 174", // second card of the bottom row
        "1380 dump {dir}/flipped.json",
        "1900 dump {dir}/lost.json",
        "1950 host interstitialMsg 1",
        "2000 tap 1336 30", // the lost screen's exit, bottom-right
        "2100 dump {dir}/menu.json",
    };
    game.args = {"--level", "1"};
    ASSERT_EQ(game.run(), 0) << game.errors();

    auto cards = game.dump("cards.json");
    // While the cards are up she is dead and the scroll stands still, but the city music still
    // plays; the lost music is expected only with the lost screen.
    EXPECT_TRUE(flag(runOf(cards), "dead"));
    EXPECT_EQ(number(runOf(cards), "speed"), 0);
    EXPECT_EQ(countOf(labelTexts(cards), "Bonus Game"), 1);
    EXPECT_EQ(music(cards), "city-POL-hello-sunshine-short.mp3");

    auto flipped = game.dump("flipped.json");
    auto flippedLabels = labelTexts(flipped);
    // Which card comes up is left open, so any of the five descriptions will do. The sum being 1
    // also proves that just one card shows its face.
    EXPECT_EQ(countOf(flippedLabels, "Nothing") + countOf(flippedLabels, "+ 500") +
                  countOf(flippedLabels, "Laser") + countOf(flippedLabels, "Magic box") +
                  countOf(flippedLabels, "Heart"),
              1)
        << "the picked card's description";

    auto lost = game.dump("lost.json");
    EXPECT_EQ(sceneNames(lost), (std::vector<std::string>{"MainScene", "GameoverScene"}));
    EXPECT_TRUE(flag(runOf(lost), "ended"));
    EXPECT_EQ(countOf(labelTexts(lost), "Game Over"), 1);
    EXPECT_EQ(music(lost), "lost-POL-foggy-woods-short.mp3");
    auto* lostEvent = event(lost, "LevelLost");
    ASSERT_NE(lostEvent, nullptr);
    EXPECT_EQ(param(lostEvent, "level"), "1");
    EXPECT_EQ(countOf(hostCalls(lost), "checkRate"), 1);
    // With 0 as the fallback, a key that was not written and a stored 0 both pass.
    EXPECT_EQ(savedInt(lost, "saved_levels", 0), 0) << "a lost run banks nothing";

    auto menu = game.dump("menu.json");
    auto names = sceneNames(menu);
    // Calling back() on an empty vector is undefined, so the test has to stop here if there is no
    // scene.
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.back(), "MenuScene");
    // The host's message comes at frame 1950, before the exit tap at 2000; by frame 2100 exactly
    // one show has been asked for.
    EXPECT_EQ(countOf(hostCalls(menu), "showInterstitial"), 1);
    EXPECT_EQ(music(menu), "city-POL-hello-sunshine-short.mp3");
}

} // namespace
