#pragma once
#include "engine/action/Action.h"

#include <functional>

namespace engine {

class Show : public ActionInstant {
  public:
    [[nodiscard]] static RefPtr<Show> create();
    void update(float) override;
    [[nodiscard]] RefPtr<Action> clone() const override;
};

class Hide : public ActionInstant {
  public:
    [[nodiscard]] static RefPtr<Hide> create();
    void update(float) override;
    [[nodiscard]] RefPtr<Action> clone() const override;
};

class ToggleVisibility : public ActionInstant {
  public:
    [[nodiscard]] static RefPtr<ToggleVisibility> create();
    void update(float) override;
    [[nodiscard]] RefPtr<Action> clone() const override;
};

// Removes the target from its parent (with clean-up) once the manager is done stepping.
class RemoveSelf : public ActionInstant {
  public:
    [[nodiscard]] static RefPtr<RemoveSelf> create();
    void update(float) override;
    [[nodiscard]] RefPtr<Action> clone() const override;
};

// Calls a function. The target may be removed, its actions stopped or the scene replaced
// from inside the call.
class CallFunc : public ActionInstant {
  public:
    [[nodiscard]] static RefPtr<CallFunc> create(std::function<void()> function);
    void update(float) override;
    [[nodiscard]] RefPtr<Action> clone() const override;

  private:
    std::function<void()> function_;
};

} // namespace engine
