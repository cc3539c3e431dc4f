#pragma once
// The module's calls into the host activity. Without a host installed every call does nothing.
#include "platform/FullActivity.h"

#include <map>
#include <string>

class WrapperX {
  public:
    static WrapperX* sharedWrapperX();
    static void purgeWrapperX();
    // The host installs its activity at start-up (not owned).
    static void setActivity(FullActivity* activity);

    void fyberInit() {}
    void closeFlurry() {}
    void requestInterstitial();
    void showInterstitial();
    void requestOffers();
    void showOffers();
    void openUrl(const std::string& text);
    void gotoInvite();
    void checkRate();
    void registerForPushNotifications();
    void sendFlurry(const std::string& name, const std::map<std::string, std::string>& parameters);
};

// The native callbacks the host calls, on the main thread; they forward to the ad pacer.
namespace native_callbacks {
void interstitialMsg(int message);
void videoMsg(int message);
void rewardedVideoCallBack(int result);
void closeInterstitialCallBack();
} // namespace native_callbacks
