#include "engine/director/Scheduler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60;

struct SchedulerTest : ::testing::Test {
    Scheduler scheduler;
    std::vector<std::string> log;
    int a = 0, b = 0, c = 0; // stand-in targets
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            scheduler.update(kFrame);
    }
    // Frame numbers (1-based) on which a timer fired, over `n` frames.
    std::vector<int> firingFrames(int n, int& counter) {
        std::vector<int> fired;
        for (int f = 1; f <= n; ++f) {
            int before = counter;
            scheduler.update(kFrame);
            if (counter != before)
                fired.push_back(f);
        }
        return fired;
    }
};

TEST_F(SchedulerTest, UpdatesRunInPriorityThenSchedulingOrder) {
    scheduler.scheduleUpdate(&a, 0, false, [&](float) { log.push_back("a0"); });
    scheduler.scheduleUpdate(&b, -5, false, [&](float) { log.push_back("b-5"); });
    scheduler.scheduleUpdate(&c, 0, false, [&](float) { log.push_back("c0"); });
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"b-5", "a0", "c0"}));
}

struct TimerCase {
    const char* name;
    float interval;
    unsigned repeat;
    float delay;
    std::vector<int> frames; // over 120 frames
};

class TimerTable : public SchedulerTest, public ::testing::WithParamInterface<TimerCase> {};

TEST_P(TimerTable, FiresOnTheFramesItsTimesAddUpTo) {
    int count = 0;
    const auto& p = GetParam();
    scheduler.schedule([&](float) { ++count; }, &a, p.interval, p.repeat, p.delay, false, "t");
    EXPECT_EQ(firingFrames(120, count), p.frames);
}

INSTANTIATE_TEST_SUITE_P(
    Timers, TimerTable,
    ::testing::Values(
        TimerCase{"every_half_second", 0.5f, Scheduler::kRepeatForever, 0, {30, 60, 90, 120}},
        TimerCase{"one_shot_after_delay", 0, 0, 1.0f, {60}},
        TimerCase{"delay_then_interval_twice_more", 0.5f, 2, 0.25f, {15, 45, 75}},
        TimerCase{"every_frame_three_times", 0, 2, 0, {1, 2, 3}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SchedulerTest, OneShotsAndSelfRemovalDuringTheirOwnCall) {
    int shots = 0;
    scheduler.schedule(
        [&](float) {
            ++shots;
            scheduler.unschedule("self", &a);
        },
        &a, 0.1f, Scheduler::kRepeatForever, 0, false, "self");
    frames(60);
    EXPECT_EQ(shots, 1);
    EXPECT_FALSE(scheduler.isScheduled("self", &a));
}

TEST_F(SchedulerTest, RescheduleReplacesAndUnscheduleAllStopsEverything) {
    int first = 0, second = 0, updates = 0;
    scheduler.schedule([&](float) { ++first; }, &a, 0, Scheduler::kRepeatForever, 0, false, "k");
    scheduler.schedule([&](float) { ++second; }, &a, 0, Scheduler::kRepeatForever, 0, false, "k");
    scheduler.scheduleUpdate(&a, 0, false, [&](float) { ++updates; });
    frames(3);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 3);
    scheduler.unscheduleAllForTarget(&a);
    frames(3);
    EXPECT_EQ(second, 3);
    EXPECT_EQ(updates, 3);
}

TEST_F(SchedulerTest, PausedTargetKeepsItsElapsedTime) {
    int count = 0;
    scheduler.schedule([&](float) { ++count; }, &a, 0, 0, 1.0f, false, "once");
    frames(30);
    scheduler.pauseTarget(&a);
    frames(100);
    EXPECT_EQ(count, 0);
    scheduler.resumeTarget(&a);
    EXPECT_EQ(firingFrames(60, count), std::vector<int>{30});
}

TEST_F(SchedulerTest, PausesReachTimersScheduledLaterAndCallbacksThatPauseThemselves) {
    // Paused before it has any timer: the timer waits for the resume.
    int late = 0;
    scheduler.pauseTarget(&b);
    scheduler.schedule([&](float) { ++late; }, &b, 0.5f, Scheduler::kRepeatForever, 0, false,
                       "late");
    frames(60);
    EXPECT_EQ(late, 0);
    EXPECT_TRUE(scheduler.isScheduled("late", &b));
    scheduler.resumeTarget(&b);
    EXPECT_EQ(firingFrames(60, late), (std::vector<int>{30, 60}));

    // A timer that pauses its own target keeps the count of its calls across the pause.
    int calls = 0;
    scheduler.schedule(
        [&](float) {
            if (++calls == 1)
                scheduler.pauseTarget(&c);
        },
        &c, 0, 2, 0, false, "twice more");
    frames(5);
    EXPECT_EQ(calls, 1);
    scheduler.resumeTarget(&c);
    frames(5);
    EXPECT_EQ(calls, 3); // the first call and two repeats
    EXPECT_FALSE(scheduler.isScheduled("twice more", &c));

    // Unscheduling a paused target leaves nothing to come back on resume.
    int gone = 0;
    scheduler.schedule([&](float) { ++gone; }, &a, 0, Scheduler::kRepeatForever, 0, false, "gone");
    scheduler.pauseTarget(&a);
    scheduler.unscheduleAllForTarget(&a);
    scheduler.resumeTarget(&a);
    frames(3);
    EXPECT_EQ(gone, 0);
}

// Kept scenes hold many paused targets: a frame walks none of their updates, and each one
// resumed runs in its old place.
TEST_F(SchedulerTest, AFrameWalksOnlyTheUpdatesOfTargetsNotPaused) {
    std::vector<int> kept(50);
    int keptCalls = 0;
    for (auto& target : kept)
        scheduler.scheduleUpdate(&target, 0, false, [&](float) { ++keptCalls; });
    scheduler.scheduleUpdate(&a, 0, false, [&](float) { log.push_back("a"); });
    for (auto& target : kept)
        scheduler.pauseTarget(&target);
    frames(2);
    EXPECT_EQ(scheduler.updatesWalked(), 1u);
    EXPECT_EQ(keptCalls, 0);

    scheduler.scheduleUpdate(&b, 0, true, [&](float) { log.push_back("b"); });
    scheduler.resumeTarget(&kept.front());
    scheduler.resumeTarget(&b);
    log.clear();
    frames(1);
    EXPECT_EQ(scheduler.updatesWalked(), 3u);
    EXPECT_EQ(keptCalls, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
}

// Paused or resumed by another update in the same frame: what is still ahead follows the
// change at once, what is passed waits for the next frame.
TEST_F(SchedulerTest, UpdatesPausedOrResumedDuringAFrameFollowTheChangeWhereStillAhead) {
    int first = 0, last = 0, born = 0; // stand-in targets besides a, b and c
    scheduler.scheduleUpdate(&first, -1, true, [&](float) { log.push_back("first"); });
    scheduler.scheduleUpdate(&b, 1, true, [&](float) { log.push_back("b"); });
    scheduler.scheduleUpdate(&c, 2, false, [&](float) { log.push_back("c"); });
    scheduler.scheduleUpdate(&last, 3, false, [&](float) { log.push_back("last"); });
    scheduler.scheduleUpdate(&a, 0, false, [&](float) {
        log.push_back("a");
        scheduler.resumeTarget(&first); // passed: from the next frame
        scheduler.resumeTarget(&b);     // ahead: this frame
        scheduler.pauseTarget(&c);      // ahead: not this frame
        scheduler.pauseTarget(&last);
        scheduler.resumeTarget(&last); // paused and resumed before its turn: it runs
        // Scheduled paused (a scene built off the stage) and resumed: from the next frame.
        scheduler.scheduleUpdate(&born, 5, true, [&](float) { log.push_back("born"); });
        scheduler.resumeTarget(&born);
    });
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "last"}));
    log.clear();
    scheduler.unscheduleUpdate(&a);
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "b", "last", "born"}));
    scheduler.resumeTarget(&c);
    log.clear();
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "b", "c", "last", "born"}));
}

TEST_F(SchedulerTest, CallbacksMayScheduleAndUnscheduleOthers) {
    int late = 0;
    bool scheduled = false;
    scheduler.scheduleUpdate(&a, 0, false, [&](float) {
        scheduler.unscheduleUpdate(&b);
        if (!scheduled)
            scheduler.schedule([&](float) { ++late; }, &c, 0, 0, 0, false, "late");
        scheduled = true;
    });
    scheduler.scheduleUpdate(&b, 1, false, [&](float) { log.push_back("b ran"); });
    frames(2);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(late, 1); // the timer added during frame 1 fired once, on frame 1 or 2
}

TEST_F(SchedulerTest, NextFrameFunctionsRunOnceBeforeUpdates) {
    scheduler.scheduleUpdate(&a, 0, false, [&](float) { log.push_back("update"); });
    scheduler.performFunctionInNextFrame([&] { log.push_back("task"); });
    frames(2);
    EXPECT_EQ(log, (std::vector<std::string>{"task", "update", "update"}));
}

} // namespace
