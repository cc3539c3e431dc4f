#pragma once
// The host activity's side of the bridge: what the module can ask of the host. The phone host
// implements it natively; the desktop host in host/desktop. Every call is fire-and-forget.
#include <string>
#include <utility>
#include <vector>

class FullActivity {
  public:
    using Parameters = std::vector<std::pair<std::string, std::string>>; // in key order
    virtual ~FullActivity() = default;
    virtual void requestInterstitial() = 0;
    virtual void showInterstitial() = 0;
    virtual void requestOffers() = 0;
    virtual void showOffers() = 0;
    virtual void openUrl(const std::string& address) = 0;
    virtual void invite() = 0;
    virtual void checkRate() = 0;
    virtual void consentGDPR() = 0;
    virtual void sendFlurryMap(const std::string& name, const Parameters& parameters) = 0;
};
