/*
 * Steps the running actions of many nodes in update(). targets_ maps a node to its actions and
 * pause flag, and targetOrder_ lists the unpaused nodes by arrival number, which sets the order of
 * stepping. update() walks a copy of that work, so an action may add, remove or pause others
 * during its step. Removing and pausing raise removals_, which tells a walk in progress to check
 * its remaining entries, and sweepNeeded_ asks for idle nodes to be dropped afterwards.
 */
#include "engine/action/ActionManager.h"

#include "engine/scene/Node.h"

#include <algorithm>

namespace engine {

// Puts a target into the stepping order at its arrival, or takes it out.
void ActionManager::step(const Node* target, bool on) {
    auto it = targets_.find(target);
    if (it == targets_.end())
        return;
    const std::pair<uint64_t, const Node*> key{it->second.arrival, target};
    // The list is sorted by arrival, so a resumed target returns to its old place: pausing the
    // second of arrivals 1, 2 and 3 and resuming it puts it between 1 and 3 again.
    auto at = std::lower_bound(targetOrder_.begin(), targetOrder_.end(), key);
    const bool listed = at != targetOrder_.end() && at->second == target;
    if (on && !listed)
        targetOrder_.insert(at, key);
    if (!on && listed)
        targetOrder_.erase(at);
}

void ActionManager::addAction(const RefPtr<Action>& action, Node* target, bool paused) {
    if (!action || !target)
        return;
    // `paused` counts only for a target not listed yet; a listed one keeps its own state. A new
    // arrival number is the highest so far, so appending keeps the order sorted.
    auto [it, inserted] = targets_.try_emplace(target);
    if (inserted) {
        it->second.paused = paused;
        it->second.arrival = ++arrivals_;
        if (!paused)
            targetOrder_.emplace_back(it->second.arrival, target);
    }
    it->second.actions.push_back(action);
    action->startWithTarget(target);
}

void ActionManager::removeAction(Action* action) {
    if (!action)
        return;
    // The action's own target is tried first. The scan below catches an action whose target_ no
    // longer names the list that holds it, as after a direct stop().
    if (auto it = targets_.find(action->getTarget()); it != targets_.end()) {
        auto& list = it->second.actions;
        auto found = std::find_if(list.begin(), list.end(),
                                  [&](const RefPtr<Action>& a) { return a.get() == action; });
        if (found != list.end()) {
            RefPtr<Action> keep = *found;
            list.erase(found);
            ++removals_;
            sweepNeeded_ = true;
            keep->stop();
            return;
        }
    }
    for (auto& [target, entry] : targets_) {
        auto& list = entry.actions;
        auto found = std::find_if(list.begin(), list.end(),
                                  [&](const RefPtr<Action>& a) { return a.get() == action; });
        if (found != list.end()) {
            RefPtr<Action> keep = *found; // stop() may run while it is still referenced
            list.erase(found);
            ++removals_;
            sweepNeeded_ = true;
            keep->stop();
            return;
        }
    }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    if (Action* a = getActionByTag(tag, target))
        removeAction(a);
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    auto it = targets_.find(target);
    if (it == targets_.end())
        return;
    std::vector<RefPtr<Action>> actions;
    actions.swap(it->second.actions);
    // Has to come before the erase, because step() looks up the arrival number in targets_.
    step(target, false);
    targets_.erase(it);
    ++removals_;
    for (auto& a : actions)
        a->stop();
}

void ActionManager::removeAllActions() {
    // Works on a copy, because each removal changes targets_; sorting makes the stops follow the
    // order of arrival.
    std::vector<std::pair<uint64_t, const Node*>> targets;
    for (const auto& [target, entry] : targets_)
        targets.emplace_back(entry.arrival, target);
    std::sort(targets.begin(), targets.end());
    for (const auto& [arrival, t] : targets)
        removeAllActionsFromTarget(const_cast<Node*>(t));
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    auto it = targets_.find(target);
    if (it == targets_.end())
        return nullptr;
    for (auto& a : it->second.actions)
        if (a->getTag() == tag)
            return a.get();
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    auto it = targets_.find(target);
    return it == targets_.end() ? 0 : it->second.actions.size();
}

void ActionManager::pauseTarget(Node* target) {
    // An unknown target gets an entry just to hold the mark, so actions added later wait until it
    // is resumed.
    auto [it, inserted] = targets_.try_emplace(target);
    if (inserted)
        it->second.arrival = ++arrivals_;
    step(target, false);
    it->second.paused = true;
    ++removals_;
}

void ActionManager::resumeTarget(Node* target) {
    auto it = targets_.find(target);
    if (it == targets_.end() || !it->second.paused)
        return;
    it->second.paused = false;
    step(target, true);
    sweepNeeded_ = true;
}

bool ActionManager::isTargetPaused(const Node* target) const {
    auto it = targets_.find(target);
    return it != targets_.end() && it->second.paused;
}

// Removes a pause mark that holds no actions. An idle target that is not paused is left to the
// sweep in update().
void ActionManager::forgetIdleTarget(const Node* target) {
    auto it = targets_.find(target);
    if (it == targets_.end() || !it->second.paused || !it->second.actions.empty())
        return;
    targets_.erase(it); // a paused target is out of the stepping order already
}

void ActionManager::update(float dt) {
    // Work on a snapshot: steps may add, stop or remove actions and targets. Targets are held
    // for the duration of the walk so a node removed by its own action stays valid until then.
    std::vector<Work> work;
    // Takes over the buffer and leaves work_ empty, so an update() called from inside a step would
    // not disturb this walk.
    work.swap(work_);
    for (const auto& [arrival, t] : targetOrder_) {
        auto it = targets_.find(t);
        if (it == targets_.end() || it->second.paused)
            continue;
        for (auto& a : it->second.actions)
            work.push_back({RefPtr<Node>(const_cast<Node*>(t)), a});
    }
    // Until something is removed or paused, every snapshot entry is still live; the walk's own
    // removal of a finished action leaves the others so.
    uint64_t seen = removals_;
    for (auto& w : work) {
        if (removals_ != seen) {
            auto it = targets_.find(w.target.get());
            if (it == targets_.end() || it->second.paused)
                continue;
            auto& list = it->second.actions;
            if (std::find(list.begin(), list.end(), w.action) == list.end())
                continue;
        }
        w.action->step(dt);
        if (!w.action->isDone())
            continue;
        // With seen at 5, a removal here that brings the count to 6 moves seen along and spares
        // later entries the lookup. If stop() removed more, making it 7, or the step had already
        // removed something, seen stays and the later entries are checked.
        const uint64_t before = removals_;
        removeAction(w.action.get());
        if (before == seen && removals_ == seen + 1)
            seen = removals_;
    }
    work.clear();
    work_.swap(work);
    // Drop targets with nothing left to run (a paused mark alone keeps a target listed).
    if (!sweepNeeded_)
        return;
    sweepNeeded_ = false;
    std::erase_if(targetOrder_, [this](const std::pair<uint64_t, const Node*>& listed) {
        auto it = targets_.find(listed.second);
        if (it == targets_.end())
            return true;
        if (it->second.actions.empty() && !it->second.paused) {
            targets_.erase(it);
            return true;
        }
        return false;
    });
}

} // namespace engine
