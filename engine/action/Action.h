#pragma once
// Actions change a node over time. The ActionManager steps each running action with the frame
// time. A finished timed action reports the time it did not use (overshoot), so a sequence
// hands it to the next step and a chain of timed steps lands on its exact total.
#include "engine/core/Ref.h"

namespace engine {

class Node;

class Action : public Ref {
  public:
    static constexpr int kInvalidTag = -1;
    virtual void startWithTarget(Node* target) { target_ = target; }
    virtual void stop() { target_ = nullptr; }
    virtual bool isDone() const = 0;
    // Advances by dt seconds of frame time.
    virtual void step(float dt) = 0;
    // Time of the last step that was not needed once the action finished (0 while running).
    virtual float overshoot() const { return 0; }
    [[nodiscard]] virtual RefPtr<Action> clone() const = 0;
    Node* getTarget() const { return target_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

  protected:
    Node* target_ = nullptr; // not owned: the node owns its actions through the manager
    int tag_ = kInvalidTag;
};

// An action with a known duration (0 for instant actions).
class FiniteTimeAction : public Action {
  public:
    float getDuration() const { return duration_; }
    // Progress 0..1 applied to the target.
    virtual void update(float t) = 0;

  protected:
    float duration_ = 0;
};

// Duration > 0 (a 0 duration completes on its first step). Sub-classes implement update(t).
class ActionInterval : public FiniteTimeAction {
  public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return elapsed_ >= duration_ && started_; }
    float overshoot() const override { return overshoot_; }
    float getElapsed() const { return float(elapsed_); }

  protected:
    void initWithDuration(float duration);
    // A new action of kind A lasting `duration` seconds: the start of every factory.
    template <class A> [[nodiscard]] static RefPtr<A> withDuration(float duration) {
        auto a = makeRef<A>();
        a->initWithDuration(duration);
        return a;
    }
    // Summed in double: 1/60 s float steps added in float drift by whole frames over seconds.
    double elapsed_ = 0;
    float overshoot_ = 0;
    bool started_ = false;
};

// Happens on its first step and is done; the whole frame time is left over.
class ActionInstant : public FiniteTimeAction {
  public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return done_; }
    float overshoot() const override { return overshoot_; }

  protected:
    bool done_ = false;
    float overshoot_ = 0;
};

} // namespace engine
