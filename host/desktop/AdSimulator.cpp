#include "host/desktop/AdSimulator.h"

#include "engine/director/Director.h"
#include "engine/director/EventDispatcher.h"
#include "engine/director/Touch.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "platform/WrapperX.h"

#include <cmath>
#include <string>

using namespace engine;

namespace {
constexpr int kOverlayZ = 1 << 20;
constexpr const char* kFont = "fonts/AlterEgoBB_reg.ttf";
constexpr float kButtonSize = 110;
} // namespace

AdSimulator::AdSimulator(AdsMode mode, int fillPercent, double latencySeconds)
    : mode_(mode), fillPercent_(fillPercent), latency_(latencySeconds) {}

AdSimulator::~AdSimulator() {
    if (overlay_)
        overlay_->removeFromParent();
}

bool AdSimulator::nextRequestFills() {
    // Spreads fills evenly: with 50 % every second request fills, deterministically.
    unsigned n = requests_++;
    return (n + 1) * unsigned(fillPercent_) / 100 > n * unsigned(fillPercent_) / 100;
}

void AdSimulator::requestInterstitial() {
    if (mode_ == AdsMode::Manual)
        return;
    pending_.push_back({Kind::Interstitial, now_ + latency_});
}

void AdSimulator::requestVideo() {
    if (mode_ == AdsMode::Manual)
        return;
    pending_.push_back({Kind::Video, now_ + latency_});
}

// The game asks for an ad right after switching scenes, and the switch lands at the end of
// the frame step, which may come after the next update (a touch is handled before it): the
// overlay waits for the update after that, so it covers the scene that follows.
void AdSimulator::showInterstitial() {
    want(Kind::Interstitial);
}

void AdSimulator::showVideo() {
    want(Kind::Video);
}

void AdSimulator::want(Kind kind) {
    if (mode_ != AdsMode::Sim || overlay_)
        return;
    overlayKind_ = kind;
    overlayWanted_ = true;
    wantedAtUpdate_ = updates_;
}

void AdSimulator::update(float dt) {
    now_ += dt;
    ++updates_;
    std::vector<PendingAnswer> due;
    std::erase_if(pending_, [&](const PendingAnswer& p) {
        if (p.due > now_ + 1e-9)
            return false;
        due.push_back(p);
        return true;
    });
    for (auto& p : due) {
        bool filled = mode_ == AdsMode::Sim && nextRequestFills();
        if (p.kind == Kind::Interstitial)
            native_callbacks::interstitialMsg(filled ? 1 : 0);
        else
            native_callbacks::videoMsg(filled ? 1 : 0);
    }
    // A scene sliding in is not yet the scene the ad must cover: it waits for the slide's end.
    if (overlayWanted_ && updates_ > wantedAtUpdate_ + 1 &&
        !Director::getInstance().isTransitionRunning()) {
        overlayWanted_ = false;
        openOverlay(overlayKind_);
        return;
    }
    if (!overlay_)
        return;
    if (!overlay_->isRunning()) { // the scene under it went away
        closeOverlay(false);
        return;
    }
    if (overlayKind_ == Kind::Video) {
        videoLeft_ -= dt;
        if (videoLeft_ <= 0)
            closeOverlay(true);
        else
            refreshCountdown();
    }
}

void AdSimulator::openOverlay(Kind kind) {
    Scene* scene = Director::getInstance().getRunningScene();
    if (!scene || overlay_)
        return;
    overlayKind_ = kind;
    videoLeft_ = kVideoSeconds;
    shownSeconds_ = -1;
    Size visible = Director::getInstance().getVisibleSize();
    // Opaque, as a phone's ad is: the game's words must not show through beneath its own.
    auto layer = LayerColor::create(Color4B(20, 16, 40, 255));
    auto title =
        Label::createWithTTF(kind == Kind::Video ? "Rewarded video" : "Advertisement", kFont, 64,
                             Size(visible.width - 80, 0), TextHAlignment::CENTER);
    title->setPosition(visible.width / 2, visible.height / 2 + 40);
    title->setAnchorPoint(Vec2(0.5f, 0.5f));
    layer->addChild(title.get());
    auto control = Label::createWithTTF(kind == Kind::Video ? "Skip" : "X", kFont, 48);
    control->setAnchorPoint(Vec2(0.5f, 0.5f));
    control->setPosition(visible.width - kButtonSize / 2, visible.height - kButtonSize / 2);
    control->enableOutline(Color4B::BLACK, 2);
    layer->addChild(control.get());
    if (kind == Kind::Video) {
        auto countdown = Label::createWithTTF("", kFont, 36, Size(), TextHAlignment::CENTER);
        countdown->setAnchorPoint(Vec2(0.5f, 0.5f));
        countdown->setPosition(visible.width / 2, visible.height / 2 - 60);
        countdown->setTag(1);
        layer->addChild(countdown.get());
    }
    // The overlay takes every touch; a tap in the corner control closes or skips.
    auto blocker = EventListenerTouchOneByOne::create();
    blocker->onTouchBegan = [](Touch*) { return true; };
    blocker->onTouchEnded = [this, visible](Touch* touch) {
        Vec2 p = touch->getLocation();
        if (p.x >= visible.width - kButtonSize && p.y >= visible.height - kButtonSize)
            closeOverlay(false);
    };
    Director::getInstance().getEventDispatcher().addEventListenerWithFixedPriority(
        blocker, -1000000, layer.get());
    if (coverHook_)
        coverHook_(true);
    scene->addChild(layer.get(), kOverlayZ);
    overlay_ = layer;
    refreshCountdown();
}

bool AdSimulator::closeAsItsControl() {
    if (!overlay_)
        return false;
    closeOverlay(false);
    return true;
}

void AdSimulator::refreshCountdown() {
    if (!overlay_ || overlayKind_ != Kind::Video)
        return;
    int seconds = int(std::ceil(videoLeft_));
    if (seconds == shownSeconds_)
        return;
    shownSeconds_ = seconds;
    if (auto* label = dynamic_cast<Label*>(overlay_->getChildByTag(1)))
        label->setString("Reward in " + std::to_string(seconds) + " s");
}

void AdSimulator::closeOverlay(bool watchedToTheEnd) {
    RefPtr<Node> overlay = overlay_;
    overlay_.reset();
    if (overlay && overlay->getParent())
        overlay->removeFromParent();
    if (overlay && coverHook_)
        coverHook_(false);
    if (overlayKind_ == Kind::Video)
        native_callbacks::rewardedVideoCallBack(watchedToTheEnd ? 1 : 0);
    else
        native_callbacks::closeInterstitialCallBack();
}
