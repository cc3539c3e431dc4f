#include "FlowHarness.h"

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
