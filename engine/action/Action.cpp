#include "engine/action/Action.h"

#include <algorithm>

namespace engine {
namespace {
// Frame times are 1/60 s floats; summing them drifts by a few ulps, so a step that reaches
// the duration within this margin counts as reaching it.
constexpr double kTimeEpsilon = 1e-6;
} // namespace

void ActionInterval::initWithDuration(float duration) {
    duration_ = std::max(0.f, duration);
}

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
    overshoot_ = 0;
    started_ = true;
}

void ActionInterval::step(float dt) {
    elapsed_ += dt;
    bool finished = elapsed_ + kTimeEpsilon >= double(duration_);
    float t = (duration_ <= 0 || finished) ? 1.f : std::min(1.f, float(elapsed_ / duration_));
    if (finished) {
        overshoot_ = float(std::max(0.0, elapsed_ - duration_));
        elapsed_ = duration_;
    }
    update(t);
}

void ActionInstant::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    done_ = false;
    overshoot_ = 0;
}

void ActionInstant::step(float dt) {
    done_ = true;
    overshoot_ = dt;
    update(1);
}

} // namespace engine
