// The results screen: banking a won run, the counters, the mission line and the buttons.
#include "ProgressTestSupport.h"
#include "support/StillnessProbe.h"

#include "common/LevelTable.h"
#include "common/LocalizedTable.h"
#include "engine/audio/AudioEngine.h"
#include "progress/GameoverScene.h"
#include "progress/Missions.h"

using namespace engine;

namespace {

// Works on saved values and text only, with no screen. ForceLanguage(0) fixes the language after
// the base set-up, because the tests below compare whole lines of wording.
class MissionsTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        ForceLanguage(0);
    }
};

// Each row saves a mission level and one counter, then reads the line of one page. The target
// comes from the level and the page: page 1 asks for 3000 meters at level 0 and 10000 at level 1.
// A mission is complete once the counter reaches its target, so 500 of 500 gems is done while 9999
// of 10000 meters is not. Page 0 has no counter and shows the general hint.
TEST_F(MissionsTest, LinesNameTheTargetsOfTheMissionLevel) {
    struct Case {
        int powerups;
        int page;
        // Points at the key of the counter that the row's page reads, so one loop can store
        // meters, enemies, bonuses or gems.
        const saved::IntKey* counter;
        int value;
        const char* text;
    };
    const Case cases[] = {
        {0, 1, &saved::meters, 1200, "Fly 3000 meters: 1200 Flown"},
        {0, 2, &saved::enemies, 0, "Pass 150 enemies: 0 Passed"},
        {0, 3, &saved::bonuses, 2, "Collect 2 bonus: COMPLETED!"},
        {1, 4, &saved::gems, 420, "Collect 500 gems: 420 Collected"},
        {1, 4, &saved::gems, 500, "Collect 500 gems: COMPLETED!"},
        {1, 1, &saved::meters, 9999, "Fly 10000 meters: 9999 Flown"},
        {2, 3, &saved::bonuses, 5, "Collect 10 bonus: 5 Collected"},
        {2, 4, &saved::gems, 1000, "Collect 1000 gems: COMPLETED!"},
        {2, 2, &saved::enemies, 601, "Pass 600 enemies: COMPLETED!"},
        {0, 0, &saved::gems, 0, "Complete all missions to unlock a new gadget!"},
        {-1, 1, &saved::meters, 5,
         "Fly 3000 meters: 5 Flown"}, // an unknown level uses level 0's targets
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Missions::line() is given only the page, so level and counter must both be saved before
        // it is called. Values of earlier rows stay in the store; each row overwrites the counter
        // that its own page shows.
        saved::set(saved::powerups, c.powerups);
        saved::set(*c.counter, c.value);
        EXPECT_EQ(Missions::line(c.page), c.text);
    }
}

// Levels 0 to 2 have targets, so 3 is the first value past the last tier and 4 lies beyond it.
// Even page 0, which otherwise shows the hint, is blank there.
TEST_F(MissionsTest, EveryPageIsEmptyOnceAllTiersAreComplete) {
    saved::set(saved::meters, 100);
    for (int powerups : {3, 4})
        for (int page = 0; page < Missions::kPages; ++page) {
            saved::set(saved::powerups, powerups);
            EXPECT_EQ(Missions::line(page), "") << powerups << " page " << page;
        }
    std::vector<int> cycle;
    // The assignment inside push_back feeds each result into the next call. Starting from 0, six
    // steps give 1, 2, 3, 4, 0, 1, which includes the wrap after the last page.
    for (int page = 0, i = 0; i < 6; ++i)
        cycle.push_back(page = Missions::nextPage(page));
    EXPECT_EQ(cycle, (std::vector<int>{1, 2, 3, 4, 0, 1}));
}

// The first run is on level 3 while the saved level is 3, so it adds 1800 meters and moves the
// saved level to 4. The second is below the new highest level and leaves both alone. Enemies,
// bonuses and gems are added both times: 2 x 7 = 14, 2 x 2 = 4 and 2 x 120 = 240.
TEST_F(MissionsTest, BankingAddsDistanceOnlyForTheHighestLevelReached) {
    GameoverScene::RunTotals run{120, 7, 2};
    saved::set(saved::levels, 3);
    GameoverScene::bankRun(run, 3, 1800);
    EXPECT_EQ(saved::get(saved::meters), 1800);
    EXPECT_EQ(saved::get(saved::levels), 4);
    GameoverScene::bankRun(run, 3, 1800); // the same level again
    EXPECT_EQ(saved::get(saved::meters), 1800);
    EXPECT_EQ(saved::get(saved::levels), 4);
    EXPECT_EQ(saved::get(saved::enemies), 14);
    EXPECT_EQ(saved::get(saved::bonuses), 4);
    EXPECT_EQ(saved::get(saved::gems), 240);
    // Gems are banked twice over: into their own running total and into the wallet, which starts
    // at 500 in an empty store.
    EXPECT_EQ(saved::get(saved::coins), 500 + 240);
    // Banked values are on disk: a fresh store reads them back.
    engine::UserDefault::destroyInstance();
    EXPECT_EQ(saved::get(saved::coins), 740);
}

// The two runs build on each other: banking level 1 raises the saved level to 2, which makes level
// 2 the highest when it is banked. Both therefore add their 1000 meters.
TEST_F(MissionsTest, TutorialIsSwitchedOffFromLevelTwo) {
    GameoverScene::bankRun({}, 1, 1000);
    // Looks for the key itself, since reading the value could not tell an unwritten flag from a
    // stored false.
    EXPECT_EQ(saved::store().allEntries().count("tut_disable"), 0u);
    EXPECT_EQ(saved::get(saved::levels), 2);
    GameoverScene::bankRun({}, 2, 1000);
    EXPECT_TRUE(saved::get(saved::tutDisable));
    EXPECT_EQ(saved::get(saved::meters), 2000);
}

// Opens the results on top of a plain scene, so the tests can tell a screen that was pushed,
// replaced or popped from the names left in the stack.
class ResultsScreenTest : public ProgressTest {
  protected:
    // The bottom scene holds a bare Layer, which is why the expected stacks below begin with
    // "Layer". The frame after pushScene lets the director make the results the running scene
    // before top() looks for it. Counters to be saved must be set before this call, because a won
    // screen banks the run while it is being built.
    GameoverScene* show(bool won, int gems = 90, int enemies = 4, int bonuses = 1) {
        base = Scene::create();
        base->addChild(Layer::create().get());
        director().runWithScene(base.get());
        frames(1);
        director().pushScene(GameoverScene::scene(won, -321.5f, gems,
                                                  GameoverScene::RunTotals{gems, enemies, bonuses})
                                 .get());
        frames(1);
        return top<GameoverScene>();
    }
    // Keeps a reference to the bottom scene for the whole test.
    RefPtr<Scene> base;
};

// Starts from 50 saved meters and the level length of 1000 given in SetUp, so banking must leave
// 1050 meters, 500 + 90 = 590 coins and level 2. The rest follows the screen over time: first the
// counters, then the mission pages.
TEST_F(ResultsScreenTest, WonScreenBanksCountsUpAndCyclesTheMissions) {
    saved::set(saved::meters, 50);
    GameoverScene* screen = show(true, 90);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(scenes().back(), "GameoverScene");
    EXPECT_EQ(screen->distance(), 1000.f); // the level's length, not the argument
    EXPECT_EQ(saved::get(saved::meters), 1050);
    EXPECT_EQ(saved::get(saved::coins), 590);
    EXPECT_EQ(saved::get(saved::levels), 2);
    // The catalogue was rebuilt after banking: meters1 reads the new total.
    EXPECT_EQ(Utils::sharedUtils()->achievements[0].get("shop_item_desc"), "Flown: 1050");
    EXPECT_TRUE(has(topTexts(), "Congratulations!!!"));
    // Only the distance panel is lifted above the rest; the gem count is drawn in turn.
    EXPECT_EQ(screen->distanceLabel()->getLocalZOrder(), 101);
    EXPECT_EQ(screen->gemsLabel()->getLocalZOrder(), 0);

    // The counters reach their ends on the 60th step of the screen.
    while (screen->shownDistance() == 0)
        frames(1);
    // The loop above ends on the first step that moves the counter. 58 more frames make 59 steps,
    // still short of the end, and the single frame after the checks is the 60th.
    frames(58);
    EXPECT_LT(screen->shownDistance(), 1000.f);
    EXPECT_EQ(screen->distanceLabel()->getString(), std::to_string(int(screen->shownDistance())));
    frames(1);
    EXPECT_EQ(screen->shownDistance(), 1000.f);
    EXPECT_EQ(screen->distanceLabel()->getString(), "1000");
    EXPECT_EQ(screen->gemsLabel()->getString(), "90");
    // Another full count's worth of frames, to see that the gem label stays on its end value.
    frames(60);
    EXPECT_EQ(screen->gemsLabel()->getString(), "90");

    EXPECT_EQ(screen->missionPage(), 0);
    EXPECT_EQ(screen->missionLabel()->getString(), "Complete all missions to unlock a new gadget!");
    frames(3 * 60 - 120 + 2); // just past 3 s from the first frame, and the slide-out
    // Lets the new line finish sliding in, so that its position can be compared with the middle of
    // the screen.
    frames(20);
    EXPECT_EQ(screen->missionPage(), 1);
    EXPECT_EQ(screen->missionLabel()->getString(), "Fly 3000 meters: 1050 Flown");
    EXPECT_FLOAT_EQ(screen->missionLabel()->getPositionX(), width() / 2);
    // Four more turns of a little over three seconds lead from page 1 through 2, 3 and 4 back to
    // 0.
    for (int i = 0; i < 4; ++i)
        frames(3 * 60 + 1);
    EXPECT_EQ(screen->missionPage(), 0);
}

// With zero gems there is nothing to count up to. 90 frames outlast the 60 steps of a count, and
// the wallet keeps its 500.
TEST_F(ResultsScreenTest, GemCounterOfARunWithoutGemsStaysAtZero) {
    GameoverScene* screen = show(true, 0);
    frames(90);
    EXPECT_EQ(screen->gemsLabel()->getString(), "0");
    EXPECT_EQ(saved::get(saved::coins), 500);
}

// "7000" must not break into "700" over "0": the counters shrink to stay one whole number
// in every language's font, for the longest level and a four-digit gem count.
TEST_F(ResultsScreenTest, CountersOfTheLongestLevelStayWholeInEveryLanguage) {
    for (size_t l = 0; l < LocalizedTable::languageCount; ++l) {
        const auto& language = LocalizedTable::languages()[l];
        // Runs the fixture's own tear-down and set-up by hand, so each language gets a fresh
        // director and store. The last SetUp is matched by the TearDown that the test framework
        // calls itself.
        TearDown();
        SetUp();
        ForceLanguage(language.number);
        LocalizedString("t1001", "");
        // Must follow SetUp, which sets the level length to 1000, and come before show(), because
        // a won screen takes its distance from levelLength.
        LevelTable::copyIntoUtils(LevelTable::kLastLevel);
        GameoverScene* screen = show(true, 8888);
        ASSERT_NE(screen, nullptr);
        frames(90);
        EXPECT_EQ(screen->distanceLabel()->getString(),
                  std::to_string(Utils::sharedUtils()->levelLength));
        for (Label* counter : {screen->distanceLabel(), screen->gemsLabel()}) {
            EXPECT_FALSE(counter->hasCutWord()) << language.code << " " << counter->getString();
            EXPECT_EQ(counter->getLineCount(), 1) << language.code << " " << counter->getString();
        }
    }
}

// The lost picture is drawn without words; its two laughs are the player's language's.
TEST_F(ResultsScreenTest, LostPictureLaughsInThePlayersLanguage) {
    for (int language : {0, 7, 12}) {
        TearDown();
        SetUp();
        ForceLanguage(language);
        const std::string laugh = LocalizedString("t4006", "HA!");
        // If the lookup gave back the key, the count below could match an untranslated label.
        ASSERT_NE(laugh, "t4006");
        show(false);
        frames(90);
        const auto shown = topTexts();
        EXPECT_EQ(std::count(shown.begin(), shown.end(), laugh), 2) << "language " << language;
    }
}

// Covers won and lost, each at normal and at slowed speed. Reduced motion is on in all four
// passes, and both settings are saved before the screen is built.
TEST_F(ResultsScreenTest, ASlowedRunIsSaidOnBothScreensAndNothingTurns) {
    for (bool won : {true, false})
        for (bool slowed : {false, true}) {
            SCOPED_TRACE(std::string(won ? "won" : "lost") + (slowed ? ", slowed" : ""));
            TearDown();
            SetUp();
            saved::set(saved::slowGame, slowed);
            saved::set(saved::reducedMotion, true);
            GameoverScene* screen = show(won);
            ASSERT_NE(screen, nullptr);
            // The lambda moves the game on by 15 frames at a time while the nodes under the screen
            // are watched for rotation.
            Stillness seen = watch(screen, 12, [&] { frames(15); });
            EXPECT_EQ(has(topTexts(), "Run slowed to 80 % speed"), slowed);
            EXPECT_TRUE(seen.turned.empty()) << seen.turned.size() << " nodes turned";
        }
}

// The conversation is pushed, so the results stay beneath it in the stack; the lost screen's
// button in the same corner replaces them instead.
TEST_F(ResultsScreenTest, ButtonOfTheWonScreenOpensTheClosingConversation) {
    show(true);
    frames(150);
    tap(width() - 30, 30);
    frames(40);
    EXPECT_EQ(scenes(), (std::vector<std::string>{"Layer", "GameoverScene", "DialogScene"}));
}

// The run carries 300 gems, 20 enemies and 3 bonuses, so the zeros below can only mean that a lost
// run is not banked.
TEST_F(ResultsScreenTest, LostScreenBanksNothingAndAsksForTheRating) {
    saved::set(saved::levels, 1);
    saved::flush();
    GameoverScene* screen = show(false, 300, 20, 3);
    ASSERT_NE(screen, nullptr);
    frames(150);
    EXPECT_EQ(saved::get(saved::coins), 500);
    EXPECT_EQ(saved::get(saved::gems), 0);
    EXPECT_EQ(saved::get(saved::enemies), 0);
    EXPECT_EQ(saved::get(saved::meters), 0);
    EXPECT_EQ(saved::get(saved::levels), 1);
    EXPECT_EQ(calls("checkRate"), 1);
    EXPECT_EQ(calls("requestInterstitial"), 1); // cached when built
    EXPECT_TRUE(has(topTexts(), "Game Over"));
    EXPECT_TRUE(has(topTexts(), "Your gadgets are mine!"));
    EXPECT_EQ(screen->missionLabel()->getOpacity(), 255);
}

// Only the results give way to the menu; the scene under them stays.
TEST_F(ResultsScreenTest, MenuButtonReplacesTheResultsWithTheMenuThenAsksForAnInterstitial) {
    show(false);
    frames(150);
    makeInterstitialReady();
    tap(width() - 30, 30); // "Menu_Esci.png" sits in the bottom-right corner
    frames(5);
    EXPECT_EQ(scenes(), (std::vector<std::string>{"Layer", "MenuScene"}));
    EXPECT_EQ(AudioEngine::getInstance().currentMusic(), "city-POL-hello-sunshine-short.mp3");
    EXPECT_EQ(calls("showInterstitial"), 1);
}

// The retry is held back in two steps: the first tap asks for the ad, shows the overlay and swaps
// which menu takes input, and only "Continue" starts the run.
TEST_F(ResultsScreenTest, RetryWithAnInterstitialWaitsBehindTheOverlay) {
    GameoverScene* screen = show(false);
    frames(150);
    makeInterstitialReady();
    tap(30, height() - 30); // "Menu_Replay.png" in the top-left corner
    EXPECT_EQ(calls("showInterstitial"), 1);
    EXPECT_TRUE(screen->overlay()->isVisible());
    EXPECT_TRUE(screen->overlayMenu()->isEnabled());
    EXPECT_FALSE(screen->mainMenu()->isEnabled());
    EXPECT_EQ(scenes().back(), "GameoverScene");
    tap(width() / 2, height() / 2 + 50); // "Continue"
    frames(2);
    EXPECT_EQ(scenes(), (std::vector<std::string>{"Layer", "MainScene"}));
    EXPECT_EQ(AudioEngine::getInstance().currentMusic(), "jungle-POL-jungle-act-short.mp3");
}

// The same tap as above, but no ad has been reported ready, so there is no overlay to pass.
TEST_F(ResultsScreenTest, RetryWithoutAnInterstitialStartsTheRunAtOnce) {
    show(false);
    frames(150);
    tap(30, height() - 30);
    frames(2);
    EXPECT_EQ(calls("showInterstitial"), 0);
    EXPECT_EQ(scenes(), (std::vector<std::string>{"Layer", "MainScene"}));
    EXPECT_EQ(AudioEngine::getInstance().currentMusic(), "jungle-POL-jungle-act-short.mp3");
}

} // namespace
