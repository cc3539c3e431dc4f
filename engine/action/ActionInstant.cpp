/*
 * The actions here make one change to the target, or one function call, in update() and ignore the
 * progress value. The ones that act on a node do nothing when target_ is null, while CallFunc
 * calls its function either way. clone() goes through create(), so a copy starts out unstarted.
 */
#include "engine/action/ActionInstant.h"

#include "engine/scene/Node.h"

namespace engine {

RefPtr<Show> Show::create() {
    return makeRef<Show>();
}
void Show::update(float) {
    if (target_)
        target_->setVisible(true);
}
RefPtr<Action> Show::clone() const {
    return create();
}

RefPtr<Hide> Hide::create() {
    return makeRef<Hide>();
}
void Hide::update(float) {
    if (target_)
        target_->setVisible(false);
}
RefPtr<Action> Hide::clone() const {
    return create();
}

RefPtr<ToggleVisibility> ToggleVisibility::create() {
    return makeRef<ToggleVisibility>();
}
void ToggleVisibility::update(float) {
    if (target_)
        target_->setVisible(!target_->isVisible());
}
RefPtr<Action> ToggleVisibility::clone() const {
    return create();
}

RefPtr<RemoveSelf> RemoveSelf::create() {
    return makeRef<RemoveSelf>();
}
void RemoveSelf::update(float) {
    if (target_)
        target_->removeFromParentAndCleanup(true);
}
RefPtr<Action> RemoveSelf::clone() const {
    return create();
}

// An empty function is accepted; update() then does nothing.
RefPtr<CallFunc> CallFunc::create(std::function<void()> function) {
    auto action = makeRef<CallFunc>();
    action->function_ = std::move(function);
    return action;
}
void CallFunc::update(float) {
    // Keep a copy: the call may stop and release this very action.
    RefPtr<CallFunc> keepAlive(this);
    auto function = function_;
    if (function)
        function();
}
// Copies the function object, so anything it captured by pointer or reference is shared with the
// copy.
RefPtr<Action> CallFunc::clone() const {
    return create(function_);
}

} // namespace engine
