#pragma once
// The desktop's pretend ad network: fills load requests after a latency (a share of them, by
// the fill rate) and shows ads as full-screen overlays over the running scene. Every answer
// goes back through the same native callbacks a phone host uses.
#include "host/desktop/CommandLine.h"

#include "engine/core/Ref.h"
#include "engine/scene/Node.h"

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
    bool overlayWanted_ = false; // shown at the next update, over the scene then running
    Kind overlayKind_ = Kind::Interstitial;
    float videoLeft_ = 0;
    int shownSeconds_ = -1;
};
