#pragma once
// The desktop stand-in for the phone's host activity: simulated ads, analytics written as
// JSON lines, web pages opened with xdg-open (no shell), and a record of every call.
#include "host/desktop/CommandLine.h"
#include "platform/FullActivity.h"

#include <functional>
#include <string>
#include <vector>

class AdSimulator;

class DesktopActivity : public FullActivity {
  public:
    struct HostCall {
        std::string call;
        std::string arg;
        bool hasArg = false;
    };
    struct AnalyticsEvent {
        std::string name;
        Parameters params;
    };

    // `opensPages`: start the desktop's web-page opener; headless runs only record the call.
    DesktopActivity(AdsMode mode, std::string dataDir, int fillPercent, double latencySeconds,
                    bool opensPages);
    ~DesktopActivity() override;

    void requestInterstitial() override;
    void showInterstitial() override;
    void requestOffers() override;
    void showOffers() override;
    void openUrl(const std::string& address) override;
    void invite() override;
    void checkRate() override;
    void consentGDPR() override;
    void sendFlurryMap(const std::string& name, const Parameters& parameters) override;

    // Steps the simulated ad network once per frame (answers arrive on the main thread).
    void update(float dt);
    // Told when a full-screen ad comes over the app (true) and when it has gone (false).
    void setAdCoverHook(std::function<void(bool covered)> hook);
    // A simulated ad covers the game.
    bool isAdShown() const;
    // Closes (or skips) the ad shown as its corner control does; false when none is shown.
    bool closeAdAsItsControl();

    const std::vector<HostCall>& calls() const { return calls_; }
    const std::vector<AnalyticsEvent>& analytics() const { return analytics_; }

  protected:
    // Opens a page that openUrl passed (true when it did); the desktop's opener by default.
    virtual bool openPage(const std::string& address);

  private:
    void record(const std::string& call, const std::string* arg = nullptr);
    void writeHostLog(const std::string& line);

    AdsMode mode_;
    std::string dataDir_;
    bool opensPages_;
    std::vector<HostCall> calls_;
    std::vector<AnalyticsEvent> analytics_;
    AdSimulator* simulator_ = nullptr; // owned
};

// One analytics event as the JSON object analytics.jsonl holds on a line: name and params.
std::string analyticsEventLine(const std::string& name, const FullActivity::Parameters& parameters);

// Starts `program address` without a shell; false when the address is refused or the
// program cannot be started.
bool launchUrlOpener(const std::string& program, const std::string& address);
