#include "FlowHarness.h"
#include "menus/Screenshot.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The desktop ad network fills the interstitial the menu caches, shows it over the menu behind
// the exit question, and a tap on its corner control closes it and asks for the next one.
TEST(AdSimulatorFlow, AnInterstitialCoversTheMenuUntilItsCloseControlIsTapped) {
    FlowRun game;
    game.frames = 480;
    game.args = {"--ads", "sim", "--set", "saved_accept=1"};
    game.script = {"450 tap 1246 60", "455 dump {dir}/shown.json", "460 tap 1346 748",
                   "470 dump {dir}/closed.json"};
    ASSERT_EQ(game.run(), 0) << game.errors();
    auto shown = game.dump("shown.json");
    EXPECT_TRUE(contains(labelTexts(shown), "Advertisement"));
    EXPECT_EQ(hostCalls(shown), (std::vector<std::string>{"requestInterstitial", "requestOffers",
                                                          "showInterstitial"}));
    auto closed = game.dump("closed.json");
    EXPECT_FALSE(contains(labelTexts(closed), "Advertisement"));
    EXPECT_EQ(hostCalls(closed).back(), "requestInterstitial");
}

// An ad covers the game as a phone's does: nothing of the game, none of its words, shows
// through around the ad's own title and control (the exit question and its buttons did, dimly).
TEST(AdSimulatorFlow, AnAdHidesTheGameBeneathIt) {
    FlowRun game;
    game.frames = 470;
    game.args = {"--ads", "sim", "--set", "saved_accept=1"};
    game.script = {"450 tap 1246 60", "460 screenshot {dir}/ad.png"};
    engine::Image image = screenshot::runAndRead(game, "ad.png");
    ASSERT_FALSE(image.empty());
    const uint8_t* ground = image.pixel(10, image.height - 1 - 10);
    // Below the title (at the middle, 40 up): where Yes, No and the question lie beneath.
    int seen = screenshot::count(image, {0, 0, 1366, 340},
                                 [&](const uint8_t* p) { return !std::equal(p, p + 3, ground); });
    EXPECT_EQ(seen, 0) << "pixels of the game showing through the ad";
}

// With ads off every load fails, so the exit question comes without an ad.
TEST(AdSimulatorFlow, WithAdsOffNothingIsShown) {
    FlowRun game;
    game.frames = 480;
    game.args = {"--ads", "off", "--set", "saved_accept=1"};
    game.script = {"450 tap 1246 60", "455 dump {dir}/asked.json"};
    ASSERT_EQ(game.run(), 0) << game.errors();
    auto asked = game.dump("asked.json");
    EXPECT_TRUE(contains(labelTexts(asked), "Are you sure?"));
    EXPECT_FALSE(contains(labelTexts(asked), "Advertisement"));
    EXPECT_FALSE(contains(hostCalls(asked), "showInterstitial"));
}

} // namespace
