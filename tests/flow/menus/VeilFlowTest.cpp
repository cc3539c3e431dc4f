#include "FlowHarness.h"
#include "Screenshot.h"

#include <gtest/gtest.h>

// Screens that lay a dark or tinted veil over the game: what sits on the veil keeps its own
// colours. Checked on the headless screenshots (the software renderer) of a 1366 x 768 window.
namespace {

using screenshot::Box;
using screenshot::count;
using screenshot::Pixel;
using screenshot::runAndRead;

const Pixel kWhite = [](const uint8_t* p) { return p[0] >= 235 && p[1] >= 235 && p[2] >= 235; };
// The face of the green buttons ("Menu_PlayVuoto.png", "Menu_Replay.png"), not darkened.
const Pixel kBrightGreen = [](const uint8_t* p) {
    return p[1] >= 180 && p[1] > p[0] + 40 && p[1] > p[2] + 40;
};

TEST(VeilFlow, TheExitQuestionIsWhiteAndYesAndNoKeepTheirOwnColours) {
    FlowRun game;
    game.frames = 480;
    game.args = {"--set", "saved_accept=1"};
    game.script = {"420 tap 1246 60", // the exit button, 120 left of the bar's right end
                   "470 screenshot {dir}/confirm.png"};
    engine::Image image = runAndRead(game, "confirm.png");
    ASSERT_FALSE(image.empty());
    EXPECT_GT(count(image, {383, 360, 983, 410}, kWhite), 500)
        << "the question at the window centre";
    // Yes at (300, h/4) and No at (w - 300, h/4), 320 x 120 buttons.
    EXPECT_GT(count(image, {150, 150, 450, 230}, kBrightGreen), 6000) << "Yes";
    EXPECT_GT(count(image, {916, 150, 1216, 230}, kBrightGreen), 6000) << "No";
}

TEST(VeilFlow, TheLoadingLogoKeepsItsColoursOverThePinkVeil) {
    FlowRun game;
    game.frames = 460;
    game.args = {"--set", "saved_accept=1"};
    // PLAY; 0.5 s later the logo rests at the centre, at half size, for 0.2 s.
    game.script = {"420 tap 683 384", "455 screenshot {dir}/loading.png"};
    engine::Image image = runAndRead(game, "loading.png");
    ASSERT_FALSE(image.empty());
    EXPECT_GT(count(image, {573, 319, 793, 449}, kWhite), 1000) << "the logo's white wings";
}

TEST(VeilFlow, TheCoverAfterAReplayAdShowsContinueAndReplayBright) {
    FlowRun game;
    game.frames = 2020;
    game.args = {"--level", "1"};
    // Without a finger she crashes; the card game; the lost screen; an interstitial comes in;
    // Replay (top-left) shows it and lays the cover with Continue over the screen.
    game.script = {"1300 tap 511 174", "1950 host interstitialMsg 1", "2000 tap 40 740",
                   "2010 screenshot {dir}/cover.png"};
    engine::Image image = runAndRead(game, "cover.png");
    ASSERT_FALSE(image.empty());
    EXPECT_GT(count(image, {533, 394, 833, 474}, kBrightGreen), 6000)
        << "Continue at (w/2, h/2 + 50)";
    EXPECT_GT(count(image, {0, 654, 140, 768}, kBrightGreen), 3000)
        << "Replay in the top-left corner";
}

} // namespace
