/*
 * Drives the shared AdsHandler through its host callbacks and checks what it asks of the host in
 * return. A load message marks an ad ready and stamps the time; a later show or availability check
 * weighs that stamp against the test clock. When an interstitial is too old, the handler remembers
 * a pending show, which a later load message or the end of a run completes. The recorded host
 * calls are cleared between steps, so each comparison covers only the action under test.
 */
#include "support/GameTest.h"

#include "common/SavedKeys.h"

#include <algorithm>

namespace {

bool contains(const std::vector<std::string>& calls, const std::string& call) {
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

struct Listener : AdsListener {
    std::vector<std::string> heard;
    // Starts as true so that a false value proves the load callback ran and asked.
    bool availableWhenLoaded = true;
    void onRewardResult(bool earned) override { heard.push_back(earned ? "earned" : "not earned"); }
    void onRewardLoaded(bool loaded) override {
        heard.push_back(loaded ? "loaded" : "failed");
        availableWhenLoaded = AdsHandler::getShared()->isRewardedVideoAvailable();
    }
};

class AdsHandlerTest : public GameTest {
  protected:
    AdsHandler& ads = *AdsHandler::getShared();
    // Clearing the calls last leaves only what the test's own action causes.
    void loadInterstitialSecondsAgo(double seconds) {
        ads.interstitialMsg(1);
        time->advance(seconds);
        host.calls.clear();
    }
};

TEST_F(AdsHandlerTest, InterstitialIsTrustedForExactly300Seconds) {
    loadInterstitialSecondsAgo(300);
    EXPECT_TRUE(ads.showInterstitial());
    EXPECT_EQ(host.calls, std::vector<std::string>{"showInterstitial"});

    // The reset keeps the same shared object, so the fixture's `ads` reference stays valid.
    AdsHandler::getShared()->resetForTests();
    loadInterstitialSecondsAgo(301);
    EXPECT_FALSE(ads.showInterstitial());
    EXPECT_EQ(host.calls, std::vector<std::string>{"requestInterstitial"});
    EXPECT_TRUE(ads.showPending());
    // The new one is shown as soon as it is reported loaded.
    ads.interstitialMsg(1);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"requestInterstitial", "showInterstitial"}));
    EXPECT_FALSE(ads.showPending());
}

// A show that waits for a fresh interstitial never puts it over a run in play: it waits on
// and goes up when the run has ended, once, whether the load came during the run or after.
TEST_F(AdsHandlerTest, AWaitingShowWaitsForTheRunToEnd) {
    for (bool loadedDuringTheRun : {true, false}) {
        SCOPED_TRACE(loadedDuringTheRun ? "loaded during the run" : "loaded after it");
        AdsHandler::getShared()->resetForTests();
        loadInterstitialSecondsAgo(301);
        ads.setRunLive(true);
        EXPECT_FALSE(ads.isInterstitialAvailable()); // a pause dialog's check arms the show
        // The check above only arms the show; this call asks for the fresh ad.
        ads.cacheInterstitial();
        ASSERT_TRUE(ads.showPending());
        if (loadedDuringTheRun) {
            ads.interstitialMsg(1);
            EXPECT_FALSE(contains(host.calls, "showInterstitial"));
            EXPECT_TRUE(ads.showPending());
        }
        // If the ad is already loaded, ending the run shows it from inside this call. Otherwise
        // the show stays pending until the load message below.
        ads.setRunLive(false);
        if (!loadedDuringTheRun) {
            EXPECT_FALSE(contains(host.calls, "showInterstitial"));
            ads.interstitialMsg(1);
        }
        EXPECT_EQ(std::count(host.calls.begin(), host.calls.end(), "showInterstitial"), 1);
        EXPECT_FALSE(ads.showPending());
        // The menu's own show after the run finds nothing more waiting.
        ads.closeInterstitialCallBack();
        // A further load must not bring up a second ad, because the pending show was used up by
        // the first.
        ads.interstitialMsg(1);
        EXPECT_EQ(std::count(host.calls.begin(), host.calls.end(), "showInterstitial"), 1);
    }
}

TEST_F(AdsHandlerTest, ClockSetBackBeforeTheStampCountsAsExpired) {
    ads.interstitialMsg(1);
    ads.rewardedVideoMsg(1);
    // The stamps now lie 60 seconds in the future. An age of -60 is below the 300-second limit,
    // yet it must count as expired, or a clock set far back would keep an old ad valid for a long
    // time.
    time->setWall(time->wall() - 60);
    EXPECT_FALSE(ads.isInterstitialAvailable());
    EXPECT_FALSE(ads.isRewardedVideoAvailable());
    EXPECT_TRUE(logged("aaa interstitial not available expired -60"));
}

TEST_F(AdsHandlerTest, NeverStampedCountsAsFreshButNothingIsReadyAfterARestart) {
    // A current saved stamp is not enough: no load message came in this session, so the video is
    // requested and the listener is kept for both the load and the result.
    saved::set(saved::rewardedVideoLastUpdate, int32_t(Utils::sharedUtils()->lowresTime()));
    Listener listener;
    EXPECT_FALSE(ads.showRewardedVideo(&listener));
    EXPECT_EQ(host.calls, std::vector<std::string>{"requestOffers"});
    EXPECT_EQ(ads.loadListener(), &listener);
    EXPECT_EQ(ads.resultListener(), &listener);
}

TEST_F(AdsHandlerTest, LoadListenerHearsBeforeTheVideoCountsAsReady) {
    Listener listener;
    ads.cacheRewardedVideo(&listener);
    ads.rewardedVideoMsg(1);
    EXPECT_EQ(listener.heard, std::vector<std::string>{"loaded"});
    // The listener asks from inside its callback, before the ready flag is set.
    EXPECT_FALSE(listener.availableWhenLoaded);
    EXPECT_TRUE(ads.isRewardedVideoAvailable());
    EXPECT_EQ(saved::get(saved::rewardedVideoLastUpdate),
              int32_t(Utils::sharedUtils()->lowresTime()));
}

struct ResultCase {
    int result;
    std::vector<std::string> heard;
};

class VideoResults : public AdsHandlerTest, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(VideoResults, ResultReachesTheListenerAndTheNextVideoIsRequested) {
    Listener listener;
    // Sent before a listener is registered, so `heard` holds the result alone and no "loaded".
    ads.rewardedVideoMsg(1);
    EXPECT_TRUE(ads.showRewardedVideo(&listener));
    host.calls.clear();
    ads.rewardedVideoCallBack(GetParam().result);
    EXPECT_EQ(listener.heard, GetParam().heard);
    EXPECT_FALSE(ads.rewardedVideoReady());
    EXPECT_EQ(host.calls, std::vector<std::string>{"requestOffers"});
    EXPECT_EQ(ads.loadListener(), &listener);
}

INSTANTIATE_TEST_SUITE_P(Results, VideoResults,
                         ::testing::Values(ResultCase{1, {"earned"}}, ResultCase{0, {"not earned"}},
                                           ResultCase{2, {}}));

TEST_F(AdsHandlerTest, DestroyedListenerIsNeverCalled) {
    auto listener = std::make_unique<Listener>();
    {
        // The guard must end before the listener it protects, hence the inner scope.
        AdsListenerGuard guard(listener.get());
        ads.cacheRewardedVideo(listener.get());
        ads.showRewardedVideo(listener.get());
    }
    listener.reset(); // the screen is gone; its guard cleared it from the pacer
    EXPECT_EQ(ads.loadListener(), nullptr);
    EXPECT_EQ(ads.resultListener(), nullptr);
    ads.rewardedVideoMsg(1);
    ads.rewardedVideoCallBack(1); // would crash on a dangling listener under the sanitizer
}

TEST_F(AdsHandlerTest, ClosedInterstitialIsRequestedAgainAtOnce) {
    ads.interstitialMsg(1);
    ads.closeInterstitialCallBack();
    EXPECT_FALSE(ads.interstitialReady());
    EXPECT_EQ(host.calls, std::vector<std::string>{"requestInterstitial"});
    EXPECT_TRUE(logged("aaa cache interstitial closed"));
}

TEST_F(AdsHandlerTest, FailedLoadOnlyClearsTheReadyFlag) {
    ads.interstitialMsg(1);
    time->advance(400);
    EXPECT_FALSE(ads.isInterstitialAvailable()); // arms show pending
    // The pending show survives a failed load, so a later successful one can still complete it.
    ads.interstitialMsg(0);
    EXPECT_FALSE(ads.interstitialReady());
    EXPECT_TRUE(ads.showPending());
}

} // namespace
