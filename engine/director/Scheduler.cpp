/*
 * Calls per-frame updates and interval timers for targets, which serve only as pointer keys. Each
 * update first runs the queued functions, then the update callbacks by priority, then the timers
 * in order of scheduling. Entries of paused targets are kept apart in parkedUpdates_ and
 * pausedTimers_, so a frame does not walk them. While updating_ is set, entries in the walked
 * lists are only marked removed, and the end of update sweeps them out; callbacks can therefore
 * schedule, pause and unschedule freely.
 */
#include "engine/director/Scheduler.h"

#include <algorithm>
#include <unordered_set>

namespace engine {
namespace {
// Summed 1/60 s frame times drift by a few ulps; a timer within this margin of its interval
// fires on that frame rather than the next.
constexpr double kTimeEpsilon = 1e-6;

// Orders by priority, then by serial: (0, 5) runs before (1, 2), and (0, 3) before (0, 5). It is a
// template so that list entries and walk entries can be compared with each other.
template <typename A, typename B> bool runsBefore(const A& a, const B& b) {
    return a.priority != b.priority ? a.priority < b.priority : a.serial < b.serial;
}
} // namespace

// A resumed entry comes back with its old serial, so sorting returns it to its former place among
// equal priorities. This may shift or reallocate updates_ during a walk, which is why update looks
// entries up again.
void Scheduler::addUpdate(UpdateEntry entry) {
    updates_.push_back(std::move(entry));
    std::stable_sort(updates_.begin(), updates_.end(),
                     [](const UpdateEntry& a, const UpdateEntry& b) { return runsBefore(a, b); });
}

// A target has one update. Scheduling again, whether the entry is active or parked, changes it in
// place and keeps its serial; the paused argument counts only for a new entry.
void Scheduler::scheduleUpdate(void* target, int priority, bool paused, Callback update) {
    for (auto& u : updates_)
        if (u.target == target && !u.removed) {
            u.priority = priority;
            u.callback = std::move(update);
            return;
        }
    if (auto parked = parkedUpdates_.find(target); parked != parkedUpdates_.end()) {
        parked->second.priority = priority;
        parked->second.callback = std::move(update);
        return;
    }
    UpdateEntry entry{target, priority, ++serial_, std::move(update)};
    // Passing false does not lift an existing pause: a target that is already marked has its new
    // update parked.
    if (paused)
        pausedUpdates_[target] = true;
    if (pausedUpdates_.count(target))
        parkedUpdates_.emplace(target, std::move(entry));
    else
        addUpdate(std::move(entry));
}

void Scheduler::unscheduleUpdate(void* target) {
    for (auto& u : updates_)
        if (u.target == target)
            u.removed = true;
    if (!updating_)
        std::erase_if(updates_, [](const UpdateEntry& u) { return u.removed; });
    auto gone = parkedUpdates_.extract(target); // released once the list is whole again
}

// Moves the updates of paused targets out of the walked list. It erases from updates_, so it must
// not run during a walk; pauseTarget then leaves the call to the end of update.
void Scheduler::parkUpdates() {
    for (auto& u : updates_)
        if (!u.removed && pausedUpdates_.count(u.target)) {
            parkedUpdates_.emplace(u.target, std::move(u));
            u.removed = true;
        }
    std::erase_if(updates_, [](const UpdateEntry& u) { return u.removed; });
}

// A target's timers are in at most one of the two maps. The pointer holds only until that entry is
// moved or erased, so look it up again after running a callback.
Scheduler::TargetTimers* Scheduler::timersOf(const void* target) {
    void* key = const_cast<void*>(target);
    if (auto it = timers_.find(key); it != timers_.end())
        return &it->second;
    if (auto it = pausedTimers_.find(key); it != pausedTimers_.end())
        return &it->second;
    return nullptr;
}

// An existing list decides whether the timer starts paused; the paused argument counts only when
// the target has none. A timer added by an update callback is already stepped in the same frame,
// one added by a timer callback in the next.
void Scheduler::schedule(Callback callback, void* target, float interval, unsigned repeat,
                         float delay, bool paused, const std::string& key) {
    TargetTimers* list = timersOf(target);
    if (!list)
        list = &(paused ? pausedTimers_ : timers_)[target];
    auto& timers = list->timers;
    for (auto& t : timers)
        if (t.key == key && !t.removed)
            t.removed = true; // rescheduling replaces
    Timer timer;
    timer.key = key;
    timer.callback = std::move(callback);
    timer.interval = std::max(0.f, interval);
    timer.delay = std::max(0.f, delay);
    // With interval 1 and delay 0.5 the timer is due at 0.5, 1.5, 2.5 and so on; without a delay
    // the first call waits a full interval.
    timer.useDelay = delay > 0;
    timer.repeat = repeat;
    timer.serial = ++serial_;
    timers.push_back(std::move(timer));
    if (!updating_)
        std::erase_if(timers, [](const Timer& t) { return t.removed; });
}

void Scheduler::unschedule(const std::string& key, void* target) {
    TargetTimers* list = timersOf(target);
    if (!list)
        return;
    for (auto& t : list->timers)
        if (t.key == key)
            t.removed = true;
    if (!updating_)
        std::erase_if(list->timers, [](const Timer& t) { return t.removed; });
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    const TargetTimers* list = const_cast<Scheduler*>(this)->timersOf(target);
    if (!list)
        return false;
    for (auto& t : list->timers)
        if (t.key == key && !t.removed)
            return true;
    return false;
}

// Also clears the pause mark, so something scheduled later for the same target does not start
// paused because of it. Lists are moved out before the erase, so callbacks are released when the
// map is consistent again.
void Scheduler::unscheduleAllForTarget(void* target) {
    unscheduleUpdate(target);
    pausedUpdates_.erase(target);
    if (auto it = pausedTimers_.find(target); it != pausedTimers_.end()) {
        // Not walked by a running update, so it can go at once.
        auto gone = std::move(it->second);
        pausedTimers_.erase(it);
    }
    auto it = timers_.find(target);
    if (it == timers_.end())
        return;
    if (updating_) {
        for (auto& t : it->second.timers)
            t.removed = true;
    } else {
        auto gone = std::move(it->second);
        timers_.erase(it);
    }
}

void Scheduler::unscheduleAll() {
    for (auto& u : updates_)
        u.removed = true;
    for (auto* lists : {&timers_, &pausedTimers_})
        for (auto& [target, list] : *lists)
            for (auto& t : list.timers)
                t.removed = true;
    // Released after the members are empty: a callback may hold the last reference to a node
    // whose destructor unschedules itself. Parked updates are not walked, so they go at once.
    auto parkedUpdates = std::move(parkedUpdates_);
    // A moved-from container is valid but not guaranteed to be empty, hence the explicit clear
    // here and below.
    parkedUpdates_.clear();
    if (!updating_) {
        auto updates = std::move(updates_);
        auto timers = std::move(timers_);
        auto paused = std::move(pausedTimers_);
        updates_.clear();
        timers_.clear();
        pausedTimers_.clear();
    }
    pausedUpdates_.clear();
}

void Scheduler::pauseTarget(void* target) {
    // The mark alone stops the update from being called, even in the current walk; moving its
    // entry can wait.
    pausedUpdates_[target] = true;
    if (updating_)
        parkPending_ = true;
    else
        parkUpdates();
    if (pausedTimers_.count(target))
        return;
    // An entry is made even for a target without timers, so that timers scheduled during the pause
    // land here and wait.
    TargetTimers& parked = pausedTimers_[target];
    if (auto it = timers_.find(target); it != timers_.end()) {
        parked = std::move(it->second);
        timers_.erase(it);
    }
}

// An update paused and resumed within one walk was not parked yet, so clearing the mark is enough
// for it. With (0,1), (1,2), (2,3) in the walk and the first one running, a resumed (1,4) goes in
// between (1,2) and (2,3); once (2,3) is running it waits for the next frame.
void Scheduler::resumeTarget(void* target) {
    pausedUpdates_.erase(target);
    if (auto parked = parkedUpdates_.extract(target)) {
        const DueUpdate due{parked.mapped().priority, parked.mapped().serial, target};
        addUpdate(std::move(parked.mapped()));
        // Resumed during the walk: it runs this frame unless its place is already passed or
        // it was scheduled after the walk began.
        if (walking_ && due.serial <= walkSerial_ && walkNext_ < walk_.size() &&
            runsBefore(walk_[walkNext_], due))
            walk_.insert(std::lower_bound(walk_.begin() + long(walkNext_) + 1, walk_.end(), due,
                                          [](const DueUpdate& a, const DueUpdate& b) {
                                              return runsBefore(a, b);
                                          }),
                         due);
    }
    auto it = pausedTimers_.find(target);
    if (it == pausedTimers_.end())
        return;
    TargetTimers list = std::move(it->second);
    pausedTimers_.erase(it);
    // During an update the marked timers travel along and the final sweep drops them.
    if (!updating_)
        std::erase_if(list.timers, [](const Timer& t) { return t.removed; });
    if (!list.timers.empty())
        timers_[target] = std::move(list);
}

// The mark is kept whether or not the target has anything scheduled.
bool Scheduler::isTargetPaused(const void* target) const {
    return pausedUpdates_.count(target) > 0;
}

// Drops the pause mark and the empty paused list of a target with nothing left scheduled; it does
// nothing while a live entry remains. Afterwards the target counts as not paused.
void Scheduler::forgetIdleTarget(const void* target) {
    void* key = const_cast<void*>(target);
    auto parked = pausedTimers_.find(key);
    if (parked != pausedTimers_.end() &&
        std::any_of(parked->second.timers.begin(), parked->second.timers.end(),
                    [](const Timer& t) { return !t.removed; }))
        return;
    if (timers_.count(key) || parkedUpdates_.count(target) ||
        std::any_of(updates_.begin(), updates_.end(),
                    [&](const UpdateEntry& u) { return u.target == target && !u.removed; }))
        return;
    if (parked != pausedTimers_.end()) {
        auto gone = std::move(parked->second); // removed timers only, not walked by an update
        pausedTimers_.erase(parked);
    }
    pausedUpdates_.erase(target);
}

// Targets that are only marked paused, or whose removed entries are not swept yet, count as well.
size_t Scheduler::targetCount() const {
    std::unordered_set<const void*> targets;
    for (const auto& [target, paused] : pausedUpdates_)
        targets.insert(target);
    for (const auto* lists : {&timers_, &pausedTimers_})
        for (const auto& [target, list] : *lists)
            targets.insert(target);
    for (const auto& u : updates_)
        targets.insert(u.target);
    for (const auto& [target, u] : parkedUpdates_)
        targets.insert(target);
    return targets.size();
}

void Scheduler::performFunctionInNextFrame(std::function<void()> function) {
    nextFrame_.push_back(std::move(function));
}

// Calls back at most once per step and carries the rest over. With interval 0.5 and steps of 0.3,
// the second step reaches 0.6, passes 0.6 to the callback and leaves 0.1.
bool Scheduler::stepTimer(Timer& timer, float dt) {
    timer.elapsed += dt;
    double due = timer.useDelay ? timer.delay : timer.interval;
    if (timer.elapsed + kTimeEpsilon < due)
        return false;
    float elapsed = float(timer.elapsed);
    // The margin can let a timer fire slightly early, and the clamp keeps the remainder from going
    // negative.
    timer.elapsed = std::max(0.0, timer.elapsed - due);
    timer.useDelay = false;
    // Copy: the callback may unschedule (and so destroy) this very timer.
    Callback callback = timer.callback;
    unsigned executed = ++timer.timesExecuted;
    // repeat counts the calls after the first: 0 gives one call, 2 gives three.
    bool finished = timer.repeat != kRepeatForever && executed > timer.repeat;
    if (finished)
        timer.removed = true;
    // With interval 0 nothing is subtracted after the delay and elapsed keeps growing, so the
    // callback gets the frame time instead.
    callback(timer.interval > 0 ? elapsed : dt);
    return finished;
}

void Scheduler::update(float dt) {
    updating_ = true;

    std::vector<std::function<void()>> functions;
    // Swapped out, so a function queued by one of these waits for the next frame.
    functions.swap(nextFrame_);
    for (auto& f : functions)
        f();

    // Updates in priority order. Copy each callback before the call: it may unschedule itself.
    // Each entry is looked for where it was; the list stays sorted by (priority, serial), so
    // when a callback scheduled more it is found by binary search, and by a linear look when
    // its priority changed.
    walk_.clear();
    for (auto& u : updates_)
        walk_.push_back({u.priority, u.serial, u.target});
    walking_ = true;
    // Entries with a higher serial were scheduled after the walk began, and resumeTarget keeps
    // them out of it.
    walkSerial_ = serial_;
    for (walkNext_ = 0; walkNext_ < walk_.size(); ++walkNext_) {
        const size_t i = walkNext_;
        const DueUpdate due = walk_[i]; // a copy: a target resumed meanwhile joins the walk
        // Where it was, unless a callback scheduled another before it.
        auto it = updates_.begin() + long(std::min(i, updates_.size()));
        if (it == updates_.end() || it->serial != due.serial)
            it = std::lower_bound(
                updates_.begin(), updates_.end(), due,
                [](const UpdateEntry& u, const DueUpdate& d) { return runsBefore(u, d); });
        if (it == updates_.end() || it->serial != due.serial)
            it = std::find_if(updates_.begin(), updates_.end(),
                              [&](const UpdateEntry& u) { return u.serial == due.serial; });
        void* target = due.target;
        // A target paused during this walk still has its entry in the list, so the mark is checked
        // as well.
        if (it == updates_.end() || it->removed ||
            (!pausedUpdates_.empty() && pausedUpdates_.count(target)))
            continue;
        Callback callback = it->callback;
        callback(dt);
    }
    walking_ = false;

    // Timers in the order they were scheduled.
    std::vector<DueTimer> timers;
    // Borrows the member's storage, and the swap after the loop gives it back, so its capacity is
    // reused.
    timers.swap(dueTimers_);
    timers.clear();
    for (auto& [target, list] : timers_) {
        for (auto& t : list.timers)
            if (!t.removed)
                timers.push_back({t.serial, target});
    }
    std::sort(timers.begin(), timers.end(),
              [](const DueTimer& a, const DueTimer& b) { return a.serial < b.serial; });
    for (auto& due : timers) {
        // Looked up afresh for each timer, since an earlier callback may have paused the target or
        // removed the timer.
        auto it = timers_.find(due.target);
        if (it == timers_.end())
            continue;
        auto& list = it->second.timers;
        auto timer = std::find_if(list.begin(), list.end(),
                                  [&](const Timer& t) { return t.serial == due.serial; });
        if (timer == list.end() || timer->removed)
            continue;
        // The list may change inside the callback: step a copy, then write its state back.
        Timer snapshot = *timer;
        bool finished = stepTimer(snapshot, dt);
        // Written back even when the callback paused its target.
        TargetTimers* again = timersOf(due.target);
        if (!again)
            continue;
        auto& after = again->timers;
        // Matched by serial, not by key: a timer that its callback rescheduled under the same key
        // is a new one and must not receive the old state.
        auto same = std::find_if(after.begin(), after.end(),
                                 [&](const Timer& t) { return t.serial == due.serial; });
        if (same == after.end() || same->removed)
            continue; // unscheduled from its own call
        same->elapsed = snapshot.elapsed;
        same->useDelay = snapshot.useDelay;
        same->timesExecuted = snapshot.timesExecuted;
        if (finished)
            same->removed = true;
    }

    dueTimers_.swap(timers);
    updating_ = false;
    // Only targets still marked are parked, so one resumed later in the frame keeps its place.
    if (parkPending_) {
        parkPending_ = false;
        parkUpdates();
    }
    std::erase_if(updates_, [](const UpdateEntry& u) { return u.removed; });
    for (auto it = timers_.begin(); it != timers_.end();) {
        std::erase_if(it->second.timers, [](const Timer& t) { return t.removed; });
        if (it->second.timers.empty())
            it = timers_.erase(it);
        else
            ++it;
    }
}

} // namespace engine
