#pragma once
// Per-target updates and keyed timers, stepped once per frame with the fixed frame time.
// Callbacks may schedule, unschedule (themselves included) or destroy targets safely.
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Scheduler {
  public:
    using Callback = std::function<void(float)>;
    static constexpr unsigned kRepeatForever = 0xfffffffeu;

    // Updates run every frame in ascending priority, then order of scheduling.
    void scheduleUpdate(void* target, int priority, bool paused, Callback update);
    void unscheduleUpdate(void* target);
    // First call after `delay` (or after `interval` when delay is 0 and interval > 0), then
    // every `interval`; `repeat` further calls (kRepeatForever = until unscheduled). With
    // interval 0 it is called every frame. Elapsed time carries over between calls, so a timer
    // of 0.5 s fires on the frames where 0.5, 1.0, ... seconds have accumulated.
    void schedule(Callback callback, void* target, float interval, unsigned repeat, float delay,
                  bool paused, const std::string& key);
    void unschedule(const std::string& key, void* target);
    bool isScheduled(const std::string& key, const void* target) const;
    void unscheduleAllForTarget(void* target); // timers and update
    void unscheduleAll();
    void pauseTarget(void* target);
    void resumeTarget(void* target);
    bool isTargetPaused(const void* target) const;
    // Forgets the paused marks of a target that has nothing scheduled (a node off the stage:
    // what it schedules later starts paused by itself).
    void forgetIdleTarget(const void* target);
    // Targets with timers, an update or a paused mark.
    size_t targetCount() const;
    // How many updates the last frame walked: a paused target's wait apart.
    size_t updatesWalked() const { return walk_.size(); }

    // Runs a function once at the start of the next update (main thread).
    void performFunctionInNextFrame(std::function<void()> function);

    void update(float dt);

  private:
    struct Timer {
        std::string key;
        Callback callback;
        float interval = 0, delay = 0;
        double elapsed = 0; // summed in double so whole-frame intervals do not drift
        unsigned repeat = 0, timesExecuted = 0;
        bool useDelay = false;
        bool removed = false;
        unsigned serial = 0;
    };
    struct UpdateEntry {
        void* target;
        int priority;
        unsigned serial;
        Callback callback;
        bool removed = false;
    };
    struct TargetTimers {
        std::vector<Timer> timers;
    };
    bool stepTimer(Timer& timer, float dt); // true when finished
    // The timers of a target, running or paused; nullptr when it has none.
    TargetTimers* timersOf(const void* target);
    // Running targets' timers are walked every frame; a paused target's (possibly empty, to
    // keep the mark for timers scheduled later) wait apart, so paused scenes cost nothing.
    std::unordered_map<void*, TargetTimers> timers_;
    std::unordered_map<void*, TargetTimers> pausedTimers_;
    // Updates by priority, then order of scheduling; a paused target's wait apart (parked), so
    // that no frame walks a kept scene's. A target paused during an update stays in the list,
    // skipped by its mark, until that update ends.
    std::vector<UpdateEntry> updates_;
    std::unordered_map<const void*, UpdateEntry> parkedUpdates_;
    std::unordered_map<const void*, bool> pausedUpdates_;
    void addUpdate(UpdateEntry entry);
    void parkUpdates(); // moves marked targets' updates apart
    bool parkPending_ = false;
    // What one update walks, kept between frames so that a frame allocates nothing. A target
    // resumed during the walk joins it in its place, as if it had never been apart.
    struct DueUpdate {
        int priority;
        unsigned serial;
        void* target;
    };
    struct DueTimer {
        unsigned serial;
        void* target;
    };
    std::vector<DueUpdate> walk_;
    size_t walkNext_ = 0;
    unsigned walkSerial_ = 0; // the last serial scheduled when the walk began
    bool walking_ = false;
    std::vector<DueTimer> dueTimers_;
    std::vector<std::function<void()>> nextFrame_;
    unsigned serial_ = 0;
    bool updating_ = false;
};

} // namespace engine
