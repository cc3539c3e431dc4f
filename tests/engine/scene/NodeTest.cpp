/*
 * Checks how nodes in a scene tree map points, sort and draw their children, pass on opacity and
 * colour, and start, pause and drop their work. The tests build small trees, put a scene on the
 * director, advance it with stepFrame or drawFrame, and compare the result with worked numbers or
 * an exact list of strings. Those strings come from a Node subclass that writes its calls into the
 * fixture's journal, so the order of calls is tested as well as their number. Scene switches take
 * effect at the end of a step, so the tests that push or pop a scene step once for the switch
 * before they measure.
 */
#include "EngineTestSupport.h"

#include "engine/action/ActionInterval.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <functional>

using namespace engine;
using enginetest::EngineTest;

namespace {

// Records lifecycle calls and draws into a shared journal.
class Journal : public Node {
  public:
    // The string is taken by value and moved in; the journal is kept as a bare pointer, so it must
    // outlive the node.
    Journal(std::string name, std::vector<std::string>* out) : name_(std::move(name)), out_(out) {}
    static RefPtr<Journal> make(const std::string& name, std::vector<std::string>* out) {
        return makeRef<Journal>(name, out);
    }
    // Writes its line before calling the base, which enters the children. That order is what puts
    // "enter parent" ahead of "enter child" in the journal.
    void onEnter() override {
        out_->push_back("enter " + name_);
        Node::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        out_->push_back("finish " + name_);
        Node::onEnterTransitionDidFinish();
    }
    // Calls the base first, the reverse of onEnter: the children exit inside Node::onExit, so
    // their lines land before this node's own.
    void onExit() override {
        Node::onExit();
        out_->push_back("exit " + name_);
    }
    // Records before the base recurses into the children, so a parent's cleanup line comes first,
    // unlike its exit line.
    void cleanup() override {
        out_->push_back("cleanup " + name_);
        Node::cleanup();
    }
    void draw(Renderer&, const AffineTransform&) override { out_->push_back("draw " + name_); }
    // Writes "freed" when the last reference goes, which lets a test see the moment of destruction
    // and not just the removal from the tree.
    ~Journal() override { out_->push_back("freed " + name_); }

  private:
    std::string name_;
    // Not owned. It is written to even from the destructor, so the vector has to live longer than
    // the last reference to the node.
    std::vector<std::string>* out_;
};

// One placement with a point in the node's own space and the place it should reach. The expected
// point is in the parent's space, before the parent's own shift is added.
struct TransformCase {
    const char* what;
    Vec2 position, anchor;
    Size size;
    float scaleX, scaleY, rotation;
    bool ignoreAnchor;
    Vec2 local, expectedWorld;
};

class NodeTransform : public EngineTest, public ::testing::WithParamInterface<TransformCase> {};

// Sends a point out to the world and brings it back, so the forward transform is checked against
// numbers and the inverse against the forward one. All properties are set before the node joins
// its parent.
TEST_P(NodeTransform, MapsLocalPointsToWorldAndBack) {
    const TransformCase& c = GetParam();
    auto parent = Node::create();
    // A parent that only shifts by (10, 20), so the expected world point is the table's value plus
    // that shift: (80, 40) becomes (90, 60).
    parent->setPosition(10, 20);
    auto node = Node::create();
    node->setPosition(c.position);
    node->setAnchorPoint(c.anchor);
    node->setContentSize(c.size);
    node->setScale(c.scaleX, c.scaleY);
    node->setRotation(c.rotation);
    node->setIgnoreAnchorPointForPosition(c.ignoreAnchor);
    parent->addChild(node.get());

    Vec2 world = node->convertToWorldSpace(c.local);
    EXPECT_NEAR(world.x, c.expectedWorld.x + 10, 1e-3) << c.what;
    EXPECT_NEAR(world.y, c.expectedWorld.y + 20, 1e-3) << c.what;
    Vec2 back = node->convertToNodeSpace(world);
    EXPECT_NEAR(back.x, c.local.x, 1e-3) << c.what;
    EXPECT_NEAR(back.y, c.local.y, 1e-3) << c.what;
}

// The y axis points up. With the anchor in the middle of 40 x 20, the origin lies (20, 10) before
// the position: (100, 50) gives (80, 40), and at scale 2 (60, 30). Turning clockwise by 90 degrees
// takes (1, 0) to (0, -1), hence (10, 9). With the anchor ignored the position is the unturned
// corner, yet the pivot stays at (120, 60), so half a turn sends that corner to (140, 70).
INSTANTIATE_TEST_SUITE_P(
    Cases, NodeTransform,
    ::testing::Values(
        TransformCase{
            "anchor centre", {100, 50}, {0.5f, 0.5f}, {40, 20}, 1, 1, 0, false, {0, 0}, {80, 40}},
        TransformCase{"scaled about the anchor",
                      {100, 50},
                      {0.5f, 0.5f},
                      {40, 20},
                      2,
                      2,
                      0,
                      false,
                      {0, 0},
                      {60, 30}},
        TransformCase{"scale x only", {0, 0}, {0, 0}, {10, 10}, 3, 1, 0, false, {2, 2}, {6, 2}},
        TransformCase{"90 degrees turns clockwise",
                      {10, 10},
                      {0, 0},
                      {4, 4},
                      1,
                      1,
                      90,
                      false,
                      {1, 0},
                      {10, 9}},
        TransformCase{"rotation about the anchor",
                      {0, 0},
                      {0.5f, 0.5f},
                      {2, 2},
                      1,
                      1,
                      180,
                      false,
                      {0, 0},
                      {1, 1}},
        TransformCase{"ignored anchor: position is the origin",
                      {100, 50},
                      {0.5f, 0.5f},
                      {40, 20},
                      1,
                      1,
                      0,
                      true,
                      {0, 0},
                      {100, 50}},
        TransformCase{"ignored anchor still turns about it",
                      {100, 50},
                      {0.5f, 0.5f},
                      {40, 20},
                      1,
                      1,
                      180,
                      true,
                      {0, 0},
                      {140, 70}}));

// World transforms are kept between questions; each change anywhere up the tree must show
// in the next answer.
TEST_F(EngineTest, AWorldPointFollowsEveryChangeUpTheTree) {
    // The steps build on each other, and the leaf is asked after each one. That asking matters: it
    // gives the kept transform a chance to be stored, so a change that failed to discard it would
    // show up in the very next answer.
    auto root = Node::create();
    auto parent = Node::create();
    auto other = Node::create();
    auto leaf = Node::create();
    root->addChild(parent.get());
    root->addChild(other.get());
    parent->addChild(leaf.get());
    leaf->setPosition(1, 2);
    struct Step {
        const char* what;
        std::function<void()> change;
        Vec2 expected;
    };
    // Worked through: the leaf at (1, 2) under a parent scaled by 2 is (2, 4), and turned 90
    // degrees clockwise (4, -2), plus the root's 100 gives (104, -2). With the parent's pivot at
    // (5, 5) the leaf is (-4, -3) from it, scaled (-8, -6), turned (-6, 8), so (94, 8).
    const Step steps[] = {
        {"as built", [] {}, {1, 2}},
        {"root moved", [&] { root->setPosition(100, 0); }, {101, 2}},
        {"parent scaled", [&] { parent->setScale(2); }, {102, 4}},
        {"parent turned", [&] { parent->setRotation(90); }, {104, -2}},
        {"parent sized about its anchor",
         [&] {
             parent->setAnchorPoint(Vec2(0.5f, 0.5f));
             parent->setContentSize(Size(10, 10));
         },
         {94, 8}},
        {"taken off the tree", [&] { leaf->removeFromParentAndCleanup(false); }, {1, 2}},
        {"put under another parent", [&] { other->addChild(leaf.get()); }, {101, 2}},
        {"other ignores its anchor",
         [&] {
             // While the anchor is ignored, a size of 4 x 4 and an anchor of (1, 1) move nothing.
             // Once it counts, the content shifts by (-4, -4), taking (101, 2) to (97, -2).
             other->setContentSize(Size(4, 4));
             other->setAnchorPoint(Vec2(1, 1));
             other->setIgnoreAnchorPointForPosition(true);
         },
         {101, 2}},
        {"other's anchor no longer ignored",
         [&] { other->setIgnoreAnchorPointForPosition(false); },
         {97, -2}},
        {"its parent off the tree", [&] { root->removeChild(other.get()); }, {-3, -2}},
        {"its parent freed", [&] { other = nullptr; }, {1, 2}},
    };
    // In the last step the test's own reference is the only one left on the old parent, so
    // clearing it destroys that node. The leaf is still held by the test and must answer as a
    // root, with no trace of its former parent.
    for (const Step& s : steps) {
        s.change();
        const Vec2 world = leaf->convertToWorldSpace(Vec2());
        EXPECT_NEAR(world.x, s.expected.x, 1e-3) << s.what;
        EXPECT_NEAR(world.y, s.expected.y, 1e-3) << s.what;
    }
}

// A 40 x 20 node centred on (100, 50) starts at (80, 40). Turned by 90 degrees it is 20 wide and
// 40 high about the same centre, so the box starts at (90, 30). The turned values are compared
// with a tolerance because sine and cosine round.
TEST_F(EngineTest, BoundingBoxCoversTheTurnedContentInParentSpace) {
    auto node = Node::create();
    node->setContentSize(Size(40, 20));
    node->setAnchorPoint(Vec2(0.5f, 0.5f));
    node->setPosition(100, 50);
    EXPECT_EQ(node->getBoundingBox(), Rect(80, 40, 40, 20));
    node->setRotation(90);
    Rect box = node->getBoundingBox();
    EXPECT_NEAR(box.origin.x, 90, 1e-3);
    EXPECT_NEAR(box.origin.y, 30, 1e-3);
    EXPECT_NEAR(box.size.width, 20, 1e-3);
    EXPECT_NEAR(box.size.height, 40, 1e-3);
}

TEST_F(EngineTest, ChildrenSortByZAndKeepArrivalOrderForEqualZ) {
    auto scene = Scene::create();
    auto root = Journal::make("root", &journal);
    scene->addChild(root.get());
    // Given in mixed order, with two pairs of equal z, so that both rules show: d has -1, then b
    // and e share 0 in order of arrival, then a and c share 1, giving "dbeac".
    const int zs[] = {1, 0, 1, -1, 0};
    const char* names[] = {"a", "b", "c", "d", "e"};
    for (int i = 0; i < 5; ++i) {
        auto child = Journal::make(names[i], &journal);
        child->setName(names[i]);
        root->addChild(child.get(), zs[i]);
    }
    // Spells the children's names in list order, so a whole ordering can be compared as one short
    // string.
    auto order = [&] {
        std::string s;
        for (auto& child : root->getChildren())
            s += child->getName();
        return s;
    };
    EXPECT_EQ(order(), "dbeac");
    // Drawn: negative z first, then the parent, then the rest.
    director().runWithScene(scene.get());
    // Drops the enter and finish lines written when the scene started, leaving only the draws of
    // the next frame.
    journal.clear();
    drawFrame();
    EXPECT_EQ(journal, (std::vector<std::string>{"draw d", "draw root", "draw b", "draw e",
                                                 "draw a", "draw c"}));
    // A child moved to a z goes after the children already there; the same z changes nothing.
    root->getChildByName("c")->setLocalZOrder(0);
    // c leaves z 1 and joins z 0 behind b and e, although it was added before e. The latest move
    // decides the place, not the first arrival.
    EXPECT_EQ(order(), "dbeca");
    root->getChildByName("b")->setLocalZOrder(1);
    EXPECT_EQ(order(), "decab");
    root->getChildByName("e")->setLocalZOrder(0);
    // e already has z 0. Had the call been treated as a move, e would have gone behind c and the
    // order would read "dceab".
    EXPECT_EQ(order(), "decab");
    root->getChildByName("d")->setLocalZOrder(5);
    EXPECT_EQ(order(), "ecabd");
    journal.clear();
    drawFrame();
    // d now has z 5 and no child is below zero, so the root draws before all of its children.
    EXPECT_EQ(journal, (std::vector<std::string>{"draw root", "draw e", "draw c", "draw a",
                                                 "draw b", "draw d"}));
}

// A dark veil keeps its darkness to itself unless it is asked to pass it on.
TEST_F(EngineTest, OpacityAndColourPassDownOnlyWhereCascadingIsTurnedOn) {
    // The veil's alpha of 128 becomes its opacity and its black becomes its colour, the two things
    // that could leak to the children.
    auto veil = LayerColor::create(Color4B(0, 0, 0, 128));
    auto child = Node::create();
    auto grandchild = Node::create();
    child->setColor(Color3B{128, 255, 255});
    veil->addChild(child.get());
    child->addChild(grandchild.get());
    child->setOpacity(128);
    EXPECT_FALSE(veil->isCascadeOpacityEnabled());
    EXPECT_FALSE(veil->isCascadeColorEnabled());
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    EXPECT_EQ(child->getDisplayedColor(), (Color3B{128, 255, 255}));
    // The child's own 128 does not reach the grandchild, because a plain node does not pass its
    // opacity on by default either.
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 255);

    // Turning the flags on must refresh values already worked out below. Opacity is enabled on
    // both veil and child, but colour only on the veil, so colour must stop at the child.
    veil->setCascadeOpacityEnabled(true);
    veil->setCascadeColorEnabled(true);
    child->setCascadeOpacityEnabled(true);
    EXPECT_EQ(child->getDisplayedOpacity(), 64);      // 128 * 128 / 255
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 64); // 255 * 64 / 255
    EXPECT_EQ(grandchild->getOpacity(), 255);
    // Each channel is multiplied as opacity is: 255 * 0 / 255 is 0 under a black veil. The node's
    // own colour stays as it was set; only the displayed one changes.
    EXPECT_EQ(child->getDisplayedColor(), (Color3B{0, 0, 0}));
    EXPECT_EQ(child->getColor(), (Color3B{128, 255, 255}));
    EXPECT_EQ(grandchild->getDisplayedColor(), (Color3B{255, 255, 255}))
        << "the child passes on no colour";

    // With no parent left to multiply by, the displayed values must return to the child's own at
    // once, not keep the veil's.
    child->removeFromParent();
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    EXPECT_EQ(child->getDisplayedColor(), (Color3B{128, 255, 255}));
}

TEST_F(EngineTest, LifecycleRunsParentFirstOnEnterAndChildrenFirstOnExit) {
    auto scene = Scene::create();
    auto parent = Journal::make("parent", &journal);
    // The temporary reference dies at the end of this statement; from then on the parent's child
    // list alone keeps the child alive.
    parent->addChild(Journal::make("child", &journal).get());
    scene->addChild(parent.get());
    director().runWithScene(scene.get());
    EXPECT_EQ(journal, (std::vector<std::string>{"enter parent", "enter child", "finish parent",
                                                 "finish child"}));

    journal.clear();
    // A child added to a parent that is already running gets both calls inside addChild, without
    // waiting for a step.
    parent->addChild(Journal::make("late", &journal).get());
    EXPECT_EQ(journal, (std::vector<std::string>{"enter late", "finish late"}));

    journal.clear();
    parent->removeFromParent();
    // Exit runs from the children up and is complete before any cleanup starts; cleanup then runs
    // from the parent down.
    EXPECT_EQ(journal,
              (std::vector<std::string>{"exit child", "exit late", "exit parent", "cleanup parent",
                                        "cleanup child", "cleanup late"}));
    EXPECT_FALSE(parent->isRunning());
    EXPECT_EQ(parent->getParent(), nullptr);
}

TEST_F(EngineTest, CleanupStopsActionsTimersAndListenersRecursively) {
    auto scene = Scene::create();
    director().runWithScene(scene.get());
    auto parent = Node::create();
    auto child = Node::create();
    parent->addChild(child.get());
    scene->addChild(parent.get());
    int ticks = 0, events = 0;
    child->runAction(MoveBy::create(1, Vec2(10, 0)));
    // An interval of 0 means once per step, so ticks can be compared directly with the number of
    // steps the child was on stage.
    child->schedule([&](float) { ++ticks; }, 0, "tick");
    // Ties the listener to the child, so it should go when the child is cleaned up, although the
    // child itself stays alive in the test.
    director().getEventDispatcher().addCustomEventListener(
        "ping", [&](EventCustom*) { ++events; }, child.get());
    director().stepFrame();
    EXPECT_EQ(ticks, 1);

    // Removed without clean-up: everything is kept, paused while off stage.
    RefPtr<Node> keep = parent;
    parent->removeFromParentAndCleanup(false);
    director().stepFrame();
    EXPECT_EQ(ticks, 1);
    // The action is still counted while its node is off stage: removal without clean-up pauses it
    // and does not drop it.
    EXPECT_EQ(child->getNumberOfRunningActions(), 1u);
    scene->addChild(parent.get());
    director().stepFrame();
    EXPECT_EQ(ticks, 2);

    // This form does clean up, and the clean-up must reach the child although only its parent is
    // removed. The one-second move has had just a few steps, so a count of 0 cannot come from its
    // having finished.
    parent->removeFromParent();
    EXPECT_EQ(child->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(child->isScheduled("tick"));
    director().getEventDispatcher().dispatchCustomEvent("ping");
    EXPECT_EQ(events, 0);
    EXPECT_EQ(director().getEventDispatcher().listenerCount(), 0u);
}

TEST_F(EngineTest, ActionsOfAnOffStageNodeWaitUntilItEnters) {
    auto scene = Scene::create();
    director().runWithScene(scene.get());
    auto node = Node::create();
    // Given before the node has a parent, so the action has to start out paused. A move of 60 in
    // one second covers 1 in a step of a sixtieth, which is what the first step on stage must
    // show.
    node->runAction(MoveBy::create(1, Vec2(60, 0)));
    director().stepFrame();
    EXPECT_EQ(node->getPositionX(), 0);
    scene->addChild(node.get());
    director().stepFrame();
    EXPECT_NEAR(node->getPositionX(), 1, 1e-4);
}

// Every kept scene holds its nodes; the engine must keep nothing for those that hold nothing,
// and what the others hold must wait and carry on as before.
TEST_F(EngineTest, AKeptSceneCostsTheEngineOnlyWhatItsNodesHold) {
    auto kept = Scene::create();
    director().runWithScene(kept.get());
    // Enough idle nodes that even one mark kept for each would change the target counts plainly.
    constexpr int kIdleNodes = 40;
    for (int i = 0; i < kIdleNodes; ++i)
        kept->addChild(Node::create().get());
    auto moving = Node::create(), ticking = Node::create(), late = Node::create();
    for (auto* n : {moving.get(), ticking.get(), late.get()})
        kept->addChild(n);
    int ticks = 0, lateTicks = 0;
    moving->runAction(MoveBy::create(1, Vec2(60, 0)));
    ticking->schedule([&](float) { ++ticks; }, 0, "tick");
    // The scene is the one node here with a per-step update, so exactly one update should be
    // walked while it is on show.
    kept->scheduleUpdate();
    director().stepFrame();
    auto& actions = director().getActionManager();
    auto& scheduler = director().getScheduler();
    // Taken while the scene is on show. The same counts must hold after it is covered, since
    // pausing should add no entry for the idle nodes.
    const size_t actionTargets = actions.targetCount(), timerTargets = scheduler.targetCount();
    EXPECT_EQ(scheduler.updatesWalked(), 1u);

    director().pushScene(Scene::create().get());
    director().stepFrame(); // the switch comes at the end of the step
    EXPECT_EQ(actions.targetCount(), actionTargets) << "marks kept for the kept scene's nodes";
    EXPECT_EQ(scheduler.targetCount(), timerTargets) << "marks kept for the kept scene's nodes";
    director().stepFrame();
    EXPECT_EQ(scheduler.updatesWalked(), 0u) << "the kept scene's update walked every frame";
    // Kept: nothing moves, and what a node is given meanwhile waits for its return.
    late->runAction(MoveBy::create(1, Vec2(60, 0)));
    // Given while its scene is covered, unlike the work of the other two nodes. It has to wait in
    // the same way and start only when the scene is back.
    late->schedule([&](float) { ++lateTicks; }, 0, "tick");
    const float x = moving->getPositionX();
    const int ticksKept = ticks;
    director().stepFrame();
    EXPECT_EQ(moving->getPositionX(), x);
    EXPECT_EQ(late->getPositionX(), 0);
    EXPECT_EQ(ticks, ticksKept);
    EXPECT_EQ(lateTicks, 0);

    director().popScene();
    // The first step still runs the pushed scene and switches back at its end; only the second
    // runs the kept scene. The values therefore advance by exactly one step: x + 1, and one more
    // tick.
    director().stepFrame();
    director().stepFrame();
    EXPECT_NEAR(moving->getPositionX(), x + 1, 1e-4);
    EXPECT_NEAR(late->getPositionX(), 1, 1e-4);
    EXPECT_EQ(ticks, ticksKept + 1);
    EXPECT_EQ(lateTicks, 1);
    EXPECT_EQ(scheduler.updatesWalked(), 1u);
}

// A node paused on the stage (the run frozen behind a dialog) holds what it is given later,
// and says it is paused, until it is resumed.
TEST_F(EngineTest, ANodePausedOnTheStageHoldsWhatItIsGivenUntilResumed) {
    auto scene = Scene::create();
    director().runWithScene(scene.get());
    auto node = Node::create();
    scene->addChild(node.get());
    node->pause();
    // Paused must be reported even though the node has no action or timer yet; otherwise what is
    // added next would start running.
    EXPECT_TRUE(director().getActionManager().isTargetPaused(node.get()));
    EXPECT_TRUE(director().getScheduler().isTargetPaused(node.get()));
    int ticks = 0;
    node->runAction(MoveBy::create(1, Vec2(60, 0)));
    node->schedule([&](float) { ++ticks; }, 0, "tick");
    director().stepFrame();
    EXPECT_EQ(node->getPositionX(), 0);
    EXPECT_EQ(ticks, 0);
    node->resume();
    director().stepFrame();
    EXPECT_NEAR(node->getPositionX(), 1, 1e-4);
    EXPECT_EQ(ticks, 1);
}

TEST_F(EngineTest, ADestroyedNodeLeavesNoActionTimerOrListenerBehind) {
    auto scene = Scene::create();
    director().runWithScene(scene.get());
    // Used only as a key for the scheduler after the node is gone, never followed.
    Node* raw = nullptr;
    int calls = 0;
    {
        auto node = Journal::make("gone", &journal);
        raw = node.get();
        scene->addChild(node.get());
        node->runAction(MoveBy::create(1, Vec2(10, 0)));
        node->schedule([&](float) { ++calls; }, 0, "tick");
        director().getEventDispatcher().addCustomEventListener(
            "ping", [&](EventCustom*) { ++calls; }, node.get());
        // Detached without clean-up and dropped: the destructor must detach it.
        node->removeFromParentAndCleanup(false);
    }
    // The scene gave up its reference on removal, so the end of the block freed the node. A step
    // and an event then follow, to show that nothing left behind still calls the lambdas.
    EXPECT_EQ(journal.back(), "freed gone");
    EXPECT_FALSE(director().getScheduler().isScheduled("tick", raw));
    EXPECT_EQ(director().getEventDispatcher().listenerCount(), 0u);
    director().stepFrame();
    director().getEventDispatcher().dispatchCustomEvent("ping");
    EXPECT_EQ(calls, 0);
}

TEST_F(EngineTest, ChildrenRemovedDuringAWalkAreSkippedSafely) {
    auto scene = Scene::create();
    auto holder = Node::create();
    scene->addChild(holder.get());

    // The first child's onEnter removes its sibling and itself.
    class Remover : public Node {
      public:
        // Not owned, and it must still be a child when onEnter runs, because it is used there
        // without a check.
        Node* victim = nullptr;
        void onEnter() override {
            Node::onEnter();
            victim->removeFromParent();
            // Comes last because the holder has the only lasting reference: once this node is off
            // the list, it must not touch its own members.
            removeFromParent();
        }
    };
    auto remover = makeRef<Remover>();
    auto victim = Journal::make("victim", &journal);
    remover->victim = victim.get();
    holder->addChild(remover.get());
    holder->addChild(victim.get());
    // Gives up the test's references, so a removal during the walk drops the holder's last claim
    // and the nodes can be destroyed in the middle of it.
    remover.reset();
    victim.reset();
    director().runWithScene(scene.get());
    EXPECT_EQ(holder->getChildrenCount(), 0u);
    // There is no "enter" line and no "exit" line: the victim was removed before its turn, so it
    // never entered and had nothing to leave.
    EXPECT_EQ(journal, (std::vector<std::string>{"cleanup victim", "freed victim"}));
    drawFrame();
}

TEST_F(EngineTest, ScenesAndLayersFillTheVisibleSizeAndIgnoreTheirAnchor) {
    // The visible height is 768 and the width follows the frame's shape: 768 * 1920 / 1080 =
    // 1365.333. It is set before the scene and layers are made, so that they take this size.
    director().setFrameSize(1920, 1080);
    auto scene = Scene::create();
    auto layer = Layer::create();
    auto colour = LayerColor::create(Color4B(10, 20, 30, 128));
    EXPECT_NEAR(scene->getContentSize().width, 1365.333f, 1e-2);
    EXPECT_EQ(scene->getContentSize().height, 768);
    EXPECT_EQ(layer->getContentSize(), scene->getContentSize());
    EXPECT_TRUE(layer->isIgnoreAnchorPointForPosition());
    layer->setPosition(5, 6);
    // With the anchor applied, the origin would lie away from (5, 6) by the anchor times the size;
    // ignored, the position is the corner itself.
    EXPECT_EQ(layer->convertToWorldSpace(Vec2()), Vec2(5, 6));

    scene->addChild(colour.get());
    director().runWithScene(scene.get());
    auto triangles = drawFrame();
    // A plain colour layer is one quad in two triangles, with no texture. Vertex 0 is the
    // bottom-left corner and vertex 2 the top-right.
    ASSERT_EQ(triangles.size(), 2u);
    EXPECT_EQ(triangles[0].texture, nullptr);
    EXPECT_EQ(triangles[0].v[0].a, 128);
    EXPECT_EQ(triangles[0].v[0].r, 10);
    EXPECT_NEAR(triangles[0].v[2].x, 1365.333f, 1e-2); // top-right corner
    EXPECT_EQ(triangles[0].v[2].y, 768);
}

} // namespace
