#pragma once
// The desktop's pretend ad network: fills load requests after a latency (a share of them, by
// the fill rate) and shows ads as full-screen overlays over the running scene. As on a phone,
// the app is sent to the background while an ad covers it. Every answer goes back through the
// same native callbacks a phone host uses.
#include "host/desktop/CommandLine.h"

#include "engine/core/Ref.h"
#include "engine/scene/Node.h"

#include <functional>
#include <vector>

class AdSimulator {
  public:
    AdSimulator(AdsMode mode, int fillPercent, double latencySeconds);
    ~AdSimulator();
    void requestInterstitial();
    void requestVideo();
    void showInterstitial();
    void showVideo();
    void update(float dt);
    bool isShown() const { return overlay_ != nullptr; }
    // Closes the interstitial or skips the video as a tap on the corner control does; false
    // when no ad is shown.
    bool closeAsItsControl();
    // Told true just before an ad covers the app and false right after it has gone, before
    // the game hears how the ad ended.
    void setCoverHook(std::function<void(bool covered)> hook) { coverHook_ = std::move(hook); }

    static constexpr float kVideoSeconds = 5.0f;

  private:
    enum class Kind { Interstitial, Video };
    struct PendingAnswer {
        Kind kind;
        double due;
    };
    bool nextRequestFills();
    void openOverlay(Kind kind);
    void closeOverlay(bool watchedToTheEnd);
    void refreshCountdown();

    AdsMode mode_;
    int fillPercent_;
    double latency_;
    double now_ = 0;
    unsigned requests_ = 0;
    std::vector<PendingAnswer> pending_;
    engine::RefPtr<engine::Node> overlay_;
    void want(Kind kind);
    bool overlayWanted_ = false; // shown at an update to come, over the scene then running
    unsigned updates_ = 0;
    unsigned wantedAtUpdate_ = 0;
    Kind overlayKind_ = Kind::Interstitial;
    float videoLeft_ = 0;
    int shownSeconds_ = -1;
    std::function<void(bool)> coverHook_;
};
