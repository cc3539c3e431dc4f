/*
 * Keeps event listeners under rising serial numbers and hands them custom events and touches. The
 * map listeners_ owns each registered listener, while the owner, name and touch maps hold raw
 * pointers to the same objects and must change with it. A touch-down asks the touch listeners in a
 * cached order, and those that accept are stored in claimed_ under the touch id; later moves and
 * the end go to that claim alone. Handlers run on copies, with registered_ checked before each
 * call, so they may change the set of listeners.
 */
#include "engine/director/EventDispatcher.h"

#include "engine/director/Director.h"
#include "engine/director/Touch.h"
#include "engine/scene/Node.h"
#include "engine/system/Services.h"

#include <algorithm>
#include <unordered_map>

namespace engine {
namespace {

// The owner stays alive for the duration of a callback, so a handler may remove its own node.
RefPtr<Node> holdOwner(const EventListener* listener) {
    // A null owner, or one whose reference count is already zero, gives an empty pointer, so no
    // reference is taken on a node that nobody holds.
    Node* owner = listener->getOwner();
    return owner && owner->getReferenceCount() > 0 ? RefPtr<Node>(owner) : RefPtr<Node>();
}

// Drawing order of the whole tree, invisible branches included: children with negative z,
// the node itself, then the other children.
// Only the places of `wanted` (sorted) are kept: the few nodes that own touch listeners.
struct DrawingOrder {
    const std::vector<const Node*>& wanted;
    std::unordered_map<const Node*, size_t> found;
    // With children A (z -1) and B (z 0), a node P gives A 0, P 1 and B 2. Unwanted nodes are
    // counted too, so the kept numbers may have gaps but still compare correctly.
    size_t next = 0;
    void visit(const Node* node) {
        const auto& children = node->getChildren();
        // Relies on the children being sorted by z: the first loop stops at the first child with z
        // 0 or more, and the second goes on from the same index.
        size_t i = 0;
        for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
            visit(children[i].get());
        if (std::binary_search(wanted.begin(), wanted.end(), node))
            found.emplace(node, next);
        ++next;
        for (; i < children.size(); ++i)
            visit(children[i].get());
    }
};

} // namespace

// Asked just before each custom-event and touch-down call, so disabling, pausing or removing takes
// effect in the middle of a dispatch. Only scene-graph listeners also need a running owner.
bool EventDispatcher::isLive(const EventListener* listener) {
    if (!listener->registered_ || !listener->enabled_ || listener->paused_)
        return false;
    return !listener->sceneGraph_ || (listener->owner_ && listener->owner_->isRunning());
}

// Callers set the owner, the priority and paused_ first, because the maps chosen here depend on
// them.
void EventDispatcher::addListener(const RefPtr<EventListener>& listener) {
    listener->serial_ = ++serial_;
    listener->registered_ = true;
    listeners_.emplace(listener->serial_, listener);
    if (listener->owner_)
        byOwner_[listener->owner_].push_back(listener.get());
    if (auto* custom = dynamic_cast<EventListenerCustom*>(listener.get()))
        customByName_[custom->getEventName()].emplace(listener->serial_, custom);
    if (auto* touch = dynamic_cast<EventListenerTouchOneByOne*>(listener.get())) {
        (touch->paused_ ? pausedTouchListeners_ : touchListeners_)
            .emplace(listener->serial_, touch);
        // The cached order is dropped rather than patched; the next touch-down rebuilds it.
        touchOrderValid_ = false;
    }
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(const RefPtr<EventListener>& listener,
                                                             Node* node) {
    if (!listener || !node) {
        logError("EventDispatcher", "scene-graph listener without a listener or a node; ignored");
        return;
    }
    // A second addition would give the listener a new serial and leave its old entry behind, where
    // unregister could no longer find it.
    if (listener->registered_) {
        logError("EventDispatcher", "listener added twice; ignored");
        return;
    }
    // The fields are all set afresh, since a removed listener may be added again with the other
    // kind of priority.
    listener->sceneGraph_ = true;
    listener->owner_ = node;
    listener->fixedPriority_ = 0;
    // Off-stage nodes get their listeners resumed when they enter.
    listener->paused_ = !node->isRunning();
    addListener(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(const RefPtr<EventListener>& listener,
                                                        int priority, Node* owner) {
    if (!listener) {
        logError("EventDispatcher", "null fixed-priority listener ignored");
        return;
    }
    if (listener->registered_) {
        logError("EventDispatcher", "listener added twice; ignored");
        return;
    }
    listener->sceneGraph_ = false;
    listener->owner_ = owner;
    listener->fixedPriority_ = priority;
    // Starts unpaused even when the owner is off stage; a later pause of that owner stops it.
    listener->paused_ = false;
    addListener(listener);
}

// The returned pointer carries no reference. The dispatcher holds the listener, so a caller that
// needs it beyond its removal must take its own RefPtr.
EventListenerCustom*
EventDispatcher::addCustomEventListener(const std::string& eventName,
                                        std::function<void(EventCustom*)> callback, Node* owner) {
    RefPtr<EventListenerCustom> listener =
        EventListenerCustom::create(eventName, std::move(callback));
    addEventListenerWithFixedPriority(listener, 1, owner);
    return listener.get();
}

void EventDispatcher::unregister(EventListener* listener) {
    RefPtr<EventListener> keep(listener); // released only after every container is consistent
    listener->registered_ = false;
    listeners_.erase(listener->serial_);
    // A listener without an owner was never filed in byOwner_, so nothing is found for it.
    if (auto owned = byOwner_.find(listener->owner_); owned != byOwner_.end()) {
        std::erase(owned->second, listener);
        if (owned->second.empty())
            byOwner_.erase(owned);
    }
    if (auto* custom = dynamic_cast<EventListenerCustom*>(listener)) {
        if (auto named = customByName_.find(custom->getEventName()); named != customByName_.end()) {
            named->second.erase(listener->serial_);
            if (named->second.empty())
                customByName_.erase(named);
        }
    }
    std::vector<RefPtr<EventListenerTouchOneByOne>> staleOrder; // released last, like `keep`
    // A registered touch listener is in exactly one of the two maps, so the sum is 1 for it and 0
    // for other kinds.
    if (touchListeners_.erase(listener->serial_) + pausedTouchListeners_.erase(listener->serial_)) {
        touchOrderValid_ = false;
        staleOrder.swap(touchOrder_); // holds no removed listener alive until the next touch
        // Touches in progress forget the listener too. A claim left without listeners goes, so the
        // rest of that touch stops at the lookup.
        for (auto it = claimed_.begin(); it != claimed_.end();) {
            std::erase_if(it->second.listeners, [&](const auto& l) { return l.get() == listener; });
            if (it->second.listeners.empty())
                it = claimed_.erase(it);
            else
                ++it;
        }
    }
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (listener && listener->registered_)
        unregister(listener);
}

void EventDispatcher::removeEventListenersForTarget(Node* node) {
    if (!node)
        return;
    auto owned = byOwner_.find(node);
    if (owned == byOwner_.end())
        return;
    // Strong copies, because unregister edits this very vector and erases its map entry once it is
    // empty.
    std::vector<RefPtr<EventListener>> doomed(owned->second.begin(), owned->second.end());
    for (auto& l : doomed)
        if (l->registered_)
            unregister(l.get());
}

void EventDispatcher::removeCustomEventListeners(const std::string& eventName) {
    auto named = customByName_.find(eventName);
    if (named == customByName_.end())
        return;
    // Collected first, since unregister changes the map that is being walked here.
    std::vector<RefPtr<EventListener>> doomed;
    for (auto& [serial, l] : named->second)
        doomed.emplace_back(l);
    for (auto& l : doomed)
        if (l->registered_)
            unregister(l.get());
}

void EventDispatcher::removeAllEventListeners() {
    // Swapped out first: releasing a listener may free nodes that come back here.
    std::map<unsigned, RefPtr<EventListener>> old;
    old.swap(listeners_);
    std::map<int, Claim> oldClaims;
    oldClaims.swap(claimed_);
    std::vector<RefPtr<EventListenerTouchOneByOne>> oldOrder;
    oldOrder.swap(touchOrder_);
    byOwner_.clear();
    customByName_.clear();
    touchListeners_.clear();
    pausedTouchListeners_.clear();
    touchOrderValid_ = false;
    // A dispatch in progress may still hold copies of these listeners; clearing registered_ makes
    // it skip them.
    for (auto& [serial, l] : old)
        l->registered_ = false;
}

// Also reaches fixed-priority listeners that name this node as their owner. Touch listeners change
// maps but keep their serial, and so their place in the order. A touch already claimed goes on
// being delivered, since moves and ends do not look at paused_.
void EventDispatcher::setPausedForTarget(Node* node, bool paused) {
    auto owned = byOwner_.find(node);
    if (owned == byOwner_.end())
        return;
    for (EventListener* l : owned->second) {
        if (l->paused_ == paused)
            continue;
        l->paused_ = paused;
        if (auto* touch = dynamic_cast<EventListenerTouchOneByOne*>(l)) {
            (paused ? touchListeners_ : pausedTouchListeners_).erase(touch->serial_);
            (paused ? pausedTouchListeners_ : touchListeners_).emplace(touch->serial_, touch);
            touchOrderValid_ = false;
        }
    }
}

void EventDispatcher::pauseEventListenersForTarget(Node* node) {
    setPausedForTarget(node, true);
}
void EventDispatcher::resumeEventListenersForTarget(Node* node) {
    setPausedForTarget(node, false);
}

void EventDispatcher::dispatchCustomEvent(const std::string& eventName, void* userData) {
    // A snapshot: handlers may add listeners (they hear the next event) or remove any
    // (removed ones are skipped from then on).
    auto named = customByName_.find(eventName);
    if (named == customByName_.end())
        return;
    std::vector<RefPtr<EventListenerCustom>> targets;
    targets.reserve(named->second.size());
    for (auto& [serial, l] : named->second)
        targets.emplace_back(l);
    // Serials 3, 5 and 7 with priorities 1, -1 and 1 are called in the order 5, 3, 7.
    std::stable_sort(targets.begin(), targets.end(), [](const auto& a, const auto& b) {
        int pa = a->sceneGraph_ ? 0 : a->fixedPriority_,
            pb = b->sceneGraph_ ? 0 : b->fixedPriority_;
        return pa < pb; // stable: registration order within a priority
    });
    EventCustom event(eventName, userData);
    for (auto& l : targets) {
        if (!isLive(l.get()) || !l->callback)
            continue;
        RefPtr<Node> keep = holdOwner(l.get());
        // The copy keeps the function alive if the handler replaces or clears the listener's
        // callback.
        auto callback = l->callback;
        callback(&event);
    }
}

// Returns the cached order while the listeners, the node tree and the running scene are unchanged.
// Otherwise it numbers the owners in drawing order, sorts three groups and joins them. The
// reference points at the cache, which a removal empties, so a caller that runs handlers must copy
// it.
const std::vector<RefPtr<EventListenerTouchOneByOne>>& EventDispatcher::touchListenersInOrder() {
    Scene* scene = Director::getInstance().getRunningScene();
    if (touchOrderValid_ && touchOrderTree_ == Node::treeRevision() && touchOrderScene_ == scene)
        return touchOrder_;
    touchOrderValid_ = true;
    touchOrderTree_ = Node::treeRevision();
    touchOrderScene_ = scene;
    // Enabled and on-stage are asked at each touch; the order holds for every listener.
    std::vector<const Node*> owners;
    for (auto& [serial, touch] : touchListeners_)
        if (touch->sceneGraph_ && touch->owner_)
            owners.push_back(touch->owner_);
    // Sorted for the binary search in DrawingOrder; a node with several listeners may be listed
    // more than once.
    std::sort(owners.begin(), owners.end());
    DrawingOrder drawing{owners, {}};
    if (scene && !owners.empty())
        drawing.visit(scene);
    const auto& order = drawing.found;
    struct Ranked {
        EventListenerTouchOneByOne* listener;
        size_t drawIndex;
    };
    std::vector<Ranked> before, graph, after;
    for (auto& [serial, touch] : touchListeners_) {
        if (touch->sceneGraph_) {
            // An owner outside the running scene gets no number, so its listeners are left out.
            auto it = order.find(touch->owner_);
            if (it != order.end())
                graph.push_back({touch, it->second});
        } else {
            // Priority 0 is not meant for fixed listeners; it is asked after the scene graph.
            (touch->fixedPriority_ < 0 ? before : after).push_back({touch, 0});
        }
    }
    auto byPriority = [](const Ranked& a, const Ranked& b) {
        return a.listener->fixedPriority_ != b.listener->fixedPriority_
                   ? a.listener->fixedPriority_ < b.listener->fixedPriority_
                   : a.listener->serial_ < b.listener->serial_;
    };
    std::sort(before.begin(), before.end(), byPriority);
    std::sort(after.begin(), after.end(), byPriority);
    // What is drawn last is in front, so it is asked first.
    std::sort(graph.begin(), graph.end(), [](const Ranked& a, const Ranked& b) {
        // Draw index 5 is asked before 2; listeners on the same node go in order of registration.
        return a.drawIndex != b.drawIndex ? a.drawIndex > b.drawIndex
                                          : a.listener->serial_ < b.listener->serial_;
    });
    touchOrder_.clear();
    touchOrder_.reserve(before.size() + graph.size() + after.size());
    for (auto* group : {&before, &graph, &after})
        for (auto& r : *group)
            touchOrder_.emplace_back(r.listener);
    return touchOrder_;
}

// Offers a new touch to the listeners in turn and stores those that accept. An unclaimed touch
// leaves no entry, so its later moves and end are dropped at the lookup, as are those of a touch
// that began during a transition.
void EventDispatcher::touchBegan(int id, Vec2 location) {
    if (claimed_.count(id))
        deliverTouchEnd(id, location, true); // a lost end: the old touch is over
    // Input is off while a transition plays.
    if (Director::getInstance().isTransitionRunning())
        return;
    RefPtr<Touch> touch = makeRef<Touch>(id, location);
    Claim claim{touch, {}};
    // A copy: handlers may add or remove listeners and change the tree.
    std::vector<RefPtr<EventListenerTouchOneByOne>> asked = touchListenersInOrder();
    for (auto& l : asked) {
        if (!isLive(l.get()) || !l->onTouchBegan)
            continue;
        RefPtr<Node> keep = holdOwner(l.get());
        auto began = l->onTouchBegan;
        // A handler that removes its own listener neither claims nor swallows the touch, even when
        // it returns true.
        if (!began(touch.get()) || !l->registered_)
            continue;
        claim.listeners.push_back(l);
        if (l->isSwallowTouches())
            break;
    }
    // A later handler may have removed a listener that accepted earlier, and unregister cannot
    // reach this claim before it is stored.
    std::erase_if(claim.listeners, [](const auto& l) { return !l->registered_; });
    if (!claim.listeners.empty())
        claimed_[id] = std::move(claim);
}

void EventDispatcher::touchMoved(int id, Vec2 location) {
    auto it = claimed_.find(id);
    if (it == claimed_.end())
        return;
    it->second.touch->moveTo(location);
    // A handler may end the touch or remove listeners, and both change the stored claim, so the
    // loop walks a copy.
    Claim claim = it->second;
    for (auto& l : claim.listeners) {
        // A listener removed meanwhile, or a touch ended from inside a handler, gets nothing more.
        auto now = claimed_.find(id);
        // Comparing the touch objects also catches an id that ended and began again inside a
        // handler.
        if (now == claimed_.end() || now->second.touch != claim.touch)
            break;
        if (!l->registered_ || !l->enabled_ || !l->onTouchMoved)
            continue;
        RefPtr<Node> keep = holdOwner(l.get());
        auto moved = l->onTouchMoved;
        moved(claim.touch.get());
    }
}

void EventDispatcher::touchEnded(int id, Vec2 location) {
    deliverTouchEnd(id, location, false);
}
void EventDispatcher::touchCancelled(int id, Vec2 location) {
    deliverTouchEnd(id, location, true);
}

void EventDispatcher::deliverTouchEnd(int id, Vec2 location, bool cancelled) {
    auto it = claimed_.find(id);
    if (it == claimed_.end())
        return;
    // Taken out of the map before any handler runs, so an end or cancel raised from inside one
    // finds nothing and the claim is not ended twice.
    Claim claim = std::move(it->second);
    claimed_.erase(it);
    claim.touch->moveTo(location);
    for (auto& l : claim.listeners) {
        // The claim is now local and unregister no longer prunes it, so removed listeners are
        // filtered here.
        if (!l->registered_ || !l->enabled_)
            continue;
        auto handler = cancelled ? l->onTouchCancelled : l->onTouchEnded;
        if (!handler)
            continue;
        RefPtr<Node> keep = holdOwner(l.get());
        handler(claim.touch.get());
    }
}

void EventDispatcher::cancelAllTouches() {
    // Listed first, because each delivery erases its claim and a handler may end others; an id
    // with no claim left is skipped.
    std::vector<std::pair<int, Vec2>> touches;
    for (auto& [id, claim] : claimed_)
        touches.emplace_back(id, claim.touch->getLocation());
    for (auto& [id, location] : touches)
        deliverTouchEnd(id, location, true);
}

} // namespace engine
