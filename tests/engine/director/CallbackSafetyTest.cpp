// Callbacks that remove their own node (or its neighbours) while the engine is walking its
// lists. Run under the asan preset too: a use after free fails there even when it does not here.
#include "../scene/EngineTestSupport.h"

#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/director/EventListener.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

// Writes to a journal that belongs to the test, so the journal must outlive the node: even the
// destructor adds a line. That "freed" line marks the moment the last reference goes, which lets
// the tests place it relative to the callback that caused the removal.
class Mortal : public Node {
  public:
    Mortal(std::string name, std::vector<std::string>* out) : name_(std::move(name)), out_(out) {}
    ~Mortal() override { out_->push_back("freed " + name_); }
    void update(float) override {
        out_->push_back("update " + name_);
        // The hook may be empty, and it runs after the journal line, so an update is recorded even
        // if the hook then changes the tree.
        if (onUpdate)
            onUpdate();
    }
    std::function<void()> onUpdate;

  private:
    std::string name_;
    std::vector<std::string>* out_;
};

class OwnCallbacks : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene = Scene::create();
        director().runWithScene(scene.get());
    }
    // A node owned only by the scene; the raw pointer lets the test watch it go.
    Mortal* add(const std::string& name) {
        // The local reference ends when this method returns, leaving the scene as the owner. The
        // returned pointer dangles as soon as the scene lets the node go.
        auto node = makeRef<Mortal>(name, &journal);
        scene->addChild(node.get());
        return node.get();
    }
    RefPtr<Scene> scene;
};

TEST_F(OwnCallbacks, ACallFuncInASequenceRemovesItsNode) {
    Mortal* node = add("n");
    // The delay lasts exactly one frame, so the call is reached in the first step. Inside it the
    // node loses its parent while its own action is running; "after remove" before "freed n" shows
    // that the node lives until the callback returns. The MoveBy behind it must not touch the
    // node.
    node->runAction(Sequence::create(DelayTime::create(1 / 60.f), CallFunc::create([&, node] {
                                         journal.push_back("call");
                                         node->removeFromParent();
                                         journal.push_back("after remove");
                                     }),
                                     MoveBy::create(1, Vec2(100, 0))));
    director().stepFrame();
    EXPECT_EQ(journal, (std::vector<std::string>{"call", "after remove", "freed n"}));
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    director().stepFrame();
    EXPECT_EQ(journal.size(), 3u);
}

TEST_F(OwnCallbacks, RemoveSelfEndsTheSequenceAndFreesTheNode) {
    Mortal* node = add("n");
    int later = 0;
    // Both actions are instant and could run in one step, so a sequence that carried on after the
    // removal would raise the counter.
    node->runAction(Sequence::create(RemoveSelf::create(), CallFunc::create([&] { ++later; })));
    director().stepFrame();
    director().stepFrame();
    EXPECT_EQ(journal, (std::vector<std::string>{"freed n"}));
    EXPECT_EQ(later, 0);
}

TEST_F(OwnCallbacks, AScheduledCallbackRemovesItsNodeAndItsOtherTimersStop) {
    Mortal* node = add("n");
    int otherCalls = 0;
    // After unscheduling itself the closure still reads its captured node pointer, so the running
    // function object has to survive until it returns.
    node->schedule(
        [&, node](float) {
            journal.push_back("tick");
            node->unschedule("first"); // itself, then the whole node
            node->removeFromParent();
        },
        0, "first");
    // Registered after "first" with the same zero interval, so it would be due later in the very
    // step in which the node goes.
    node->schedule([&](float) { ++otherCalls; }, 0, "second");
    director().stepFrame();
    director().stepFrame();
    EXPECT_EQ(journal, (std::vector<std::string>{"tick", "freed n"}));
    EXPECT_EQ(otherCalls, 0);
}

TEST_F(OwnCallbacks, AnUpdateRemovesASiblingWhoseUpdateHasNotRunYet) {
    Mortal* first = add("first");
    Mortal* second = add("second");
    // The exchange returns false on the first call alone, so the sibling is removed once. A second
    // removal would go through a dangling pointer, because the scene held the last reference.
    first->onUpdate = [second, removed = false]() mutable {
        if (!std::exchange(removed, true))
            second->removeFromParent();
    };
    first->scheduleUpdate();
    second->scheduleUpdate();
    director().stepFrame();
    director().stepFrame();
    // In step one the sibling is freed before its turn and writes no update line; in step two just
    // the first node is left.
    EXPECT_EQ(journal, (std::vector<std::string>{"update first", "freed second", "update first"}));
}

TEST_F(OwnCallbacks, ATouchHandlerRemovesItsOwnNode) {
    Mortal* node = add("n");
    auto listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&, node](Touch*) {
        node->removeFromParent();
        journal.push_back("began after remove");
        return true;
    };
    listener->onTouchEnded = [&](Touch*) { journal.push_back("ended"); };
    auto& d = director().getEventDispatcher();
    d.addEventListenerWithSceneGraphPriority(listener, node);
    // Drops the test's own reference, which would otherwise keep the listener and its closure
    // alive and hide a premature release.
    listener.reset();
    // The handler returns true and so claims the touch, yet its listener has gone with the node:
    // the move and the end reach nobody.
    d.touchBegan(0, Vec2(1, 1));
    d.touchMoved(0, Vec2(2, 2));
    d.touchEnded(0, Vec2(2, 2));
    EXPECT_EQ(journal, (std::vector<std::string>{"began after remove", "freed n"}));
    EXPECT_EQ(d.listenerCount(), 0u);
}

TEST_F(OwnCallbacks, ACustomEventHandlerRemovesItsOwnerAndItsOtherListeners) {
    Mortal* node = add("n");
    auto& d = director().getEventDispatcher();
    // The last argument ties the listener to the node. The first two handlers share that owner and
    // go together; the third has none and must still be called in this same dispatch.
    d.addCustomEventListener(
        "hit",
        [&, node](EventCustom*) {
            journal.push_back("first");
            node->removeFromParent();
        },
        node);
    d.addCustomEventListener(
        "hit", [&](EventCustom*) { journal.push_back("second of the same node"); }, node);
    d.addCustomEventListener("hit", [&](EventCustom*) { journal.push_back("someone else"); });
    d.dispatchCustomEvent("hit");
    // Kept alive through its own handler, freed as soon as that returns.
    EXPECT_EQ(journal, (std::vector<std::string>{"first", "freed n", "someone else"}));
}

TEST_F(OwnCallbacks, AMenuItemCallbackRemovesTheWholeMenu) {
    Image image;
    image.width = 40;
    image.height = 40;
    image.rgba.assign(40 * 40 * 4, 255);
    RefPtr<Texture2D> texture = Texture2D::createWithImage(image, "b.png");
    Menu* raw = nullptr;
    {
        auto item = MenuItemSprite::create(Sprite::createWithTexture(texture.get()).get(), nullptr,
                                           [&](Node* sender) {
                                               journal.push_back("activated");
                                               sender->getParent()->removeFromParent();
                                           });
        auto menu = Menu::create(item.get());
        // With the menu at the origin, the item's position is also the point touched below.
        menu->setPosition(Vec2());
        item->setPosition(100, 100);
        scene->addChild(menu.get());
        raw = menu.get();
    }
    auto& d = director().getEventDispatcher();
    d.touchBegan(0, Vec2(100, 100));
    // The item's callback takes the menu out of the scene while the menu is still handling this
    // release. The block above has ended, so the scene held the last outside reference to it.
    d.touchEnded(0, Vec2(100, 100));
    EXPECT_EQ(journal, (std::vector<std::string>{"activated"}));
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_EQ(d.listenerCount(), 0u);
    (void)raw;
    // A new touch at the same spot finds no listener, so the count stays at one.
    d.touchBegan(1, Vec2(100, 100));
    d.touchEnded(1, Vec2(100, 100));
    EXPECT_EQ(journal.size(), 1u);
}

} // namespace
