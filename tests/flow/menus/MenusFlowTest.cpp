/*
 * Plays the menus from the first launch to the quit: each test scripts one or more runs of the
 * game and then judges what they left behind. A script line is a frame number, a command and its
 * arguments; taps drive the screens, host lines play the platform's answers, and dump lines write
 * the state of that frame to a named file. Nothing is checked while the game runs: run() must
 * return 0 first, and dump() without a name then gives the final state. The scene list goes from
 * the bottom of the stack up, so back() is the screen in front.
 */
#include "FlowHarness.h"
#include "MenuPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// Paths through the menus of the real program, tapping where the screens place their buttons
// on the default 1366 x 768 window (MenuPaths.h).
namespace {

using menupaths::kIntroToTheEnd;
using menupaths::kToTheMap;
using Strings = std::vector<std::string>;

// Chains the parts in the order given and does not sort them by frame, so callers list them in the
// order they are to happen.
Strings join(std::initializer_list<Strings> parts) {
    Strings all;
    for (const auto& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

TEST(MenusFlow, FreshPlayerAcceptsTheTermsAndOpensTheMapWithOnlyTheIntro) {
    FlowRun game;
    game.frames = 600;
    // The dump at 420 holds the state before the terms are accepted: saved_accept reads -1 there
    // and 1 at the end of the run.
    game.script = join({{"420 dump {dir}/terms.json"}, kToTheMap, {"530 dump {dir}/loading.json"}});
    ASSERT_EQ(game.run(), 0) << game.errors();
    auto terms = game.dump("terms.json");
    EXPECT_EQ(sceneNames(terms), Strings{"MenuScene"});
    EXPECT_TRUE(contains(labelTexts(terms), "Accept"));
    EXPECT_TRUE(contains(labelTexts(terms), "PLAY"));
    EXPECT_EQ(savedInt(terms, "saved_accept"), -1);

    EXPECT_EQ(sceneNames(game.dump("loading.json")),
              Strings{"MenuScene"}); // still loading 1 s after the tap

    auto map = game.dump();
    EXPECT_EQ(sceneNames(map), (Strings{"MenuScene", "LevelSelectionScene"}));
    EXPECT_EQ(savedInt(map, "saved_accept"), 1);
    EXPECT_TRUE(contains(hostCalls(map), "consentGDPR"));
    auto labels = labelTexts(map);
    EXPECT_TRUE(contains(labels, "Level Selection"));
    EXPECT_TRUE(contains(labels, "Intro"));
    // These two labels fix the page: page 0 goes from the intro to level 16, and level 17 is on
    // page 1, as the video test below shows.
    EXPECT_TRUE(contains(labels, "Level 16"));
    EXPECT_FALSE(contains(labels, "Level 17"));
    EXPECT_EQ(music(map), "city-POL-hello-sunshine-short.mp3");
}

TEST(MenusFlow, TheIntroToItsEndOpensTheFirstLevelOverANewMenu) {
    FlowRun game;
    game.frames = 800;
    game.script =
        join({kToTheMap, kIntroToTheEnd, {"640 dump {dir}/intro.json", "700 tap 600 300"}});
    ASSERT_EQ(game.run(), 0) << game.errors();
    auto intro = game.dump("intro.json");
    EXPECT_EQ(sceneNames(intro).back(), "IntroScene");
    EXPECT_EQ(music(intro), "mars-POL-wasted-love-short.mp3");
    auto end = game.dump();
    // An extra tap in the middle only moved the story on once more; it ended all the same.
    EXPECT_EQ(sceneNames(end),
              (Strings{"MenuScene", "LevelSelectionScene", "MenuScene", "LevelSelectionScene"}));
    // Finishing the intro brings the stored count to 1; winning level 1 brings it to 2 two tests
    // further down.
    EXPECT_EQ(savedInt(end, "saved_levels"), 1);
    EXPECT_EQ(music(end), "city-POL-hello-sunshine-short.mp3");
}

TEST(MenusFlow, ChoosingLevelOneOpensItsConversationAndReportsTheStart) {
    FlowRun game;
    game.frames = 900;
    // Map places become taps by stretching x about 4/3 and turning y over, as taps count y from
    // the bottom: 476 gives 635, and 768 - 244 gives 524.
    game.script =
        join({kToTheMap,
              kIntroToTheEnd,
              {"800 tap 635 524", // level 1 at (476, 244) on the map
               "860 dump {dir}/dialog.json", "870 tap 600 300", "890 dump {dir}/second.json"}});
    ASSERT_EQ(game.run(), 0) << game.errors();
    auto dialog = game.dump("dialog.json");
    EXPECT_EQ(sceneNames(dialog).back(), "DialogScene");
    // The whole list is compared, so a second start report, or any other event before frame 860,
    // fails the test.
    EXPECT_EQ(analyticsEvents(dialog), Strings{"LevelStart coins=500 level=1 powerups=0"});
    EXPECT_EQ(music(dialog), "suburbs-POL-candy-valley-short.mp3");
    EXPECT_TRUE(contains(labelTexts(dialog), "Your turn Amrel!"));
    EXPECT_TRUE(contains(labelTexts(game.dump("second.json")),
                         "Lawns, fences and garden gnomes. How hard can it be?"));
}

// Which seed the pilot wins level 1 on is the pilot's business; this test is about the way
// back through the menus, so it takes the first of a few seeds on which the run is won.
TEST(MenusFlow, AWonFirstLevelComesBackThroughItsClosingConversationToTheMap) {
    // Each seed gets a FlowRun of its own, and the checks up to run.json must hold on a lost seed
    // too.
    for (int seed = 1; seed <= 4; ++seed) {
        FlowRun game;
        game.frames = 4800;
        game.args = {"--autopilot", "--seed", std::to_string(seed)};
        game.script = menupaths::storyThroughLevelOne();
        ASSERT_EQ(game.run(), 0) << game.errors();

        auto run = game.dump("run.json");
        EXPECT_EQ(sceneNames(run).back(), "MainScene"); // the last line replaced the conversation
        // Five fits the four scenes the intro leaves, as tested above, plus MainScene. A
        // conversation still lying under the level would make six.
        EXPECT_EQ(sceneNames(run).size(), 5u);
        auto results = game.dump("results.json");
        // Seeds 1 to 3 may lose and pass on to the next. Seed 4 does not skip, so a loss there
        // reaches the assertion below and the test cannot pass without a win.
        if (sceneNames(results).back() != "GameoverScene" && seed < 4)
            continue; // lost on this seed
        ASSERT_EQ(sceneNames(results).back(), "GameoverScene")
            << "the autopilot won level 1 on none of the seeds";

        auto end = game.dump();
        Strings scenes = sceneNames(end);
        // Guards the step back of two from the end; only the two front scenes matter here,
        // whatever lies below them.
        ASSERT_GE(scenes.size(), 2u);
        EXPECT_EQ(Strings(scenes.end() - 2, scenes.end()),
                  (Strings{"MenuScene", "LevelSelectionScene"}));
        EXPECT_EQ(savedInt(end, "saved_levels"), 2);
        EXPECT_TRUE(contains(labelTexts(end), "Level 2"));
        EXPECT_EQ(music(end), "city-POL-hello-sunshine-short.mp3");
        Strings sent = analyticsEvents(end);
        // front() needs an event to look at. Only the first is compared, since a played level may
        // report more after its start.
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(sent.front(), "LevelStart coins=500 level=1 powerups=0");
        // One won run is enough, so the remaining seeds are not played.
        return;
    }
}

TEST(MenusFlow, AWatchedVideoBeforeALevelIsOfferedAndTheLevelStarts) {
    FlowRun game;
    game.frames = 820;
    game.args = {"--set", "saved_accept=1", "--set", "saved_levels=18"};
    // The order matters: the host announces the video before the level is tapped, and reports it
    // as watched only after "Video" was chosen. That choice is at 0.3 x 1366 = 410 and 0.3 x 768 =
    // 230.
    game.script = {
        "100 host videoMsg 1", // a video is ready
        "410 tap 683 384",     // PLAY, once the entrance is over
        "560 dump {dir}/page1.json",
        "600 tap 10 758", // back, on page 1: to page 0
        "640 dump {dir}/page0.json",
        "660 tap 187 264", // level 5, at (140, 504) on the map
        "700 dump {dir}/offer.json",
        "720 tap 410 230", // "Video", at (0.3 w, 0.3 h)
        "740 host rewardedVideoCallBack 1",
    };
    ASSERT_EQ(game.run(), 0) << game.errors();
    auto page1 = game.dump("page1.json");
    EXPECT_TRUE(contains(labelTexts(page1), "Level 17"));
    EXPECT_FALSE(contains(labelTexts(page1), "Intro"));
    auto page0 = game.dump("page0.json");
    // The back tap turned the page and did not leave the map.
    EXPECT_EQ(sceneNames(page0).back(), "LevelSelectionScene");
    EXPECT_TRUE(contains(labelTexts(page0), "Intro"));
    auto offer = game.dump("offer.json");
    EXPECT_TRUE(contains(labelTexts(offer), "Watch a video and earn a 2x hearts multiplier?"));
    auto started = game.dump();
    EXPECT_TRUE(contains(hostCalls(started), "showOffers"));
    EXPECT_EQ(sceneNames(started).back(), "DialogScene");
    EXPECT_EQ(analyticsEvents(started), Strings{"LevelStart coins=500 level=5 powerups=0"});
    EXPECT_TRUE(contains(labelTexts(started), "Go Tisko!"));
}

TEST(MenusFlow, TheExitQuestionEndsTheProgramWithStatusZero) {
    FlowRun game;
    game.frames = 2000;
    game.args = {"--set", "saved_accept=1"};
    game.script = {"410 tap 1246 60", "420 dump {dir}/question.json", "440 tap 300 192"};
    ASSERT_EQ(game.run(), 0) << game.errors();
    auto question = game.dump("question.json");
    EXPECT_TRUE(contains(labelTexts(question), "Are you sure?"));
    EXPECT_TRUE(contains(hostCalls(question), "requestInterstitial"));
    // The run is allowed 2000 frames, so a last frame below 500 shows that the Yes tap at 440
    // ended the program and not the frame limit.
    EXPECT_LT(frameOf(game.dump()), 500);
}

} // namespace
