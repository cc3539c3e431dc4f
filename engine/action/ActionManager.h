#pragma once
// Steps every running action once per frame. Actions may stop themselves, other actions or
// their targets, or add actions, while being stepped: changes take effect safely.
#include "engine/action/Action.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace engine {

class ActionManager {
  public:
    void addAction(const RefPtr<Action>& action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    void removeAllActions();
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;
    // Forgets a paused target that has no action. A node off the stage needs no mark: what it
    // is given later starts paused by itself, and a kept scene holds many idle nodes.
    void forgetIdleTarget(const Node* target);
    // Targets with actions or a paused mark.
    size_t targetCount() const { return targets_.size(); }
    void update(float dt);

  private:
    struct Entry {
        std::vector<RefPtr<Action>> actions;
        bool paused = false;
        uint64_t arrival = 0; // place in the stepping order: first added first
    };
    std::unordered_map<const Node*, Entry> targets_;
    // The targets not paused, by arrival: a paused scene's nodes cost nothing per frame.
    std::vector<std::pair<uint64_t, const Node*>> targetOrder_;
    uint64_t arrivals_ = 0;
    void step(const Node* target, bool on);
    // Counts removals and pauses, which can make a snapshot entry stale; additions cannot.
    uint64_t removals_ = 0;
    // A target may have been left with nothing to run: swept out at the end of the next update.
    bool sweepNeeded_ = false;
    // The snapshot one update walks, kept between frames so that stepping allocates nothing.
    struct Work {
        RefPtr<Node> target;
        RefPtr<Action> action;
    };
    std::vector<Work> work_;
};

} // namespace engine
