/*
 * Declares actions that turn elapsed time into changes on one node, plus wrappers that run, repeat
 * or reshape other actions. Apart from RepeatForever, which has no end, they derive from
 * ActionInterval and get their duration at creation. An object keeps its own target and progress,
 * so one instance cannot serve two nodes at once; clone() makes an unstarted copy with the same
 * settings. Wrappers hold counted references to their children and pass start and stop on to them.
 */
#pragma once
// Timed actions: movement, scale, rotation, fades, blink, delay and composition.
#include "engine/action/Action.h"
#include "engine/core/Geometry.h"

#include <vector>

namespace engine {

class MoveTo : public ActionInterval {
  public:
    [[nodiscard]] static RefPtr<MoveTo> create(float duration, const Vec2& position);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    [[nodiscard]] RefPtr<Action> clone() const override;

  protected:
    Vec2 start_, end_;
};

class MoveBy : public ActionInterval {
  public:
    [[nodiscard]] static RefPtr<MoveBy> create(float duration, const Vec2& delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    [[nodiscard]] RefPtr<Action> clone() const override;

  protected:
    // start_ is the base the offset is added to, and it shifts when others move the node.
    // previous_ is the position this action last wrote, or the one found at the start.
    Vec2 delta_, start_, previous_;
};

class ScaleTo : public ActionInterval {
  public:
    [[nodiscard]] static RefPtr<ScaleTo> create(float duration, float scale);
    [[nodiscard]] static RefPtr<ScaleTo> create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    [[nodiscard]] RefPtr<Action> clone() const override;

  protected:
    float startX_ = 1, startY_ = 1, endX_ = 1, endY_ = 1;
};

// Shares ScaleTo's interpolation and differs in the goal, which is worked out from the node's
// scale at each start.
class ScaleBy : public ScaleTo {
  public:
    [[nodiscard]] static RefPtr<ScaleBy> create(float duration, float scale);
    [[nodiscard]] static RefPtr<ScaleBy> create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    [[nodiscard]] RefPtr<Action> clone() const override;

  private:
    // Factors, not scales: 1 leaves that axis as it is.
    float byX_ = 1, byY_ = 1;
};

class RotateBy : public ActionInterval {
  public:
    [[nodiscard]] static RefPtr<RotateBy> create(float duration, float deltaDegrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    [[nodiscard]] RefPtr<Action> clone() const override;

  protected:
    float delta_ = 0, start_ = 0;
};

// A turn to an angle: a RotateBy whose amount is found, the shortest way round, at its start.
class RotateTo : public RotateBy {
  public:
    [[nodiscard]] static RefPtr<RotateTo> create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    [[nodiscard]] RefPtr<Action> clone() const override;

  private:
    // Kept apart from delta_, which is recomputed at each start, so that a restart or clone()
    // still knows the goal.
    float targetDegrees_ = 0;
};

// Opacity runs from 0 to 255. A fade begins at whatever opacity the node has, so a FadeIn on a
// half-clear node starts there and not at 0.
class FadeTo : public ActionInterval {
  public:
    [[nodiscard]] static RefPtr<FadeTo> create(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    [[nodiscard]] RefPtr<Action> clone() const override;

  protected:
    uint8_t to_ = 255, from_ = 255;
};

class FadeIn : public FadeTo {
  public:
    [[nodiscard]] static RefPtr<FadeIn> create(float duration); // to 255
    [[nodiscard]] RefPtr<Action> clone() const override;
};

class FadeOut : public FadeTo {
  public:
    [[nodiscard]] static RefPtr<FadeOut> create(float duration); // to 0
    [[nodiscard]] RefPtr<Action> clone() const override;
};

// Toggles visibility `blinks` times evenly over the duration; restores visibility at the end.
class Blink : public ActionInterval {
  public:
    [[nodiscard]] static RefPtr<Blink> create(float duration, int blinks);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    [[nodiscard]] RefPtr<Action> clone() const override;

  private:
    int blinks_ = 1;
    // Visibility found at the start, put back at the end or on an early stop.
    bool originalVisible_ = true;
};

class DelayTime : public ActionInterval {
  public:
    [[nodiscard]] static RefPtr<DelayTime> create(float duration);
    // Nothing to change: only the passing of time counts, which makes this a gap between the steps
    // of a Sequence.
    void update(float) override {}
    [[nodiscard]] RefPtr<Action> clone() const override;
};

// Runs its actions one after another; instant ones run in order within the same frame.
class Sequence : public ActionInterval {
  public:
    [[nodiscard]] static RefPtr<Sequence>
    createWithList(std::vector<RefPtr<FiniteTimeAction>> actions);
    template <class... A> [[nodiscard]] static RefPtr<Sequence> create(const A&... actions) {
        return createWithList({RefPtr<FiniteTimeAction>(actions)...});
    }
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    void update(float t) override;
    bool isDone() const override;
    void stop() override;
    [[nodiscard]] RefPtr<Action> clone() const override;

  private:
    // Holds no null entries, since createWithList() drops them.
    std::vector<RefPtr<FiniteTimeAction>> actions_;
    // Index of the running action; equal to actions_.size() once the whole list has run.
    size_t current_ = 0;
    // Separate from elapsed_, as completion depends on the last action being done and not on the
    // summed time.
    bool finished_ = false;
};

// Runs its actions at the same time; done when the longest is.
class Spawn : public ActionInterval {
  public:
    [[nodiscard]] static RefPtr<Spawn>
    createWithList(std::vector<RefPtr<FiniteTimeAction>> actions);
    template <class... A> [[nodiscard]] static RefPtr<Spawn> create(const A&... actions) {
        return createWithList({RefPtr<FiniteTimeAction>(actions)...});
    }
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    void update(float t) override;
    bool isDone() const override;
    void stop() override;
    [[nodiscard]] RefPtr<Action> clone() const override;

  private:
    std::vector<RefPtr<FiniteTimeAction>> actions_;
};

// Runs the inner action `times` times back to back (left-over time carries over).
class Repeat : public ActionInterval {
  public:
    [[nodiscard]] static RefPtr<Repeat> create(const RefPtr<FiniteTimeAction>& action,
                                               unsigned times);
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    void update(float t) override;
    bool isDone() const override;
    void stop() override;
    [[nodiscard]] RefPtr<Action> clone() const override;

  private:
    RefPtr<FiniteTimeAction> inner_;
    // done_ counts finished runs and is reset at each start; create() keeps times_ at 1 or more.
    unsigned times_ = 1, done_ = 0;
};

// Derives from Action because it has no duration, so it cannot be an entry of a Sequence or Spawn,
// which take finite actions. It runs until it is stopped.
class RepeatForever : public Action {
  public:
    [[nodiscard]] static RefPtr<RepeatForever> create(const RefPtr<FiniteTimeAction>& action);
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    void stop() override;
    [[nodiscard]] RefPtr<Action> clone() const override;

  private:
    RefPtr<FiniteTimeAction> inner_;
};

// Easing wrappers: the inner action's progress is remapped by an easing function.
class EaseAction : public ActionInterval {
  public:
    enum class Curve { In, Out, InOut, SineIn, SineOut, SineInOut, BackOut, BounceOut };
    [[nodiscard]] static RefPtr<EaseAction> create(const RefPtr<ActionInterval>& action,
                                                   Curve curve, float rate = 2.f);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    [[nodiscard]] RefPtr<Action> clone() const override;

  private:
    // Receives progress through update(); EaseAction does not call its step().
    RefPtr<ActionInterval> inner_;
    Curve curve_ = Curve::InOut;
    // Used by the In, Out and InOut curves only.
    float rate_ = 2;
};

} // namespace engine
