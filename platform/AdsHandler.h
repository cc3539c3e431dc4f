#pragma once
// Decides when interstitials and rewarded videos may be shown, asks the host to load and show
// them, and passes the host's answers to the screen that asked. A loaded ad is trusted for
// 300 seconds.
#include "platform/AdsListener.h"
#include "platform/WrapperXDelegate.h"

class AdsHandler : public WrapperXDelegate {
  public:
    static AdsHandler* getShared();

    bool isInterstitialAvailable();
    void cacheInterstitial();
    bool showInterstitial();

    bool isRewardedVideoAvailable();
    void cacheRewardedVideo(AdsListener* listener);
    bool showRewardedVideo(AdsListener* listener);
    void resetListerners();
    // While a run is in play an interstitial waiting to be shown waits on; it goes up as soon
    // as the run has ended (over the results or the menu), never over the flying.
    void setRunLive(bool live);
    bool runLive() const { return runLive_; }
    // Only the result listener (a generic alert's third answer).
    void clearResultListener() { resultListener_ = nullptr; }
    // Screens call this from their destructor: the pacer forgets them as listeners.
    void forgetListener(const AdsListener* listener);

    void interstitialMsg(int message) override;
    void closeInterstitialCallBack() override;
    void rewardedVideoMsg(int message) override;
    void rewardedVideoCallBack(int result) override;

    AdsListener* loadListener() const { return loadListener_; }
    AdsListener* resultListener() const { return resultListener_; }
    bool interstitialReady() const { return interstitialReady_; }
    bool rewardedVideoReady() const { return rewardedVideoReady_; }
    bool showPending() const { return showPending_; }
    // Back to the state of a fresh launch (tests).
    void resetForTests();

  private:
    AdsHandler() = default;
    bool interstitialReady_ = false;
    bool rewardedVideoReady_ = false;
    AdsListener* loadListener_ = nullptr;
    AdsListener* resultListener_ = nullptr;
    bool showPending_ = false;
    bool runLive_ = false;
};

// Holds a screen's registration as a listener; clears it from the pacer on destruction.
class AdsListenerGuard {
  public:
    explicit AdsListenerGuard(const AdsListener* listener) : listener_(listener) {}
    ~AdsListenerGuard() { AdsHandler::getShared()->forgetListener(listener_); }
    AdsListenerGuard(const AdsListenerGuard&) = delete;
    AdsListenerGuard& operator=(const AdsListenerGuard&) = delete;

  private:
    const AdsListener* listener_;
};
