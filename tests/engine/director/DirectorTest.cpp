/*
 * Steps the director by hand and checks when scene changes happen, in what order the scenes hear
 * of them, and what else a step does. Stage scenes and callbacks write into the fixture's journal,
 * which is compared as a whole, so a missing, extra or misplaced call fails. A push, a replace or
 * a pop that leaves a scene is only a request until stepFrame ends, hence the step after each one.
 * The tests hold plain Stage pointers, valid only as long as the director keeps the scene.
 */
#include "../scene/EngineTestSupport.h"

#include "engine/core/MainThreadQueue.h"
#include "engine/director/EventListener.h"
#include "engine/director/Transition.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

// A scene that writes its lifecycle into a journal.
class Stage : public Scene {
  public:
    Stage(std::string name, std::vector<std::string>* out) : name_(std::move(name)), out_(out) {}
    static Stage* make(const std::string& name, std::vector<std::string>* out) {
        // Handed to the director without a reference of our own, so its release is observable.
        return new Stage(name, out);
    }
    // The journal line comes before the base call here and in the other overrides, so it precedes
    // whatever the base class sets off in the children.
    void onEnter() override {
        out_->push_back(name_ + " enter");
        Scene::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        out_->push_back(name_ + " finish");
        Scene::onEnterTransitionDidFinish();
    }
    void onExit() override {
        out_->push_back(name_ + " exit");
        Scene::onExit();
    }
    void cleanup() override {
        out_->push_back(name_ + " cleanup");
        Scene::cleanup();
    }
    ~Stage() override { out_->push_back(name_ + " freed"); }

  private:
    std::string name_;
    std::vector<std::string>* out_;
};

// Returns a copy, so a later switch does not alter a stack already fetched.
std::vector<Scene*> stack(Director& d) {
    return d.getSceneStack();
}

TEST_F(EngineTest, SceneStackSwitchesAtTheEndOfTheStepWithTheLifecycleInOrder) {
    Stage* a = Stage::make("A", &journal);
    Stage* b = Stage::make("B", &journal);
    Stage* c = Stage::make("C", &journal);
    // With no scene running yet there is nothing to wait for: the first scene enters and finishes
    // at once, without a step.
    director().runWithScene(a);
    EXPECT_EQ(journal, (std::vector<std::string>{"A enter", "A finish"}));
    EXPECT_EQ(director().getRunningScene(), a);

    journal.clear();
    director().pushScene(b);
    EXPECT_EQ(director().getRunningScene(), a); // not before the step ends
    EXPECT_TRUE(journal.empty());
    director().stepFrame();
    // A pushed-over scene exits but gets no cleanup, because it stays on the stack and will enter
    // again.
    EXPECT_EQ(journal, (std::vector<std::string>{"A exit", "B enter", "B finish"}));
    EXPECT_EQ(stack(director()), (std::vector<Scene*>{a, b}));

    journal.clear();
    // A popped scene is cleaned up as well, since it will not come back. Its "freed" line comes
    // last: it is held until the scene below has entered and finished.
    director().popScene();
    director().stepFrame();
    EXPECT_EQ(journal,
              (std::vector<std::string>{"B exit", "B cleanup", "A enter", "A finish", "B freed"}));
    EXPECT_EQ(stack(director()), (std::vector<Scene*>{a}));

    journal.clear();
    // A replace treats the outgoing scene as a pop does, but the stack keeps its depth: {a}
    // becomes {c}.
    director().replaceScene(c);
    director().stepFrame();
    EXPECT_EQ(journal,
              (std::vector<std::string>{"A exit", "A cleanup", "C enter", "C finish", "A freed"}));
    EXPECT_EQ(stack(director()), (std::vector<Scene*>{c}));
    EXPECT_TRUE(director().isSendCleanupToScene());

    // Popping the last scene ends the loop.
    EXPECT_FALSE(director().isEndRequested());
    // The end is requested at once, with no step in between. C has not exited yet; its exit,
    // cleanup and release show up when the director is destroyed below.
    director().popScene();
    EXPECT_TRUE(director().isEndRequested());

    journal.clear();
    Director::destroyInstance();
    EXPECT_EQ(journal, (std::vector<std::string>{"C exit", "C cleanup", "C freed"}));
}

TEST_F(EngineTest, ASceneReplacedFromACallbackFinishesTheCurrentStep) {
    Stage* a = Stage::make("A", &journal);
    Stage* b = Stage::make("B", &journal);
    director().runWithScene(a);
    auto first = Node::create();
    auto second = Node::create();
    a->addChild(first.get());
    a->addChild(second.get());
    int secondCalls = 0;
    // Scheduled ahead of the counting timer, so the switch is requested before that timer has had
    // its turn in the step.
    first->scheduleOnce(
        [&](float) {
            director().replaceScene(b);
            EXPECT_EQ(director().getRunningScene(), a);
        },
        0, "switch");
    second->schedule([&](float) { ++secondCalls; }, 0, "count");
    journal.clear();
    director().stepFrame();
    EXPECT_EQ(secondCalls, 1); // still ran in the step that asked for the switch
    EXPECT_EQ(director().getRunningScene(), b);
    EXPECT_EQ(journal,
              (std::vector<std::string>{"A exit", "A cleanup", "B enter", "B finish", "A freed"}));
    director().stepFrame();
    // The local references keep both nodes alive after A is freed, so the count stays at one
    // because A's cleanup stopped the timer, not because the node died.
    EXPECT_EQ(secondCalls, 1);
}

TEST_F(EngineTest, SlideInFromTheRightMovesTheNewSceneInAndThenCompletesTheSwitch) {
    director().setFrameSize(1024, 768);
    Stage* a = Stage::make("A", &journal);
    Stage* b = Stage::make("B", &journal);
    director().runWithScene(a);
    int taps = 0;
    auto listener = EventListenerTouchOneByOne::create();
    // The comma counts the tap and then yields true, so the listener claims each touch it is
    // offered.
    listener->onTouchBegan = [&](Touch*) { return ++taps, true; };
    director().getEventDispatcher().addEventListenerWithFixedPriority(listener, 1);

    journal.clear();
    // B is wrapped in a transition, but the director reports B itself on the stack as soon as the
    // slide begins, not the wrapper.
    director().replaceScene(TransitionSlideInR::create(0.5f, b).get());
    director().stepFrame(); // the transition begins at the end of this step
    // A has not exited yet: it stays on stage under the incoming scene until the slide is over.
    EXPECT_EQ(journal, (std::vector<std::string>{"B enter"}));
    EXPECT_TRUE(director().isTransitionRunning());
    EXPECT_EQ(stack(director()), (std::vector<Scene*>{b}));
    // The slide starts one full width to the right, 1024 points here. The step that begins the
    // transition does not move it.
    EXPECT_EQ(b->getPositionX(), 1024);
    EXPECT_EQ(a->getPositionX(), 0);
    director().getEventDispatcher().touchBegan(0, Vec2(5, 5));
    EXPECT_EQ(taps, 0); // input is off while it plays

    // Both scenes are drawn, the new one in front.
    a->addChild(LayerColor::create(Color4B(255, 0, 0, 255), 10, 10).get());
    b->addChild(LayerColor::create(Color4B(0, 0, 255, 255), 10, 10).get());
    auto triangles = drawFrame();
    // Each colour layer is drawn as two triangles. The first pair is A's red one at x 0; the
    // second pair, drawn later and so in front, is B's blue one at 1024.
    ASSERT_EQ(triangles.size(), 4u);
    EXPECT_EQ(triangles[0].v[0].r, 255);
    EXPECT_EQ(triangles[0].v[0].x, 0);
    EXPECT_EQ(triangles[2].v[0].b, 255);
    EXPECT_EQ(triangles[2].v[0].x, 1024);
    // The movement is linear: after frame 15 of 30 B stands at 1024 * (1 - 0.5) = 512. Frame 30 is
    // left out because it also completes the switch.
    for (int frame = 1; frame < 30; ++frame) {
        director().stepFrame();
        EXPECT_NEAR(b->getPositionX(), 1024 * (1 - frame / 30.0), 1e-2) << "frame " << frame;
        EXPECT_TRUE(director().isTransitionRunning()) << "frame " << frame;
    }
    EXPECT_EQ(journal, (std::vector<std::string>{"B enter"}));
    director().stepFrame(); // 30 frames = 0.5 s
    EXPECT_FALSE(director().isTransitionRunning());
    EXPECT_EQ(b->getPositionX(), 0);
    EXPECT_EQ(director().getRunningScene(), b);
    // A's exit and cleanup wait for the end of the slide and come before B's finish; A is released
    // last.
    EXPECT_EQ(journal,
              (std::vector<std::string>{"B enter", "A exit", "A cleanup", "B finish", "A freed"}));
    director().getEventDispatcher().touchBegan(1, Vec2(5, 5));
    EXPECT_EQ(taps, 1);

    // Pushed with a transition: the scene underneath only exits, and comes back on pop.
    Stage* c = Stage::make("C", &journal);
    journal.clear();
    // 0.25 s is 15 frames, and one more step is needed to begin the transition, so the loop runs
    // 16 times, from 0 to 15.
    director().pushScene(TransitionSlideInR::create(0.25f, c).get());
    for (int frame = 0; frame <= 15; ++frame)
        director().stepFrame();
    EXPECT_EQ(journal, (std::vector<std::string>{"C enter", "B exit", "C finish"}));
    EXPECT_EQ(stack(director()), (std::vector<Scene*>{b, c}));
    journal.clear();
    // Popping plays no transition, even though C was pushed with one: a single step completes the
    // switch.
    director().popScene();
    director().stepFrame();
    EXPECT_EQ(journal,
              (std::vector<std::string>{"C exit", "C cleanup", "B enter", "B finish", "C freed"}));
}

TEST_F(EngineTest, VisibleSizeKeepsTheDesignHeightAndFollowsTheWindowAspect) {
    struct Case {
        float w, h, visibleWidth;
    } cases[] = {{1366, 768, 1366},
                 {1920, 1080, 1365.3334f},
                 {1024, 768, 1024},
                 {2048, 1536, 1024},
                 {2400, 1080, 1706.6666f}};
    // The height stays at 768 points and the width becomes w * 768 / h. For 1920x1080 that is 1920
    // * 768 / 1080 = 1365.33; for 2048x1536 it is 1024, the same as for 1024x768.
    director().setDesignResolutionSize(1024, 768, ResolutionPolicy::FIXED_HEIGHT);
    for (const Case& c : cases) {
        director().setFrameSize(c.w, c.h);
        EXPECT_NEAR(director().getVisibleSize().width, c.visibleWidth, 1e-2) << c.w << "x" << c.h;
        EXPECT_EQ(director().getVisibleSize().height, 768) << c.w << "x" << c.h;
        // Window pixels (top left) to points (bottom left).
        Vec2 topLeft = director().convertToGL(Vec2(0, 0));
        Vec2 bottomRight = director().convertToGL(Vec2(c.w, c.h));
        Vec2 centre = director().convertToGL(Vec2(c.w / 2, c.h / 2));
        EXPECT_EQ(topLeft, Vec2(0, 768));
        EXPECT_NEAR(bottomRight.x, c.visibleWidth, 1e-2);
        EXPECT_NEAR(bottomRight.y, 0, 1e-3);
        EXPECT_NEAR(centre.x, c.visibleWidth / 2, 1e-2);
        EXPECT_NEAR(centre.y, 384, 1e-3);
    }
    // The frame is still 2400x1080 from the last case, yet this policy reports the design size
    // whatever the window's aspect.
    director().setDesignResolutionSize(1024, 768, ResolutionPolicy::EXACT_FIT);
    EXPECT_EQ(director().getVisibleSize(), Size(1024, 768));
}

TEST_F(EngineTest, AStepDrainsTheQueueThenSchedulerThenActionsWithTheFixedFrameTime) {
    Stage* a = Stage::make("A", &journal);
    director().runWithScene(a);
    auto node = Node::create();
    a->addChild(node.get());
    std::vector<float> times;
    // An interval of 0 makes the timer fire in each step, so the number of recorded times equals
    // the number of steps that really ran.
    node->schedule(
        [&](float dt) {
            journal.push_back("timer");
            times.push_back(dt);
        },
        0, "t");
    journal.clear();
    MainThreadQueue::shared().post([&] { journal.push_back("posted"); });
    director().stepFrame();
    EXPECT_EQ(journal, (std::vector<std::string>{"posted", "timer"}));
    ASSERT_EQ(times.size(), 1u);
    // Exact equality is intended: the step passes the fixed interval, not a measured time, so the
    // float must match to the last bit.
    EXPECT_EQ(times[0], float(1.0 / 60));
    EXPECT_EQ(float(director().getAnimationInterval()), float(1.0 / 60));
    EXPECT_EQ(director().getTotalFrames(), 1u);

    // Paused: a step does nothing at all, not even count.
    director().pause();
    MainThreadQueue::shared().post([&] { journal.push_back("posted while paused"); });
    director().stepFrame();
    director().stepFrame();
    // The two paused steps add neither a time nor a frame, although a closure is waiting in the
    // queue.
    EXPECT_EQ(times.size(), 1u);
    EXPECT_EQ(director().getTotalFrames(), 1u);
    director().resume();
    director().stepFrame();
    EXPECT_EQ(times.size(), 2u);
    // The queue is drained before the scheduler runs, so the timer's line is the last one once
    // steps resume.
    EXPECT_EQ(journal.back(), "timer");
    EXPECT_EQ(director().getTotalFrames(), 2u);
}

TEST_F(EngineTest, DestroyingTheDirectorFreesEverySceneAndStartsAfresh) {
    Stage* a = Stage::make("A", &journal);
    Stage* b = Stage::make("B", &journal);
    director().runWithScene(a);
    director().pushScene(b);
    director().stepFrame();
    journal.clear();
    // B is running, so it exits before its cleanup. A already exited when B was pushed and is only
    // cleaned up. The releases follow after both cleanups, from the bottom of the stack upwards.
    Director::destroyInstance();
    EXPECT_EQ(journal,
              (std::vector<std::string>{"B exit", "B cleanup", "A cleanup", "A freed", "B freed"}));
    EXPECT_FALSE(Director::hasInstance());
    // Asking for the director again creates a new one, with no frames counted and no scene
    // running.
    EXPECT_EQ(director().getTotalFrames(), 0u);
    EXPECT_EQ(director().getRunningScene(), nullptr);
}

} // namespace
