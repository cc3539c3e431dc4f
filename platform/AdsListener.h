#pragma once

// Screens that offer a rewarded video hear through this when one is ready and whether the
// player earned the reward. A listener registers with the ad pacer's guard (AdsListenerGuard)
// so that it is cleared from the pacer when the screen is destroyed.
class AdsListener {
  public:
    virtual void onRewardResult(bool earned) = 0;
    virtual void onRewardLoaded(bool loaded) = 0;

  protected:
    ~AdsListener() = default;
};
