// The human-like kind of the pilot: the same eyes and planner, a person's lag, finger and slips.
#include "pilot/Autopilot.h"

#include <algorithm>

void Autopilot::rememberSight(const flight::State& now) {
    const int lag = humanRules_.lagFrames;
    const plan::Problem& p = observe(kHorizon + lag);
    sights_.push_back(
        {p, wide_, narrow_, soft_, now, preferredHeight(now.y, p.limits.screenHeight)});
    while (int(sights_.size()) > lag + 1)
        sights_.pop_front();
}

void Autopilot::planFromOldSight() {
    const int lag = humanRules_.lagFrames;
    // Used once: it leaves the window on the next frame.
    Sight& old = sights_.front();
    plan::Problem& p = old.problem;
    // Where she must be now, from where she was and what the finger did since.
    flight::State guess = old.state;
    for (uint8_t down : fingerLog_)
        flight::step(guess, down != 0, p.load, p.limits, p.dt);
    auto skipLag = [lag](Timeline& frames) {
        frames.erase(frames.begin(), frames.begin() + std::min<long>(lag, long(frames.size())));
    };
    skipLag(p.hazards);
    skipLag(old.wide);
    skipLag(old.narrow);
    skipLag(old.soft);
    p.decisionFrames = humanRules_.shortestHold;
    p.firstDecision = std::max(0, lastChange_ + humanRules_.shortestHold - frame_);
    p.startHold = holding_ ? 1 : 0;
    bool partial = false;
    plan::Result found = choose(p, guess, old.prefer, old.wide, old.narrow, old.soft, partial);
    if (found.found) {
        plan_ = std::move(found);
        planAt_ = 0;
    }
}

void Autopilot::moveFinger(bool down) {
    if (down == holding_) {
        slipUntil_ = -1; // the change it was late for is no longer wanted
        press(down);
        return;
    }
    if (frame_ - lastChange_ < humanRules_.shortestHold)
        return;
    if (slipUntil_ < 0) {
        if (int(slips_() % 100) < humanRules_.slipPercent) {
            slipUntil_ = frame_ + humanRules_.slipFrames;
            return;
        }
    } else if (frame_ < slipUntil_) {
        return;
    }
    slipUntil_ = -1;
    press(down);
    lastChange_ = frame_;
}

void Autopilot::flyLikeAPerson(const flight::State& now) {
    const int lag = humanRules_.lagFrames;
    if (lastFlown_ != frame_ - 1) {
        // After a gap what it saw before no longer tells where she is.
        sights_.clear();
        fingerLog_.clear();
        plan_ = {};
    }
    lastFlown_ = frame_;
    rememberSight(now);
    if (plan_.found)
        ++planAt_;
    const bool exhausted = !plan_.found || planAt_ >= plan_.hold.size();
    if (int(sights_.size()) > lag && (exhausted || frame_ % 3 == 0))
        planFromOldSight();
    if (plan_.found && planAt_ < plan_.hold.size())
        moveFinger(plan_.hold[planAt_] != 0);
    fingerLog_.push_back(holding_ ? 1 : 0);
    while (int(fingerLog_.size()) > lag)
        fingerLog_.pop_front();
}
