/*
 * Paces the ads: one counts as available only when the host has reported it loaded and its saved
 * stamp is fresh. The show calls check that, then ask the host through WrapperX either to show the
 * ad or to load another. The host's answers set the ready marks and stamps and reach the
 * listeners. Stamps are saved but ready marks live in memory, so after a launch nothing is
 * available until the host reports.
 */
#include "platform/AdsHandler.h"

#include "common/SavedKeys.h"
#include "common/Utils.h"
#include "platform/WrapperX.h"

#include <cstdint>

namespace {

// How long a loaded ad is trusted.
constexpr uint64_t kFreshSeconds = 300;

// Fresh: never stamped, or at most kFreshSeconds old. A stamp in the future is expired: the
// difference wraps to a huge unsigned number.
bool isFresh(int32_t stamp, uint64_t now) {
    // With a stamp of 1000, a clock of 1300 is still fresh, 1301 is not, and 999 wraps round to
    // expired.
    if (stamp < 1)
        return true;
    return now - uint64_t(int64_t(stamp)) <= kFreshSeconds;
}

int age(int32_t stamp, uint64_t now) {
    return int(int64_t(now) - int64_t(stamp));
}

uint64_t now() {
    return Utils::sharedUtils()->lowresTime();
}

} // namespace

AdsHandler* AdsHandler::getShared() {
    static AdsHandler* shared = new AdsHandler();
    return shared;
}

bool AdsHandler::isInterstitialAvailable() {
    int32_t stamp = saved::get(saved::interstitialLastUpdate);
    uint64_t clock = now();
    bool fresh = isFresh(stamp, clock);
    // Asking has a side effect: an ad that loaded but has gone stale marks a show as pending, so
    // the next one to load outside a run goes up at once.
    if (!fresh && interstitialReady_)
        showPending_ = true;
    if (fresh && interstitialReady_) {
        Utils::DebugFile("aaa interstitial available");
        return true;
    }
    Utils::DebugFile("aaa interstitial not available expired %d", age(stamp, clock));
    return false;
}

void AdsHandler::cacheInterstitial() {
    if (!isInterstitialAvailable()) {
        Utils::DebugFile("aaa cache interstitial");
        WrapperX::sharedWrapperX()->requestInterstitial();
    }
}

bool AdsHandler::showInterstitial() {
    if (isInterstitialAvailable()) {
        Utils::DebugFile("aaa show interstitial");
        showPending_ = false; // this is the show that was waiting, if one was
        WrapperX::sharedWrapperX()->showInterstitial();
        return true;
    }
    Utils::DebugFile("aaa show interstitial not available");
    cacheInterstitial();
    return false;
}

void AdsHandler::interstitialMsg(int message) {
    if (message == 1) {
        // The stamp is renewed before the waiting show, because showInterstitial checks the age
        // again and would refuse on a stale one.
        saved::set(saved::interstitialLastUpdate, int32_t(now()));
        saved::flush();
        interstitialReady_ = true;
        // A show that was waiting goes up now, unless a run is in play: then it waits on.
        if (showPending_ && !runLive_) {
            showInterstitial();
            showPending_ = false;
        }
    } else {
        interstitialReady_ = false;
    }
}

void AdsHandler::closeInterstitialCallBack() {
    Utils::DebugFile("aaa cache interstitial closed");
    // Cleared before caching: with the mark still set and a fresh stamp, the ad just closed would
    // count as available and no new one would be requested.
    interstitialReady_ = false;
    cacheInterstitial();
}

bool AdsHandler::isRewardedVideoAvailable() {
    int32_t stamp = saved::get(saved::rewardedVideoLastUpdate);
    uint64_t clock = now();
    if (isFresh(stamp, clock) && rewardedVideoReady_) {
        Utils::DebugFile("aaa rewarded video available");
        return true;
    }
    Utils::DebugFile("aaa rewarded video not available expired %d", age(stamp, clock));
    return false;
}

void AdsHandler::cacheRewardedVideo(AdsListener* listener) {
    if (isRewardedVideoAvailable())
        return;
    loadListener_ = listener;
    Utils::DebugFile("aaa cache rewarded video");
    WrapperX::sharedWrapperX()->requestOffers();
}

bool AdsHandler::showRewardedVideo(AdsListener* listener) {
    // Registered even when no video can be shown; the same listener then also waits for the load
    // requested below.
    resultListener_ = listener;
    if (isRewardedVideoAvailable()) {
        Utils::DebugFile("aaa show rewarded video");
        WrapperX::sharedWrapperX()->showOffers();
        return true;
    }
    Utils::DebugFile("aaa show rewarded video not available");
    if (!isRewardedVideoAvailable()) {
        loadListener_ = listener;
        Utils::DebugFile("aaa cache rewarded video");
        WrapperX::sharedWrapperX()->requestOffers();
    }
    return false;
}

void AdsHandler::setRunLive(bool live) {
    runLive_ = live;
    // If the waiting ad has itself gone stale, say it loaded 400 seconds ago, showInterstitial
    // requests another and the show stays pending until that one loads.
    if (!live && showPending_ && interstitialReady_) {
        Utils::DebugFile("aaa show interstitial that waited for the run");
        showInterstitial();
    }
}

void AdsHandler::resetListerners() {
    loadListener_ = nullptr;
    resultListener_ = nullptr;
}

void AdsHandler::forgetListener(const AdsListener* listener) {
    // Each slot is cleared only if it holds this listener, so a closing screen does not unregister
    // the one that followed it.
    if (loadListener_ == listener)
        loadListener_ = nullptr;
    if (resultListener_ == listener)
        resultListener_ = nullptr;
}

void AdsHandler::rewardedVideoMsg(int message) {
    Utils::DebugFile("aaa rewarded video message %d", message);
    if (message != 0) {
        // The listener hears before the ready mark, so asking from inside still answers false.
        if (loadListener_)
            loadListener_->onRewardLoaded(true);
        saved::set(saved::rewardedVideoLastUpdate, int32_t(now()));
        saved::flush();
        rewardedVideoReady_ = true;
    } else {
        if (loadListener_)
            loadListener_->onRewardLoaded(false);
        rewardedVideoReady_ = false;
    }
}

void AdsHandler::rewardedVideoCallBack(int result) {
    Utils::DebugFile("aaa rewarded video callback %d (listener %X)", result,
                     unsigned(reinterpret_cast<uintptr_t>(resultListener_)));
    // Other results reach no listener, but the video still counts as spent and a new one is
    // requested.
    if (result == 1) {
        if (resultListener_)
            resultListener_->onRewardResult(true);
    } else if (result == 0) {
        if (resultListener_)
            resultListener_->onRewardResult(false);
    }
    rewardedVideoReady_ = false;
    // Read after the answer was given: a listener that unregistered while hearing it leaves null
    // here and is not told of the next load.
    loadListener_ = resultListener_;
    isRewardedVideoAvailable();
    Utils::DebugFile("aaa cache rewarded video");
    WrapperX::sharedWrapperX()->requestOffers();
}

void AdsHandler::resetForTests() {
    *this = AdsHandler();
}
