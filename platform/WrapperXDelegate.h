#pragma once

// The four answers the host sends back through the native callbacks.
class WrapperXDelegate {
  public:
    virtual ~WrapperXDelegate() = default;
    virtual void interstitialMsg(int) {}
    virtual void rewardedVideoMsg(int) {}
    virtual void rewardedVideoCallBack(int) {}
    virtual void closeInterstitialCallBack() {}
};
