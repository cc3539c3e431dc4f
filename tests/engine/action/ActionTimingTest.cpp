/*
 * Steps engine actions by hand at a fixed 1/60 s and checks on which frame they finish, in what
 * order they run and what values they leave on nodes and sprites. No main loop runs here: an
 * action advances when a test calls update on the action manager, which is reached through the
 * Director singleton. Because that manager outlives a single test, both fixtures clear it in
 * TearDown. Timing cases compare a frame count with the sum of durations, while ordering cases
 * read a log filled by callback actions.
 */
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/Animation.h"
#include "engine/director/Director.h"
#include "engine/scene/Sprite.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Durations turn into frame counts by multiplying by 60, so 0.5 s is 30 updates. The value is a
// rounded float, which is why positions in mid-course are compared with a tolerance.
constexpr float kFrame = 1.0f / 60;

// Steps the action manager frame by frame; returns the 1-based frame on which `done` first holds.
int framesUntil(const std::function<bool()>& done, int limit = 2000) {
    // The manager is updated before done is asked, so the smallest result is 1. A predicate that
    // stays false turns this into a plain "advance limit frames".
    for (int frame = 1; frame <= limit; ++frame) {
        Director::getInstance().getActionManager().update(kFrame);
        if (done())
            return frame;
    }
    // No frame met the condition; -1 can't be mistaken for a count, so an EXPECT_EQ on the result
    // fails.
    return -1;
}

// Gives a test one bare node as target and a log for callbacks. Actions left in the shared manager
// would be stepped by the next test, hence the clearing in TearDown.
struct ActionTest : ::testing::Test {
    RefPtr<Node> node = Node::create();
    std::vector<std::string> log;
    int frame = 0;
    void TearDown() override { Director::getInstance().getActionManager().removeAllActions(); }
    // The callback captures this and writes to the fixture's log, so the action must not be
    // stepped after the fixture is gone; TearDown sees to that.
    RefPtr<CallFunc> mark(const std::string& name) {
        return CallFunc::create([this, name] { log.push_back(name); });
    }
    void run(const RefPtr<Action>& action) {
        Director::getInstance().getActionManager().addAction(action, node.get(), false);
    }
    // Counts actions on the fixture's node alone; actions on other targets don't keep it from
    // being idle.
    bool idle() const {
        return Director::getInstance().getActionManager().getNumberOfRunningActionsInTarget(
                   node.get()) == 0;
    }
};

// One row of the timing table. It holds a factory instead of an action, so the action is built
// inside the test body and not while the table is being registered.
struct TimingCase {
    const char* name;
    std::function<RefPtr<Action>()> make;
    // The total duration times 60, with a minimum of 1 because even an instant needs one update.
    int framesToFinish;
};

class ActionTimingTable : public ActionTest, public ::testing::WithParamInterface<TimingCase> {};

TEST_P(ActionTimingTable, FinishesOnTheFrameItsDurationAddsUpTo) {
    run(GetParam().make());
    // The longest row takes 204 frames, well below the default limit of 2000, so a chain that
    // doesn't end shows up as -1.
    EXPECT_EQ(framesUntil([&] { return idle(); }), GetParam().framesToFinish);
}

INSTANTIATE_TEST_SUITE_P(
    Chains, ActionTimingTable,
    ::testing::Values(
        TimingCase{"delay_then_fade",
                   [] { return Sequence::create(DelayTime::create(1.4f), FadeOut::create(0.2f)); },
                   96},
        TimingCase{"logo_picture",
                   [] {
                       // 0.2 + 1.0 + 0.2 = 1.4 s, or 84 frames: moving from one step to the next
                       // must not cost a frame, or this would come to 86.
                       return Sequence::create(FadeIn::create(0.2f), DelayTime::create(1.0f),
                                               FadeOut::create(0.2f));
                   },
                   84},
        TimingCase{"loading_chain",
                   [] {
                       // The visibility toggle and the callback add no time, leaving 3.0 + 0.2 +
                       // 0.2 = 3.4 s, or 204 frames.
                       return Sequence::create(DelayTime::create(3.0f), ToggleVisibility::create(),
                                               FadeIn::create(0.2f), DelayTime::create(0.2f),
                                               CallFunc::create([] {}));
                   },
                   204},
        TimingCase{"instants_only",
                   [] {
                       // Three instants share the first update rather than taking one frame
                       // apiece.
                       return Sequence::create(Show::create(), Hide::create(),
                                               CallFunc::create([] {}));
                   },
                   1},
        TimingCase{
            "spawn_takes_longest",
            [] { return Spawn::create(MoveBy::create(0.5f, Vec2(10, 0)), FadeOut::create(1.0f)); },
            60},
        TimingCase{"repeat_four_quarters",
                   [] { return Repeat::create(DelayTime::create(0.25f), 4); }, 60},
        TimingCase{"nested_sequence",
                   [] {
                       // The inner sequence lasts 0.2 s and the repeat 3 x 0.1 s, so 0.5 s gives
                       // 30 frames; nesting must not add any at its seams.
                       return Sequence::create(
                           Sequence::create(DelayTime::create(0.1f), DelayTime::create(0.1f)),
                           Repeat::create(
                               Sequence::create(DelayTime::create(0.05f), DelayTime::create(0.05f)),
                               3));
                   },
                   30},
        TimingCase{"zero_delay", [] { return DelayTime::create(0); }, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ActionTest, InstantStepsInASequenceRunInOrderWithinOneFrame) {
    run(Sequence::create(mark("a"), mark("b"), DelayTime::create(0.5f), mark("c"), mark("d")));
    Director::getInstance().getActionManager().update(kFrame);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
    // The update above already used one of the 30 frames, so 29 remain until c and d run together.
    EXPECT_EQ(framesUntil([&] { return log.size() == 4; }), 29); // 30 frames of 0.5 s in all
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c", "d"}));
}

TEST_F(ActionTest, MoveAndFadeReachExactEndValues) {
    node->setPosition(10, 20);
    node->setOpacity(255);
    run(Spawn::create(MoveTo::create(0.5f, Vec2(110, -20)), FadeTo::create(0.5f, 55)));
    // Half of the 30 frames: x is midway between 10 and 110, y midway between 20 and -20.
    framesUntil([] { return false; }, 15);
    EXPECT_NEAR(node->getPositionX(), 60, 0.01);
    EXPECT_NEAR(node->getPositionY(), 0, 0.01);
    framesUntil([&] { return idle(); });
    // Compared exactly, unlike the midpoint: the last step has to land on the target value without
    // leftover rounding.
    EXPECT_EQ(node->getPosition(), Vec2(110, -20));
    EXPECT_EQ(node->getOpacity(), 55);
}

TEST_F(ActionTest, ScaleAndRotate) {
    node->setScale(2);
    node->setRotation(350);
    run(Spawn::create(ScaleBy::create(0.25f, 1.5f, 0.5f), RotateTo::create(0.25f, 10)));
    framesUntil([&] { return idle(); });
    // ScaleBy multiplies the current scale of 2 per axis: 2 x 1.5 = 3 and 2 x 0.5 = 1.
    EXPECT_FLOAT_EQ(node->getScaleX(), 3);
    EXPECT_FLOAT_EQ(node->getScaleY(), 1);
    EXPECT_NEAR(node->getRotation(), 370, 1e-3); // the short way round: +20 degrees
}

TEST_F(ActionTest, RepeatForeverKeepsTheRhythmAcrossRepeats) {
    run(RepeatForever::create(Sequence::create(DelayTime::create(0.5f), mark("tick"))));
    // 300 frames are 5 s, so ten ticks. If a repeat lost just one frame, a tick would come every
    // 31 frames and only nine would fit.
    framesUntil([] { return false; }, 300);
    EXPECT_EQ(log.size(), 10u);
}

TEST_F(ActionTest, BlinkTogglesThenRestoresVisibility) {
    run(Blink::create(1.0f, 2));
    std::string pattern;
    for (int i = 1; i <= 60; ++i) {
        Director::getInstance().getActionManager().update(kFrame);
        // Visibility switches around frames 15, 30 and 45. Sampling at 2, 7, 12, 17 and so on
        // stays at least two frames away from these edges.
        if (i % 5 == 2)
            pattern += node->isVisible() ? 'v' : '-';
    }
    // Each blink: hidden first half, shown second half; ends visible.
    EXPECT_EQ(pattern, "---vvv---vvv");
    EXPECT_TRUE(node->isVisible());
}

TEST_F(ActionTest, PausedTargetContinuesWhereItStopped) {
    node->setPosition(0, 0);
    run(MoveTo::create(1.0f, Vec2(60, 0)));
    framesUntil([] { return false; }, 30);
    Director::getInstance().getActionManager().pauseTarget(node.get());
    // These 30 frames pass while the target is paused and must count neither towards the position
    // nor towards the remaining time.
    framesUntil([] { return false; }, 30);
    EXPECT_NEAR(node->getPositionX(), 30, 0.01);
    Director::getInstance().getActionManager().resumeTarget(node.get());
    EXPECT_EQ(framesUntil([&] { return idle(); }), 30);
}

TEST_F(ActionTest, CallbackMayStopItsOwnSequenceAndRemoveTheTarget) {
    auto parent = Node::create();
    parent->addChild(node.get());
    Node* raw = node.get();
    node.reset(); // only the parent holds it now
    // run() can't be used here, since it takes the target from node, which was just reset.
    Director::getInstance().getActionManager().addAction(
        Sequence::create(CallFunc::create([raw] { raw->removeFromParent(); }), mark("never")), raw,
        false);
    Director::getInstance().getActionManager().update(kFrame);
    // A second update gives the rest of the sequence another chance to run. The checks then go
    // through parent and log, as raw may no longer point to a live node.
    Director::getInstance().getActionManager().update(kFrame);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    EXPECT_TRUE(log.empty());
}

TEST_F(ActionTest, ActionsStoppedOrPausedByAnEarlierOneInTheSameFrameDoNotStep) {
    auto& manager = Director::getInstance().getActionManager();
    auto stopped = Node::create(), paused = Node::create(), free = Node::create();
    // First a finished action the walk removes itself, then one that stops and pauses others.
    run(CallFunc::create([] {}));
    // Kept in a variable so that the callback can name the very action to remove.
    RefPtr<Action> doomed = MoveBy::create(1.0f, Vec2(60, 0));
    auto other = Node::create();
    manager.addAction(CallFunc::create([&] {
                          manager.removeAction(doomed.get());
                          manager.pauseTarget(paused.get());
                      }),
                      other.get(), false);
    // Added after the callback's action, so these three are still ahead in the walk when it runs.
    manager.addAction(doomed, stopped.get(), false);
    manager.addAction(MoveBy::create(1.0f, Vec2(60, 0)), paused.get(), false);
    manager.addAction(MoveBy::create(1.0f, Vec2(60, 0)), free.get(), false);
    manager.update(kFrame);
    EXPECT_EQ(stopped->getPositionX(), 0);
    EXPECT_EQ(paused->getPositionX(), 0);
    // One frame of 60 units per second; it shows that the walk went on past the stopped and paused
    // targets.
    EXPECT_NEAR(free->getPositionX(), 1, 1e-4);
    EXPECT_TRUE(idle());
    EXPECT_EQ(manager.getNumberOfRunningActionsInTarget(other.get()), 0u);
}

TEST_F(ActionTest, AResumedTargetStepsInItsOldPlace) {
    auto& manager = Director::getInstance().getActionManager();
    auto first = Node::create(), second = Node::create(), third = Node::create();
    // A repeated instant logs once per update, so the log of one update reads as the walking
    // order.
    manager.addAction(RepeatForever::create(mark("1")), first.get(), false);
    manager.addAction(RepeatForever::create(mark("2")), second.get(), false);
    manager.addAction(RepeatForever::create(mark("3")), third.get(), false);
    manager.pauseTarget(first.get());
    manager.pauseTarget(second.get());
    manager.update(kFrame);
    EXPECT_EQ(log, std::vector<std::string>{"3"});
    // Resumed in reverse on purpose: the expected 1, 2, 3 can then come only from the order of
    // adding.
    manager.resumeTarget(second.get());
    manager.resumeTarget(first.get());
    log.clear();
    manager.update(kFrame);
    EXPECT_EQ(log, (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_FALSE(manager.isTargetPaused(first.get()));

    // A target left with nothing to run is forgotten; given an action again, it comes last.
    manager.removeAction(manager.getActionByTag(-1, first.get()));
    manager.update(kFrame);
    manager.addAction(RepeatForever::create(mark("1")), first.get(), false);
    log.clear();
    manager.update(kFrame);
    EXPECT_EQ(log, (std::vector<std::string>{"2", "3", "1"}));
    // The nodes are locals and go out of scope before TearDown runs, so their endless actions are
    // taken off here.
    for (auto* n : {first.get(), second.get(), third.get()})
        manager.removeAllActionsFromTarget(n);
}

// Builds a sprite and four 16x16 frames cut from one 64x16 strip, plus a spare frame that belongs
// to no animation.
struct AnimateTest : ::testing::Test {
    std::vector<RefPtr<SpriteFrame>> frames;
    RefPtr<Sprite> sprite;
    void SetUp() override {
        Image image;
        image.width = 64;
        image.height = 16;
        image.rgba.assign(64 * 16 * 4, 255);
        RefPtr<Texture2D> texture = Texture2D::createWithImage(image, "strip");
        for (int i = 0; i < 4; ++i)
            frames.push_back(SpriteFrame::create(texture.get(), Rect(float(i * 16), 0, 16, 16)));
        sprite = Sprite::createWithSpriteFrame(frames[0].get());
        spare = SpriteFrame::create(texture.get(), Rect(0, 0, 8, 8));
        // Starting on the spare keeps the original frame distinct from frame 0, so a restore can't
        // be confused with a restart of the animation.
        sprite->setSpriteFrame(spare.get());
    }
    void TearDown() override { Director::getInstance().getActionManager().removeAllActions(); }
    // Returns the index of the displayed strip frame, -1 for the spare, or -2 if it is none of
    // these.
    int shown() const {
        for (size_t i = 0; i < frames.size(); ++i)
            if (sprite->isFrameDisplayed(frames[i].get()))
                return int(i);
        return sprite->isFrameDisplayed(spare.get()) ? -1 : -2;
    }
    RefPtr<SpriteFrame> spare;
};

TEST_F(AnimateTest, FramesFollowTheDelayAndEndOnTheLastFrameWithoutRestore) {
    auto animation = Animation::create(frames, 0.1f, 2);
    Director::getInstance().getActionManager().addAction(Animate::create(animation.get()),
                                                         sprite.get(), false);
    std::vector<int> seen;
    // Four frames of 0.1 s played twice last 0.8 s, or 48 updates.
    for (int f = 1; f <= 48; ++f) {
        Director::getInstance().getActionManager().update(kFrame);
        // A frame stays up for 6 updates; sampling at 3, 9, 15 up to 45 hits the middle of each of
        // the eight.
        if (f % 6 == 3)
            seen.push_back(shown()); // mid-frame samples every 0.1 s
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 0, 1, 2, 3}));
    EXPECT_EQ(shown(), 3);
}

TEST_F(AnimateTest, RestoreOriginalFramePutsThePreviousFrameBack) {
    auto animation = Animation::create(frames, 0.1f);
    animation->setRestoreOriginalFrame(true);
    Director::getInstance().getActionManager().addAction(Animate::create(animation.get()),
                                                         sprite.get(), false);
    // 9 updates are 0.15 s, inside the second frame's span from 0.1 to 0.2 s, hence index 1.
    framesUntil([] { return false; }, 9);
    EXPECT_EQ(shown(), 1);
    // Brings the total to 24 updates, the full 0.4 s of one pass, where the spare frame must be
    // back.
    framesUntil([] { return false; }, 15);
    EXPECT_EQ(shown(), -1);
}

} // namespace
