// Menus without a pointer, played through the real program: arrows, Tab and the gamepad's
// d-pad move a focus mark over the top screen's buttons, Enter and A press the focused one,
// and Space, Enter and A still fly in a run.
#include "FlowHarness.h"
#include "MenuPaths.h"
#include "RunDump.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

constexpr int kMenuReady = menupaths::kBarTap;

// The box the focus mark rings holds this design point.
bool markHolds(const engine::JsonValue& dump, float x, float y) {
    const engine::JsonValue* focus = dump.find("focus");
    if (!focus || !focus->isObject())
        return false;
    float x0 = float(number(*focus, "x")), y0 = float(number(*focus, "y"));
    return x >= x0 && y >= y0 && x <= x0 + float(number(*focus, "width")) &&
           y <= y0 + float(number(*focus, "height"));
}

bool markShown(const engine::JsonValue& dump) {
    const engine::JsonValue* focus = dump.find("focus");
    return focus && focus->isObject();
}

std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// One way of playing without a pointer: keys or a gamepad.
struct Controls {
    const char* name;
    std::string press, fly, down, up, pause, unpause;
};

const Controls kControls[] = {
    {"keys", "key enter", "key space", "key down", "key up", "key escape", "key escape"},
    {"gamepad", "pad a", "pad a", "pad down", "pad up", "pad start", "pad b"},
};

// A fresh player from the logo to the results of a lost level 1, with no pointer at all: the
// terms' Accept, a detour over the menu back to PLAY, the intro from the map, level 1, its
// conversation, the run paused and continued and flown, the card game, the results.
TEST(KeyFocusFlow, TheGameIsPlayedFromTheLogoToTheResultsWithoutAPointer) {
    for (const Controls& c : kControls) {
        SCOPED_TRACE(c.name);
        FlowRun game;
        game.frames = 2570;
        game.script = {at(430, c.press), // Accept, where focus starts
                       at(452, c.down),
                       at(455, "dump {dir}/shop.json"), // the terms gone
                       at(458, c.up),
                       at(461, "dump {dir}/play.json"),
                       at(470, c.press), // PLAY
                       at(599, "dump {dir}/map.json"),
                       at(600, c.press)}; // Intro
        for (int f = 650; f <= 770; f += 20)
            game.script.push_back(at(f, c.press)); // the intro's pages
        game.script.push_back(at(799, "dump {dir}/map-again.json"));
        game.script.push_back(at(800, c.press)); // level 1, now the newest open level
        for (int f = 860; f <= 1000; f += 20)
            game.script.push_back(at(f, c.press)); // the conversation's lines
        game.script.push_back(at(1100, c.pause));
        game.script.push_back(at(1110, "dump {dir}/paused.json"));
        game.script.push_back(at(1120, c.unpause));
        game.script.push_back(at(1130, "dump {dir}/before-climb.json"));
        for (int f = 1131; f < 1161; ++f) // pressed again each frame as its release lands
            game.script.push_back(at(f, c.fly));
        game.script.push_back(at(1161, "dump {dir}/climbed.json"));
        game.script.push_back(at(2300, c.press)); // the card game's first card, once she fell
        game.script.push_back(at(2560, "dump {dir}/results.json"));
        ASSERT_EQ(game.run(), 0) << game.errors();

        EXPECT_TRUE(markHolds(game.dump("shop.json"), 683, 264)) << "down from PLAY is SHOP";
        EXPECT_TRUE(markHolds(game.dump("play.json"), 683, 384));
        EXPECT_EQ(sceneNames(game.dump("map.json")).back(), "LevelSelectionScene");
        EXPECT_TRUE(contains(labelTexts(game.dump("map-again.json")), "Level 1"));
        auto paused = game.dump("paused.json");
        EXPECT_EQ(sceneNames(paused).back(), "MainScene");
        EXPECT_TRUE(flag(runOf(paused), "paused"));
        auto before = runOf(game.dump("before-climb.json"));
        EXPECT_FALSE(flag(before, "paused"));
        EXPECT_FALSE(markShown(game.dump("before-climb.json"))) << "no mark over a run in play";
        EXPECT_GT(number(runOf(game.dump("climbed.json")), "y"), number(before, "y") + 20);
        auto results = game.dump("results.json");
        EXPECT_EQ(sceneNames(results).back(), "GameoverScene");
        EXPECT_TRUE(contains(labelTexts(results), "Game Over"));
        EXPECT_TRUE(markHolds(results, 75, 706)) << "focus starts on another try";
    }
}

struct MainAction {
    const char* screen;
    Strings args;
    Strings script; // before the key that shows the mark
    int shownAt;    // the frame of that key
    float x, y;     // a point of the button focus starts on
};

// The first key only shows the mark, where focus starts: on the screen's main action.
TEST(KeyFocusFlow, FocusStartsOnTheMainActionOfEachScreen) {
    const int store = kMenuReady + 2 + menupaths::kSlideFrames + 30;
    const MainAction cases[] = {
        {"the terms: Accept", {}, {}, kMenuReady + 5, 683, 153},
        {"the menu: PLAY", {"--set", "saved_accept=1"}, {}, kMenuReady, 683, 384},
        {"the exit question: No",
         {"--set", "saved_accept=1"},
         {at(kMenuReady, "key escape")},
         kMenuReady + 10,
         1066,
         192},
        {"the store: the first gadget the wallet pays for",
         {"--set", "saved_accept=1", "--set", "saved_coins=2500"},
         {at(kMenuReady, "tap 683 264")},
         store,
         227,
         400},
        {"the store, no gems: the back button",
         {"--set", "saved_accept=1", "--set", "saved_coins=0"},
         {at(kMenuReady, "tap 683 264")},
         store,
         75,
         706},
        {"the map: the newest open level",
         {"--set", "saved_accept=1", "--set", "saved_levels=1"},
         {at(kMenuReady, "tap 683 384")},
         kMenuReady + 150,
         635,
         524},
    };
    for (const MainAction& c : cases) {
        SCOPED_TRACE(c.screen);
        FlowRun game;
        game.frames = c.shownAt + 10;
        game.args = c.args;
        game.script = c.script;
        game.script.push_back(at(c.shownAt - 1, "dump {dir}/hidden.json"));
        game.script.push_back(at(c.shownAt, "key tab"));
        game.script.push_back(at(c.shownAt + 5, "dump {dir}/shown.json"));
        ASSERT_EQ(game.run(), 0) << game.errors();
        EXPECT_FALSE(markShown(game.dump("hidden.json")));
        EXPECT_TRUE(markHolds(game.dump("shown.json"), c.x, c.y));
    }
}

// The menu's loading colour covers it for 1.3 s after PLAY: the ring leaves PLAY beneath it,
// a key meanwhile presses nothing, and the map then rings its main action.
TEST(KeyFocusFlow, TheLoadingColourOverTheMenuTakesTheRingUntilTheMapIsIn) {
    FlowRun game;
    game.frames = kMenuReady + 160;
    game.args = {"--set", "saved_accept=1", "--set", "saved_levels=1"};
    game.script = {at(kMenuReady, "key enter"), at(kMenuReady + 20, "dump {dir}/loading.json"),
                   at(kMenuReady + 30, "key tab"), at(kMenuReady + 35, "dump {dir}/keyed.json"),
                   at(kMenuReady + 150, "dump {dir}/map.json")};
    ASSERT_EQ(game.run(), 0) << game.errors();
    EXPECT_FALSE(markShown(game.dump("loading.json")));
    EXPECT_FALSE(markShown(game.dump("keyed.json")));
    auto map = game.dump("map.json");
    EXPECT_EQ(sceneNames(map).back(), "LevelSelectionScene");
    EXPECT_TRUE(markShown(map));
}

// On the pause dialog focus starts on Continue: Enter (or A, or Start) continues the run.
TEST(KeyFocusFlow, PressingTheFocusOnThePauseDialogContinuesTheRun) {
    for (const char* press : {"key enter", "pad a", "pad start"}) {
        SCOPED_TRACE(press);
        FlowRun game;
        game.frames = 120;
        game.args = {"--level", "1", "--set", "saved_shield=1"};
        game.script = {"60 pad start", "70 dump {dir}/paused.json", at(80, press),
                       "90 dump {dir}/on.json"};
        ASSERT_EQ(game.run(), 0) << game.errors();
        EXPECT_TRUE(flag(runOf(game.dump("paused.json")), "paused"));
        EXPECT_FALSE(flag(runOf(game.dump("on.json")), "paused"));
    }
}

// A pointer player never sees the mark; a tap after a key takes it away, and what is drawn is
// then what a pointer-only session draws.
TEST(KeyFocusFlow, APointerPlayerSeesNoFocusMark) {
    auto play = [](const Strings& keys, const char* picture) {
        auto game = std::make_unique<FlowRun>();
        game->frames = kMenuReady + 40;
        game->args = {"--set", "saved_accept=1"};
        game->script = keys;
        game->script.push_back(at(kMenuReady + 20, "tap 100 600")); // the city: no button
        game->script.push_back(at(kMenuReady + 10, "dump {dir}/keyed.json"));
        game->script.push_back(at(kMenuReady + 30, "dump {dir}/tapped.json"));
        game->script.push_back(at(kMenuReady + 30, std::string("screenshot {dir}/") + picture));
        EXPECT_EQ(game->run(), 0) << game->errors();
        return game;
    };
    auto pointer = play({}, "pointer.png");
    auto keyed = play({at(kMenuReady, "key down")}, "keyed.png");
    EXPECT_FALSE(markShown(pointer->dump("keyed.json")));
    EXPECT_FALSE(markShown(pointer->dump("tapped.json")));
    EXPECT_TRUE(markShown(keyed->dump("keyed.json")));
    EXPECT_FALSE(markShown(keyed->dump("tapped.json")));
    std::string drawn = fileBytes(pointer->path("pointer.png"));
    EXPECT_FALSE(drawn.empty());
    EXPECT_EQ(fileBytes(keyed->path("keyed.png")), drawn);
}

// Escape and B close a simulated ad as its corner control does: the ad goes, the game hears
// the close (and asks for the next ad), and the key reaches nothing beneath it.
TEST(AdBackKeyFlow, EscapeOrBClosesAnAdAsItsCloseControlDoes) {
    for (const char* back : {"key escape", "pad b"}) {
        SCOPED_TRACE(back);
        FlowRun game;
        game.frames = 480;
        game.args = {"--ads", "sim", "--set", "saved_accept=1"};
        game.script = {"450 tap 1246 60", "455 dump {dir}/shown.json", at(460, back),
                       "470 dump {dir}/closed.json"};
        ASSERT_EQ(game.run(), 0) << game.errors();
        auto shown = game.dump("shown.json");
        ASSERT_TRUE(contains(labelTexts(shown), "Advertisement"));
        auto closed = game.dump("closed.json");
        EXPECT_FALSE(contains(labelTexts(closed), "Advertisement"));
        EXPECT_EQ(hostCalls(closed).size(), hostCalls(shown).size() + 1);
        EXPECT_EQ(hostCalls(closed).back(), "requestInterstitial");
        EXPECT_TRUE(contains(labelTexts(closed), "Are you sure?")) << "the menu beneath kept it";
    }
}

// On a rewarded video the key is its Skip: the video goes unwatched, the game hears so and
// starts the chosen level without the multiplier, and asks for the next video.
TEST(AdBackKeyFlow, EscapeOrBSkipsARewardedVideoAsItsSkipControlDoes) {
    for (const char* back : {"key escape", "pad b"}) {
        SCOPED_TRACE(back);
        FlowRun game;
        game.frames = 650;
        game.args = {"--ads", "sim", "--set", "saved_accept=1", "--set", "saved_levels=1"};
        game.script = {at(kMenuReady, "key enter"), // PLAY
                       "560 key enter",             // level 1, which offers a video
                       "590 key enter",             // the offer's Video, where focus starts
                       "620 dump {dir}/video.json",
                       at(630, back),
                       "640 dump {dir}/skipped.json"};
        ASSERT_EQ(game.run(), 0) << game.errors();
        auto video = game.dump("video.json");
        ASSERT_TRUE(contains(labelTexts(video), "Rewarded video"));
        auto skipped = game.dump("skipped.json");
        EXPECT_FALSE(contains(labelTexts(skipped), "Rewarded video"));
        EXPECT_EQ(sceneNames(skipped).back(), "DialogScene");
        EXPECT_EQ(hostCalls(skipped).back(), "requestOffers");
    }
}

} // namespace
