#pragma once
// Delivers touches and custom events to listeners. Listeners may add or remove listeners,
// remove nodes, replace scenes or dispatch further events from inside a callback: removed
// listeners are never called afterwards, added ones take part from the next event.
#include "engine/core/Geometry.h"
#include "engine/director/EventListener.h"
#include "engine/director/Touch.h"

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Node;

class EventDispatcher {
  public:
    // Asked in drawing order reversed: what is drawn in front is asked first.
    void addEventListenerWithSceneGraphPriority(const RefPtr<EventListener>& listener, Node* node);
    // Lower priority values are asked first; fixed listeners with priority < 0 come before
    // scene-graph listeners, those with priority > 0 after. An owner ties the listener's
    // removal to that node's clean-up (optional).
    void addEventListenerWithFixedPriority(const RefPtr<EventListener>& listener, int priority,
                                           Node* owner = nullptr);
    // A custom-event listener called in order of registration (fixed priority 1).
    EventListenerCustom* addCustomEventListener(const std::string& eventName,
                                                std::function<void(EventCustom*)> callback,
                                                Node* owner = nullptr);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* node);
    void removeCustomEventListeners(const std::string& eventName);
    void removeAllEventListeners();
    void pauseEventListenersForTarget(Node* node);
    void resumeEventListenersForTarget(Node* node);

    // Synchronous: every listener of that name is called before this returns.
    void dispatchCustomEvent(const std::string& eventName, void* userData = nullptr);

    // Touches from the platform layer, in design points.
    void touchBegan(int id, Vec2 location);
    void touchMoved(int id, Vec2 location);
    void touchEnded(int id, Vec2 location);
    void touchCancelled(int id, Vec2 location);
    // Ends every touch in progress (used when the app goes to the background).
    void cancelAllTouches();

    size_t listenerCount() const { return listeners_.size(); }

  private:
    // A touch in progress and the listeners that claimed it (several when they do not swallow).
    struct Claim {
        RefPtr<Touch> touch;
        std::vector<RefPtr<EventListenerTouchOneByOne>> listeners;
    };
    // The touch listeners in the order they are asked, paused ones left out; kept until a
    // listener, a pause or the tree changes.
    const std::vector<RefPtr<EventListenerTouchOneByOne>>& touchListenersInOrder();
    void deliverTouchEnd(int id, Vec2 location, bool cancelled);
    void addListener(const RefPtr<EventListener>& listener);
    void unregister(EventListener* listener);
    void setPausedForTarget(Node* node, bool paused);
    // May this listener be called now (registered, enabled, not paused, its node on stage)?
    static bool isLive(const EventListener* listener);

    // Every listener by serial, that is in order of registration.
    std::map<unsigned, RefPtr<EventListener>> listeners_;
    // Indexes into listeners_, so that a node's clean-up, pause and resume and an event's
    // delivery touch only the listeners concerned, however many kept scenes hold others.
    std::unordered_map<const Node*, std::vector<EventListener*>> byOwner_;
    std::unordered_map<std::string, std::map<unsigned, EventListenerCustom*>> customByName_;
    // Touch listeners by serial, the paused ones (kept scenes') apart so no touch walks them.
    std::map<unsigned, EventListenerTouchOneByOne*> touchListeners_, pausedTouchListeners_;
    std::vector<RefPtr<EventListenerTouchOneByOne>> touchOrder_;
    bool touchOrderValid_ = false;
    uint64_t touchOrderTree_ = 0;
    const Node* touchOrderScene_ = nullptr;
    std::map<int, Claim> claimed_;
    unsigned serial_ = 0;
};

} // namespace engine
