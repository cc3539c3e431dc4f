/*
 * Passes the module's requests to the installed host activity and the host's answers to
 * AdsHandler. Outgoing calls go through the shared WrapperX and are dropped while no activity is
 * set; incoming ones arrive at the free functions in native_callbacks, which need no WrapperX at
 * all.
 */
#include "platform/WrapperX.h"

#include "platform/AdsHandler.h"

namespace {
// Kept outside the object, so purging the wrapper leaves the host installed. The host must outlive
// its use here or be replaced through setActivity.
FullActivity* activity = nullptr;
WrapperX* shared = nullptr;
} // namespace

WrapperX* WrapperX::sharedWrapperX() {
    if (!shared)
        shared = new WrapperX();
    return shared;
}

// The next sharedWrapperX call makes a new object, so pointers taken earlier must not be kept
// across a purge. Purging twice is harmless, as deleting null does nothing.
void WrapperX::purgeWrapperX() {
    delete shared;
    shared = nullptr;
}

void WrapperX::setActivity(FullActivity* host) {
    activity = host;
}

void WrapperX::requestInterstitial() {
    if (activity)
        activity->requestInterstitial();
}
void WrapperX::showInterstitial() {
    if (activity)
        activity->showInterstitial();
}
void WrapperX::requestOffers() {
    if (activity)
        activity->requestOffers();
}
void WrapperX::showOffers() {
    if (activity)
        activity->showOffers();
}
void WrapperX::openUrl(const std::string& text) {
    if (activity)
        activity->openUrl(text);
}
void WrapperX::gotoInvite() {
    if (activity)
        activity->invite();
}
void WrapperX::checkRate() {
    if (activity)
        activity->checkRate();
}
void WrapperX::registerForPushNotifications() {
    if (activity)
        activity->consentGDPR();
}
void WrapperX::sendFlurry(const std::string& name,
                          const std::map<std::string, std::string>& parameters) {
    if (!activity)
        return;
    FullActivity::Parameters copy(parameters.begin(), parameters.end()); // std::map: key order
    activity->sendFlurryMap(name, copy);
}

namespace native_callbacks {
void interstitialMsg(int message) {
    AdsHandler::getShared()->interstitialMsg(message);
}
void videoMsg(int message) {
    AdsHandler::getShared()->rewardedVideoMsg(message);
}
void rewardedVideoCallBack(int result) {
    AdsHandler::getShared()->rewardedVideoCallBack(result);
}
void closeInterstitialCallBack() {
    AdsHandler::getShared()->closeInterstitialCallBack();
}
} // namespace native_callbacks
