/*
 * Feeds touches and custom events straight into the dispatcher and checks who hears them and in
 * which order. Listeners write into a shared journal, so a test compares the full sequence of
 * calls, including the ones that must be absent. A touch first asks the listeners one by one;
 * those whose began handler returns true hear the rest of it, and a claimant that swallows stops
 * the asking. Negative fixed priorities come first, then the running scene's nodes from front to
 * back, then positive priorities. The later tests change listeners and the tree between and during
 * dispatches.
 */
#include "../scene/EngineTestSupport.h"

#include "engine/director/EventListener.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

#include <algorithm>

using namespace engine;
using enginetest::blankImage;
using enginetest::EngineTest;

namespace {

// A listener that records what it receives under a name, claiming touches when asked to.
RefPtr<EventListenerTouchOneByOne> recorder(std::vector<std::string>* out, const std::string& name,
                                            bool claim) {
    auto l = EventListenerTouchOneByOne::create();
    // The closures copy the name, the claim flag and the journal pointer, so they may outlive this
    // call, but not the journal itself.
    l->onTouchBegan = [=](Touch*) {
        out->push_back(name + " began");
        // Returning false leaves the listener with its "began" line alone: it hears no moves, end
        // or cancel of that touch.
        return claim;
    };
    l->onTouchMoved = [=](Touch*) { out->push_back(name + " moved"); };
    l->onTouchEnded = [=](Touch*) { out->push_back(name + " ended"); };
    l->onTouchCancelled = [=](Touch*) { out->push_back(name + " cancelled"); };
    return l;
}

// A scene with a full-screen layer that claims every touch, and in front of it a menu with one
// 100x50 item centred at (300, 200).
class MenuOverLayer : public EngineTest {
  protected:
    // The layer and the menu have the same z order, so the later addition decides: the menu is
    // drawn in front and asked first. The layer claims whatever reaches it, which makes each touch
    // the menu lets through visible in the journal.
    void SetUp() override {
        EngineTest::SetUp();
        scene = Scene::create();
        background = Layer::create();
        scene->addChild(background.get());
        dispatcher().addEventListenerWithSceneGraphPriority(recorder(&journal, "layer", true),
                                                            background.get());
        // The image gives the item its size of 100x50. Centred at (300, 200) it covers x from 250
        // to 350 and y from 175 to 225, which the points used in the tests rely on.
        texture = Texture2D::createWithImage(blankImage(100, 50), "button.png");
        item = MenuItemSprite::create(Sprite::createWithTexture(texture.get()).get(),
                                      Sprite::createWithTexture(texture.get()).get(),
                                      [this](Node* sender) {
                                          journal.push_back("activated");
                                          EXPECT_EQ(sender, item.get());
                                      });
        menu = Menu::create(item.get());
        // With the menu at the origin, the item's position can be read directly as a touch
        // position.
        menu->setPosition(Vec2());
        item->setPosition(300, 200);
        scene->addChild(menu.get());
        director().runWithScene(scene.get());
    }
    EventDispatcher& dispatcher() { return director().getEventDispatcher(); }
    // Uses id 0 each time, which works because the touch has ended before the next tap begins.
    void tap(Vec2 at) {
        dispatcher().touchBegan(0, at);
        dispatcher().touchEnded(0, at);
    }

    RefPtr<Scene> scene;
    RefPtr<Layer> background;
    RefPtr<Texture2D> texture;
    RefPtr<MenuItemSprite> item;
    RefPtr<Menu> menu;
};

TEST_F(MenuOverLayer, TheMenuInFrontTakesTapsOnItsItemsAndTheLayerGetsTheRest) {
    // The layer's absence from the journal matters as much as the activation: the menu swallows
    // the touch it claims.
    tap(Vec2(300, 200));
    EXPECT_EQ(journal, (std::vector<std::string>{"activated"}));
    journal.clear();
    tap(Vec2(10, 10));
    EXPECT_EQ(journal, (std::vector<std::string>{"layer began", "layer ended"}));
    journal.clear();
    // The item's right edge is at 350 and its top at 225, so (349, 224) hits it, while 351 is one
    // point too far to the right.
    tap(Vec2(349, 224)); // just inside the corner
    tap(Vec2(351, 200)); // just outside
    EXPECT_EQ(journal, (std::vector<std::string>{"activated", "layer began", "layer ended"}));
}

TEST_F(MenuOverLayer, DisabledOrHiddenMenusClaimNothing) {
    // Each case breaks one condition for the menu to claim a touch and then restores it. The tap
    // goes to the same point throughout, so only the changed state can explain the result.
    struct Case {
        const char* what;
        std::function<void()> spoil, repair;
    } cases[] = {
        {"menu disabled", [&] { menu->setEnabled(false); }, [&] { menu->setEnabled(true); }},
        {"item disabled", [&] { item->setEnabled(false); }, [&] { item->setEnabled(true); }},
        {"item hidden", [&] { item->setVisible(false); }, [&] { item->setVisible(true); }},
        {"menu hidden", [&] { menu->setVisible(false); }, [&] { menu->setVisible(true); }},
        {"an ancestor hidden", [&] { scene->setVisible(false); }, [&] { scene->setVisible(true); }},
    };
    for (auto& c : cases) {
        c.spoil();
        // Cleared after the change and before the tap, so the journal holds this tap's lines
        // alone.
        journal.clear();
        tap(Vec2(300, 200));
        // The layer's own listener is still asked even when the scene is hidden.
        EXPECT_EQ(journal, (std::vector<std::string>{"layer began", "layer ended"})) << c.what;
        // The repaired half proves that the spoiled state was the cause, and hands the next case a
        // working menu.
        c.repair();
        journal.clear();
        tap(Vec2(300, 200));
        EXPECT_EQ(journal, (std::vector<std::string>{"activated"})) << c.what << " repaired";
    }
}

TEST_F(MenuOverLayer, AnItemIsSelectedWhilePressedAndActivatedOnlyWhenReleasedOverIt) {
    dispatcher().touchBegan(0, Vec2(300, 200));
    // Pressing already selects the item and swaps its two images; the action itself waits for the
    // release.
    EXPECT_TRUE(item->isSelected());
    EXPECT_TRUE(item->getSelectedImage()->isVisible());
    EXPECT_FALSE(item->getNormalImage()->isVisible());
    // Sliding off deselects the item but does not give up the touch, which is why sliding back can
    // select it again.
    dispatcher().touchMoved(0, Vec2(500, 500));
    EXPECT_FALSE(item->isSelected());
    EXPECT_TRUE(item->getNormalImage()->isVisible());
    // (310, 190) lies inside the item's 250 to 350 by 175 to 225 rectangle, though it is not the
    // point first pressed.
    dispatcher().touchMoved(0, Vec2(310, 190));
    EXPECT_TRUE(item->isSelected());
    dispatcher().touchEnded(0, Vec2(310, 190));
    // A release clears the selection as well as activating, so the item is ready for the next
    // press.
    EXPECT_FALSE(item->isSelected());
    EXPECT_EQ(journal, (std::vector<std::string>{"activated"}));

    journal.clear();
    dispatcher().touchBegan(1, Vec2(300, 200));
    dispatcher().touchMoved(1, Vec2(10, 10));
    dispatcher().touchEnded(1, Vec2(10, 10));
    EXPECT_TRUE(journal.empty()); // released off the item; the layer never saw the touch
    EXPECT_FALSE(item->isSelected());
}

TEST_F(EngineTest, AClaimedTouchGetsItsMovesAndEndAndSwallowingStopsTheOthers) {
    auto scene = Scene::create();
    auto back = Node::create();
    auto middle = Node::create();
    auto front = Node::create();
    scene->addChild(back.get());
    scene->addChild(middle.get());
    scene->addChild(front.get());
    director().runWithScene(scene.get());
    auto& d = director().getEventDispatcher();
    // Three recorders sit on siblings of equal z order, so the node added last is asked first. The
    // front one declines, the other two claim.
    auto frontListener = recorder(&journal, "front", false);
    auto middleListener = recorder(&journal, "middle", true);
    d.addEventListenerWithSceneGraphPriority(frontListener, front.get());
    d.addEventListenerWithSceneGraphPriority(middleListener, middle.get());
    d.addEventListenerWithSceneGraphPriority(recorder(&journal, "back", true), back.get());

    // The front listener is asked and declines, then the middle one claims and swallows. The back
    // one is not asked, though it would have claimed too.
    d.touchBegan(3, Vec2(1, 1));
    d.touchMoved(3, Vec2(2, 2));
    d.touchEnded(3, Vec2(2, 2));
    d.touchMoved(3, Vec2(4, 4)); // over: nobody hears it
    EXPECT_EQ(journal, (std::vector<std::string>{"front began", "middle began", "middle moved",
                                                 "middle ended"}));

    // Not swallowing: the next listener may claim as well, and both hear the touch.
    journal.clear();
    // Swallowing can be changed on a listener that is already registered, and the next touch obeys
    // it.
    middleListener->setSwallowTouches(false);
    d.touchBegan(4, Vec2(1, 1));
    d.touchEnded(4, Vec2(1, 1));
    EXPECT_EQ(journal, (std::vector<std::string>{"front began", "middle began", "back began",
                                                 "middle ended", "back ended"}));

    // Cancelling every touch (the app goes to the background).
    journal.clear();
    d.touchBegan(5, Vec2(1, 1));
    // Each claimant is told once that the touch is cancelled and loses its claim, so the late
    // touchEnded for the same id reaches nobody. The front listener had no claim and hears
    // nothing.
    d.cancelAllTouches();
    d.touchEnded(5, Vec2(1, 1));
    EXPECT_EQ(journal, (std::vector<std::string>{"front began", "middle began", "back began",
                                                 "middle cancelled", "back cancelled"}));
}

TEST_F(EngineTest, FixedPrioritiesSurroundTheSceneGraphWhichFollowsTheDrawingOrder) {
    auto scene = Scene::create();
    auto parent = Node::create();
    auto behindParent = Node::create(); // negative z: drawn before its parent
    auto high = Node::create();
    auto low = Node::create();
    auto hidden = Node::create();
    // Drawing goes by z order, and by order of addition where z is equal: behindParent, parent,
    // hidden, low, high. Touches are offered in the reverse of that, so the frontmost node comes
    // first.
    scene->addChild(parent.get(), 0);
    parent->addChild(behindParent.get(), -1);
    scene->addChild(high.get(), 5); // added before `low` but drawn after it
    scene->addChild(low.get(), 1);
    scene->addChild(hidden.get(), 0);
    hidden->setVisible(false); // its listener is still asked
    // Gets a listener below but is not added to the scene, so its name must be missing from the
    // result.
    auto offStage = Node::create();
    director().runWithScene(scene.get());

    auto& d = director().getEventDispatcher();
    // The listeners are registered in mixed order, so the expected sequence can only come from
    // sorting. All of them decline, which lets one touch pass through the whole list.
    d.addEventListenerWithFixedPriority(recorder(&journal, "fixed+2", false), 2);
    d.addEventListenerWithFixedPriority(recorder(&journal, "fixed-1", false), -1);
    d.addEventListenerWithSceneGraphPriority(recorder(&journal, "behindParent", false),
                                             behindParent.get());
    d.addEventListenerWithSceneGraphPriority(recorder(&journal, "parent", false), parent.get());
    d.addEventListenerWithSceneGraphPriority(recorder(&journal, "high", false), high.get());
    d.addEventListenerWithSceneGraphPriority(recorder(&journal, "low", false), low.get());
    d.addEventListenerWithSceneGraphPriority(recorder(&journal, "hidden", false), hidden.get());
    d.addEventListenerWithSceneGraphPriority(recorder(&journal, "offStage", false), offStage.get());
    d.addEventListenerWithFixedPriority(recorder(&journal, "fixed-5", false), -5);
    d.addEventListenerWithFixedPriority(recorder(&journal, "fixed+1", false), 1);

    d.touchBegan(0, Vec2(1, 1));
    EXPECT_EQ(journal,
              (std::vector<std::string>{"fixed-5 began", "fixed-1 began", "high began", "low began",
                                        "hidden began", "parent began", "behindParent began",
                                        "fixed+1 began", "fixed+2 began"}));

    // A paused node's listeners are skipped until it resumes.
    journal.clear();
    // Pausing keeps the listener registered: after resume it is asked again without being added
    // anew.
    high->pause();
    d.touchBegan(1, Vec2(1, 1));
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "high began"), 0);
    high->resume();
    journal.clear();
    d.touchBegan(2, Vec2(1, 1));
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "high began"), 1);
}

// The order is worked out once and kept; every change of the tree between two touches must
// still show in the next one.
TEST_F(EngineTest, TreeChangesBetweenTouchesShowInTheNextTouchsOrder) {
    auto scene = Scene::create();
    auto back = Node::create(), front = Node::create(), box = Node::create(),
         inBox = Node::create();
    // At the start the z orders are back 0, box 1, front 2. inBox is drawn with its parent,
    // between the other two, so the touch order is front, inBox, back.
    scene->addChild(back.get(), 0);
    scene->addChild(front.get(), 2);
    scene->addChild(box.get(), 1);
    box->addChild(inBox.get());
    director().runWithScene(scene.get());
    auto& d = director().getEventDispatcher();
    // Only the first element spells out std::pair; the braced ones after it take their type from
    // that.
    for (auto& [name, node] : {std::pair{"back", back}, {"front", front}, {"inBox", inBox}})
        d.addEventListenerWithSceneGraphPriority(recorder(&journal, name, false), node.get());
    int id = 0;
    // Plays one whole touch under a fresh id and returns a copy of the journal. The recorders
    // decline, so the end adds no lines and the result is purely the order of asking.
    auto order = [&] {
        journal.clear();
        d.touchBegan(id, Vec2());
        d.touchEnded(id, Vec2());
        ++id;
        return journal;
    };
    using Names = std::vector<std::string>;
    ASSERT_EQ(order(), (Names{"front began", "inBox began", "back began"}));

    // Declared outside the cases because one case creates the node and a later one removes it. The
    // reference also keeps the node alive through that removal.
    RefPtr<Node> added;
    // The cases build on each other, so their order matters and one cannot be run alone. For
    // example, the box goes to z -1 in the second case without a visible effect, as inBox was last
    // already. Later front comes back at -1 inside that box and is therefore asked after inBox.
    // Leaving the tree without clean-up keeps a listener registered, which is why front answers
    // again there without a new one.
    struct Case {
        const char* what;
        std::function<void()> change;
        Names want;
    } cases[] = {
        {"a node moved to the front",
         [&] { back->setLocalZOrder(3); },
         {"back began", "front began", "inBox began"}},
        {"a parent moved behind everything",
         [&] { scene->reorderChild(box.get(), -1); },
         {"back began", "front began", "inBox began"}},
        {"a node added in front with its listener",
         [&] {
             added = Node::create();
             scene->addChild(added.get(), 9);
             d.addEventListenerWithSceneGraphPriority(recorder(&journal, "added", false),
                                                      added.get());
         },
         {"added began", "back began", "front began", "inBox began"}},
        {"a node taken out without clean-up",
         [&] { front->removeFromParentAndCleanup(false); },
         {"added began", "back began", "inBox began"}},
        {"the same node put back inside the box",
         [&] { box->addChild(front.get(), -1); },
         {"added began", "back began", "inBox began", "front began"}},
        {"a node paused", [&] { back->pause(); }, {"added began", "inBox began", "front began"}},
        {"and resumed",
         [&] { back->resume(); },
         {"added began", "back began", "inBox began", "front began"}},
        {"a node cleaned up",
         [&] { added->removeFromParent(); },
         {"back began", "inBox began", "front began"}},
    };
    for (auto& c : cases) {
        c.change();
        // Asked right after each change with no step in between, so a kept order has to notice the
        // change by itself.
        EXPECT_EQ(order(), c.want) << c.what;
    }

    // A scene pushed over it asks only its own listeners; popped, the old order is back.
    auto over = Scene::create();
    auto onTop = Node::create();
    over->addChild(onTop.get());
    // Registered while its scene is not yet running; the listener counts from the moment that
    // scene takes over.
    d.addEventListenerWithSceneGraphPriority(recorder(&journal, "onTop", false), onTop.get());
    director().pushScene(over.get());
    // A push takes effect at the end of a step, so the order must not be asked for before this
    // one. The pop below needs its step for the same reason.
    director().stepFrame();
    EXPECT_EQ(order(), (Names{"onTop began"}));
    director().popScene();
    director().stepFrame();
    // The tree underneath was not cleaned up by the push, so the order left by the last case
    // returns unchanged.
    EXPECT_EQ(order(), (Names{"back began", "inBox began", "front began"}));
}

TEST_F(EngineTest, ListenersChangedDuringADispatchTakeEffectSafely) {
    auto scene = Scene::create();
    director().runWithScene(scene.get());
    auto& d = director().getEventDispatcher();
    // The test keeps references to both listeners, because the handler below needs them after or
    // before the dispatcher holds them.
    RefPtr<EventListenerTouchOneByOne> second = recorder(&journal, "second", true);
    RefPtr<EventListenerTouchOneByOne> added = recorder(&journal, "added", true);
    auto first = EventListenerTouchOneByOne::create();
    // Changes the list while it is being walked: it removes a listener whose turn is still to come
    // and adds one that would come later still. Returning false keeps the walk going, so either
    // one would show in the journal if it were asked.
    first->onTouchBegan = [&](Touch*) {
        journal.push_back("first began");
        d.removeEventListener(second.get());           // not asked any more
        d.addEventListenerWithFixedPriority(added, 5); // asked from the next touch on
        return false;
    };
    // -2 comes before -1, so the handler runs before the listener it removes would be asked.
    d.addEventListenerWithFixedPriority(first, -2);
    d.addEventListenerWithFixedPriority(second, -1);
    d.touchBegan(0, Vec2());
    d.touchEnded(0, Vec2());
    EXPECT_EQ(journal, (std::vector<std::string>{"first began"}));
    // Without this the next touch would run the handler again and add the same listener a second
    // time.
    d.removeEventListener(first.get());
    journal.clear();
    d.touchBegan(1, Vec2());
    EXPECT_EQ(journal, (std::vector<std::string>{"added began"}));

    // Removed while holding a claim: nothing more for it.
    journal.clear();
    // This listener claimed touch 1 just above, so the removal has to end the claim too, not only
    // future offers.
    d.removeEventListener(added.get());
    d.touchMoved(1, Vec2(1, 1));
    d.touchEnded(1, Vec2(1, 1));
    EXPECT_TRUE(journal.empty());
    // All three are gone by now: second by the handler, first and added directly.
    EXPECT_EQ(d.listenerCount(), 0u);
}

TEST_F(EngineTest, CustomEventsArriveSynchronouslyInRegistrationOrder) {
    auto scene = Scene::create();
    director().runWithScene(scene.get());
    auto& d = director().getEventDispatcher();
    // The handler needs its own listener's pointer, which is known only once the registration
    // returns. It is therefore declared first and captured by reference, and is set before the
    // first dispatch.
    EventListenerCustom* once = nullptr;
    d.addCustomEventListener("score", [&](EventCustom* e) {
        // The user data is an untyped pointer, so sender and handler must agree on int. It is read
        // without a null check, which is why each "score" dispatch in this test passes &value.
        journal.push_back("a " + std::to_string(*static_cast<int*>(e->getUserData())));
    });
    once = d.addCustomEventListener("score", [&](EventCustom*) {
        journal.push_back("once");
        d.removeEventListener(once); // removes itself from inside its call
    });
    // Kept so that a handler of another event can remove this listener further down.
    EventListenerCustom* last =
        d.addCustomEventListener("score", [&](EventCustom*) { journal.push_back("c"); });
    d.addCustomEventListener("other", [&](EventCustom*) { journal.push_back("other"); });

    // Raised from inside an update: delivered before dispatchCustomEvent returns.
    auto raiser = Node::create();
    scene->addChild(raiser.get());
    int value = 7;
    // An interval of 0 raises the event in each step. The "before" and "after" lines enclose the
    // handlers' lines, which proves that delivery is not put off to a later point.
    raiser->schedule(
        [&](float) {
            journal.push_back("before");
            d.dispatchCustomEvent("score", &value);
            journal.push_back("after");
        },
        0, "raise");
    director().stepFrame();
    // "c" still follows "once": a listener that removes itself does not make the walk skip the
    // next one.
    EXPECT_EQ(journal, (std::vector<std::string>{"before", "a 7", "once", "c", "after"}));

    journal.clear();
    // The handler reads the value through the pointer at each dispatch, so the second step reports
    // 8. "once" is missing because it removed itself in the first.
    value = 8;
    director().stepFrame();
    EXPECT_EQ(journal, (std::vector<std::string>{"before", "a 8", "c", "after"}));

    // A handler removing a later listener: that one is not called in the same dispatch.
    journal.clear();
    // Stops the raiser, so the journal below holds only events dispatched directly.
    raiser->unschedule("raise");
    d.addCustomEventListener("late", [&](EventCustom*) {
        journal.push_back("remover");
        // This listener belongs to "score", not to "late", so its removal shows in the "score"
        // dispatch that follows: "a 8" arrives without a "c".
        d.removeEventListener(last);
        // The inner event is delivered completely before this call returns, so "other" stands
        // between "remover" and "after remover", and the outer walk then goes on.
        d.dispatchCustomEvent("other"); // nested dispatch
    });
    d.addCustomEventListener("late", [&](EventCustom*) { journal.push_back("after remover"); });
    // Registered last, yet called first: a negative fixed priority goes ahead of the listeners
    // that were added without one.
    d.addEventListenerWithFixedPriority(
        EventListenerCustom::create("late",
                                    [&](EventCustom*) { journal.push_back("first by priority"); }),
        -3);
    d.dispatchCustomEvent("late");
    d.dispatchCustomEvent("score", &value);
    EXPECT_EQ(journal, (std::vector<std::string>{"first by priority", "remover", "other",
                                                 "after remover", "a 8"}));

    // Removes by name whatever is still listening to "score"; by now that is the first handler
    // alone. Dispatching an event that has no listeners does nothing.
    d.removeCustomEventListeners("score");
    journal.clear();
    d.dispatchCustomEvent("score", &value);
    EXPECT_TRUE(journal.empty());
}

} // namespace
