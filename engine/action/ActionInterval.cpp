/*
 * Changes a node's position, scale, rotation, opacity or visibility as progress runs from 0 to 1,
 * and combines such changes in order, at once, repeatedly or along a curve. A factory stores the
 * goal and duration; startWithTarget() then reads the node's state, so it has to run before the
 * first update(). Sequence, Spawn, Repeat and RepeatForever pass frame time to their children in
 * step(), while EaseAction passes on reshaped progress. After a child's step they read a cleared
 * target_ as a sign that they were stopped, and return at once.
 */
#include "engine/action/ActionInterval.h"

#include "engine/action/Easing.h"
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>

namespace engine {

// ---- movement ----

RefPtr<MoveTo> MoveTo::create(float duration, const Vec2& position) {
    auto a = withDuration<MoveTo>(duration);
    a->end_ = position;
    return a;
}
// The starting point is read here rather than in create(), because the node may move between
// creation and start, for instance while earlier steps of a Sequence run.
void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}
void MoveTo::update(float t) {
    if (target_)
        target_->setPosition(start_ + (end_ - start_) * t);
}
RefPtr<Action> MoveTo::clone() const {
    return create(duration_, end_);
}

RefPtr<MoveBy> MoveBy::create(float duration, const Vec2& delta) {
    auto a = withDuration<MoveBy>(duration);
    a->delta_ = delta;
    return a;
}
void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = previous_ = target->getPosition();
}
void MoveBy::update(float t) {
    if (!target_)
        return;
    // Moves by the change since the last update, so moves made by others meanwhile add up.
    Vec2 current = target_->getPosition();
    // The shift others caused since the last update goes into the start point. With start 0, delta
    // 100 and previous 50, a node found at 60 moves start to 10, so t = 1 ends at 110 instead of
    // 100.
    start_ += current - previous_;
    Vec2 next = start_ + delta_ * t;
    target_->setPosition(next);
    previous_ = next;
}
RefPtr<Action> MoveBy::clone() const {
    return create(duration_, delta_);
}

// ---- scale ----

RefPtr<ScaleTo> ScaleTo::create(float duration, float scale) {
    return create(duration, scale, scale);
}
RefPtr<ScaleTo> ScaleTo::create(float duration, float scaleX, float scaleY) {
    auto a = withDuration<ScaleTo>(duration);
    a->endX_ = scaleX;
    a->endY_ = scaleY;
    return a;
}
void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}
void ScaleTo::update(float t) {
    if (target_)
        target_->setScale(startX_ + (endX_ - startX_) * t, startY_ + (endY_ - startY_) * t);
}
RefPtr<Action> ScaleTo::clone() const {
    return create(duration_, endX_, endY_);
}

RefPtr<ScaleBy> ScaleBy::create(float duration, float scale) {
    return create(duration, scale, scale);
}
RefPtr<ScaleBy> ScaleBy::create(float duration, float scaleX, float scaleY) {
    auto a = withDuration<ScaleBy>(duration);
    a->byX_ = scaleX;
    a->byY_ = scaleY;
    return a;
}
// The base call has to come first, as it fills startX_ and startY_. The goals follow from them:
// scale 2 with factor 1.5 gives an end of 3, which the inherited update() then heads for.
void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    endX_ = startX_ * byX_;
    endY_ = startY_ * byY_;
}
// Passes on the factors, not endX_ and endY_, which are tied to the scale at this action's start.
// The copy multiplies whatever scale it meets at its own start.
RefPtr<Action> ScaleBy::clone() const {
    return create(duration_, byX_, byY_);
}

// ---- rotation ----

RefPtr<RotateBy> RotateBy::create(float duration, float deltaDegrees) {
    auto a = withDuration<RotateBy>(duration);
    a->delta_ = deltaDegrees;
    return a;
}
void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
}
void RotateBy::update(float t) {
    if (target_)
        target_->setRotation(start_ + delta_ * t);
}
RefPtr<Action> RotateBy::clone() const {
    return create(duration_, delta_);
}

RefPtr<RotateTo> RotateTo::create(float duration, float degrees) {
    auto a = withDuration<RotateTo>(duration);
    a->targetDegrees_ = degrees;
    return a;
}
// Reduces the start angle to within one turn, then goes the other way round when the difference
// exceeds half a turn. From 370 to 350, start becomes 10, the difference of 340 becomes -20, and
// the turn ends at -10, the same direction as 350. A difference of exactly 180 or -180 is kept.
void RotateTo::startWithTarget(Node* target) {
    RotateBy::startWithTarget(target);
    start_ = std::fmod(start_, 360.f);
    delta_ = targetDegrees_ - start_;
    if (delta_ > 180)
        delta_ -= 360;
    if (delta_ < -180)
        delta_ += 360;
}
RefPtr<Action> RotateTo::clone() const {
    return create(duration_, targetDegrees_);
}

// ---- opacity and visibility ----

RefPtr<FadeTo> FadeTo::create(float duration, uint8_t opacity) {
    auto a = withDuration<FadeTo>(duration);
    a->to_ = opacity;
    return a;
}
void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getOpacity();
}
void FadeTo::update(float t) {
    if (!target_)
        return;
    float value = float(from_) + (float(to_) - float(from_)) * t;
    // Rounds to nearest, so halfway from 255 to 0 is 127.5 and gives 128. The clamp matters when
    // progress runs past 1: at 1.1 from 0 to 255 the value is about 280.5, which would round to
    // 281 and wrap to 25 in a uint8_t.
    target_->setOpacity(static_cast<uint8_t>(std::lround(std::clamp(value, 0.f, 255.f))));
}
RefPtr<Action> FadeTo::clone() const {
    return create(duration_, to_);
}

RefPtr<FadeIn> FadeIn::create(float duration) {
    auto a = withDuration<FadeIn>(duration);
    a->to_ = 255;
    return a;
}
RefPtr<Action> FadeIn::clone() const {
    return create(duration_);
}

RefPtr<FadeOut> FadeOut::create(float duration) {
    auto a = withDuration<FadeOut>(duration);
    a->to_ = 0;
    return a;
}
RefPtr<Action> FadeOut::clone() const {
    return create(duration_);
}

RefPtr<Blink> Blink::create(float duration, int blinks) {
    auto a = withDuration<Blink>(duration);
    // At least one blink, since update() divides by blinks_.
    a->blinks_ = std::max(1, blinks);
    return a;
}
void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    originalVisible_ = target->isVisible();
}
void Blink::update(float t) {
    if (!target_)
        return;
    if (t >= 1) {
        target_->setVisible(originalVisible_);
        return;
    }
    // Each blink is one hidden half followed by one shown half.
    float slice = 1.f / float(blinks_);
    // Progress within the current blink. For two blinks slice is 0.5, so t = 0.6 leaves 0.1, below
    // the half of 0.25, and the node is hidden; t = 0.8 leaves 0.3 and it is shown.
    float within = std::fmod(t, slice);
    target_->setVisible(within > slice / 2);
}
// Restores visibility so that a blink cut short in a hidden half does not leave the node hidden.
// This must precede the base stop(), which clears target_; a second stop() then finds no target
// and changes nothing.
void Blink::stop() {
    if (target_)
        target_->setVisible(originalVisible_);
    ActionInterval::stop();
}
RefPtr<Action> Blink::clone() const {
    return create(duration_, blinks_);
}

RefPtr<DelayTime> DelayTime::create(float duration) {
    auto a = withDuration<DelayTime>(duration);
    return a;
}
RefPtr<Action> DelayTime::clone() const {
    return create(duration_);
}

// ---- composition ----

namespace {
float totalDuration(const std::vector<RefPtr<FiniteTimeAction>>& actions) {
    float total = 0;
    for (auto& a : actions)
        total += a->getDuration();
    return total;
}
float longestDuration(const std::vector<RefPtr<FiniteTimeAction>>& actions) {
    float longest = 0;
    for (auto& a : actions)
        longest = std::max(longest, a->getDuration());
    return longest;
}
// The cast relies on clone() of a FiniteTimeAction returning a FiniteTimeAction again, typed as
// plain Action. A new subclass has to keep to this.
std::vector<RefPtr<FiniteTimeAction>>
cloneAll(const std::vector<RefPtr<FiniteTimeAction>>& actions) {
    std::vector<RefPtr<FiniteTimeAction>> copies;
    for (auto& a : actions) {
        RefPtr<Action> c = a->clone();
        copies.emplace_back(static_cast<FiniteTimeAction*>(c.get()));
    }
    return copies;
}
} // namespace

RefPtr<Sequence> Sequence::createWithList(std::vector<RefPtr<FiniteTimeAction>> actions) {
    // Null entries are dropped, so the loops over actions_ need no null checks. The total is taken
    // before the list is moved away.
    std::erase_if(actions, [](const RefPtr<FiniteTimeAction>& x) { return !x; });
    auto a = withDuration<Sequence>(totalDuration(actions));
    a->actions_ = std::move(actions);
    return a;
}
void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    current_ = 0;
    finished_ = actions_.empty();
    if (!actions_.empty())
        actions_[0]->startWithTarget(target);
}
// Hands the frame time along the chain. With two steps of 0.5 s and dt = 0.7, the first reports
// 0.2 left over, and the second starts and receives that 0.2 in the same frame. An instant step
// passes on the full amount. What the last action leaves over becomes the sequence's own
// overshoot.
void Sequence::step(float dt) {
    if (finished_)
        return;
    // Keep the chain alive: a step may stop this sequence and drop the last reference.
    RefPtr<Sequence> keepAlive(this);
    float remaining = dt;
    elapsed_ += dt;
    while (current_ < actions_.size()) {
        RefPtr<FiniteTimeAction> action = actions_[current_];
        action->step(remaining);
        if (!target_)
            return; // stopped from inside the step
        if (!action->isDone())
            return;
        remaining = action->overshoot();
        action->stop();
        ++current_;
        if (current_ == actions_.size())
            break;
        actions_[current_]->startWithTarget(target_);
    }
    finished_ = true;
    overshoot_ = remaining;
    elapsed_ = duration_;
}
// The extra 0.0001 s makes up for rounding when the remaining time is narrowed to float, so that
// the last action still crosses its end.
void Sequence::update(float t) {
    // Driven by step(); a direct update jumps to the matching point only at the end.
    if (t >= 1 && !finished_)
        step(float(duration_ - elapsed_) + 1e-4f);
}
bool Sequence::isDone() const {
    return finished_;
}
// Only the current action needs stopping: earlier ones were stopped as they finished, and later
// ones have not been started.
void Sequence::stop() {
    if (current_ < actions_.size() && target_)
        actions_[current_]->stop();
    ActionInterval::stop();
}
RefPtr<Action> Sequence::clone() const {
    return createWithList(cloneAll(actions_));
}

RefPtr<Spawn> Spawn::createWithList(std::vector<RefPtr<FiniteTimeAction>> actions) {
    std::erase_if(actions, [](const RefPtr<FiniteTimeAction>& x) { return !x; });
    auto a = withDuration<Spawn>(longestDuration(actions));
    a->actions_ = std::move(actions);
    return a;
}
void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    for (auto& a : actions_)
        a->startWithTarget(target);
}
void Spawn::step(float dt) {
    RefPtr<Spawn> keepAlive(this);
    for (size_t i = 0; i < actions_.size(); ++i) {
        RefPtr<FiniteTimeAction> action = actions_[i];
        if (action->isDone())
            continue;
        action->step(dt);
        if (!target_)
            return;
        // A child that ends early is stopped at once while longer ones go on. Its isDone() has to
        // stay true after stop(), as the check above and Spawn::isDone() ask it again on later
        // frames.
        if (action->isDone())
            action->stop();
    }
    elapsed_ += dt;
    if (isDone()) {
        // Children of 1 s and 3 s give a duration of 3, so reaching 3.2 leaves 0.2 over.
        overshoot_ = float(std::max(0.0, elapsed_ - double(duration_)));
        elapsed_ = duration_;
    }
}
void Spawn::update(float) {}
bool Spawn::isDone() const {
    if (!started_)
        return false;
    for (auto& a : actions_)
        if (!a->isDone())
            return false;
    return true;
}
void Spawn::stop() {
    if (target_)
        for (auto& a : actions_)
            if (!a->isDone())
                a->stop();
    ActionInterval::stop();
}
RefPtr<Action> Spawn::clone() const {
    return createWithList(cloneAll(actions_));
}

RefPtr<Repeat> Repeat::create(const RefPtr<FiniteTimeAction>& action, unsigned times) {
    times = std::max(1u, times);
    // Zero times counts as one. Without an inner action the duration is 0 and nothing is run.
    auto a = withDuration<Repeat>(action ? action->getDuration() * float(times) : 0.f);
    a->inner_ = action;
    a->times_ = times;
    return a;
}
void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    done_ = 0;
    if (inner_)
        inner_->startWithTarget(target);
}
// Runs can end and restart within one frame: an inner action of 0.5 s with dt = 1.2 completes two
// runs and gives the third 0.2. done_ grows on every pass, so the loop ends even when the inner
// action takes no time.
void Repeat::step(float dt) {
    if (!inner_ || done_ >= times_)
        return;
    RefPtr<Repeat> keepAlive(this);
    float remaining = dt;
    elapsed_ += dt;
    while (true) {
        inner_->step(remaining);
        if (!target_)
            return;
        if (!inner_->isDone())
            return;
        remaining = inner_->overshoot();
        inner_->stop();
        if (++done_ >= times_)
            break;
        inner_->startWithTarget(target_);
    }
    overshoot_ = remaining;
    elapsed_ = duration_;
}
void Repeat::update(float) {}
bool Repeat::isDone() const {
    return started_ && (done_ >= times_ || !inner_);
}
// After the last run the inner action is stopped already, hence the check on done_.
void Repeat::stop() {
    if (inner_ && target_ && done_ < times_)
        inner_->stop();
    ActionInterval::stop();
}
RefPtr<Action> Repeat::clone() const {
    RefPtr<Action> c = inner_->clone();
    return create(RefPtr<FiniteTimeAction>(static_cast<FiniteTimeAction*>(c.get())), times_);
}

RefPtr<RepeatForever> RepeatForever::create(const RefPtr<FiniteTimeAction>& action) {
    auto a = makeRef<RepeatForever>();
    a->inner_ = action;
    return a;
}
void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    if (inner_)
        inner_->startWithTarget(target);
}
void RepeatForever::step(float dt) {
    if (!inner_)
        return;
    RefPtr<RepeatForever> keepAlive(this);
    float remaining = dt;
    // An instant inner action repeats once per frame, never in a tight loop.
    bool instant = inner_->getDuration() <= 0;
    while (true) {
        inner_->step(remaining);
        if (!target_)
            return;
        if (!inner_->isDone())
            return;
        remaining = inner_->overshoot();
        inner_->stop();
        inner_->startWithTarget(target_);
        // The time left over shrinks with each timed run, which is what ends the loop. An instant
        // run gives all of it back, so it needs its own exit.
        if (instant || remaining <= 0)
            return;
    }
}
void RepeatForever::stop() {
    if (inner_ && target_)
        inner_->stop();
    Action::stop();
}
RefPtr<Action> RepeatForever::clone() const {
    RefPtr<Action> c = inner_->clone();
    return create(RefPtr<FiniteTimeAction>(static_cast<FiniteTimeAction*>(c.get())));
}

// ---- easing ----

RefPtr<EaseAction> EaseAction::create(const RefPtr<ActionInterval>& action, Curve curve,
                                      float rate) {
    auto a = withDuration<EaseAction>(action ? action->getDuration() : 0.f);
    a->inner_ = action;
    a->curve_ = curve;
    a->rate_ = rate;
    return a;
}
// The inner action is started so that it records its start values, but its step() is not called
// here: progress reaches it through update().
void EaseAction::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (inner_)
        inner_->startWithTarget(target);
}
void EaseAction::update(float t) {
    if (!inner_)
        return;
    float eased = t;
    switch (curve_) {
    case Curve::In:
        eased = easing::easeIn(t, rate_);
        break;
    case Curve::Out:
        eased = easing::easeOut(t, rate_);
        break;
    case Curve::InOut:
        eased = easing::easeInOut(t, rate_);
        break;
    case Curve::SineIn:
        eased = easing::sineIn(t);
        break;
    case Curve::SineOut:
        eased = easing::sineOut(t);
        break;
    case Curve::SineInOut:
        eased = easing::sineInOut(t);
        break;
    case Curve::BackOut:
        eased = easing::backOut(t);
        break;
    case Curve::BounceOut:
        eased = easing::bounceOut(t);
        break;
    }
    // Lands exactly on the end value, whatever the curve returns for t = 1.
    if (t >= 1)
        eased = 1;
    inner_->update(eased);
}
void EaseAction::stop() {
    if (inner_ && target_)
        inner_->stop();
    ActionInterval::stop();
}
RefPtr<Action> EaseAction::clone() const {
    RefPtr<Action> c = inner_->clone();
    return create(RefPtr<ActionInterval>(static_cast<ActionInterval*>(c.get())), curve_, rate_);
}

} // namespace engine
