#pragma once
// Listeners for touches and custom events. A listener added with scene-graph priority belongs
// to its node: it is paused with the node and removed when the node is cleaned up.
#include "engine/core/Ref.h"

#include <functional>
#include <string>

namespace engine {

class Node;
class Touch;

class EventListener : public Ref {
  public:
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    Node* getOwner() const { return owner_; }
    bool isRegistered() const { return registered_; }

  protected:
    bool enabled_ = true;
    bool registered_ = false;
    bool paused_ = false;
    bool sceneGraph_ = false;
    Node* owner_ = nullptr; // scene-graph listeners: the node; fixed ones: an optional owner
    int fixedPriority_ = 0;
    unsigned serial_ = 0;
    friend class EventDispatcher;
};

// Asked in priority order on touch-down; returning true from onTouchBegan claims the touch,
// and then only this listener gets its moves and its end. With swallowing on (the default)
// a claim stops the touch from reaching listeners behind.
class EventListenerTouchOneByOne : public EventListener {
  public:
    [[nodiscard]] static RefPtr<EventListenerTouchOneByOne> create();
    std::function<bool(Touch*)> onTouchBegan;
    std::function<void(Touch*)> onTouchMoved;
    std::function<void(Touch*)> onTouchEnded;
    std::function<void(Touch*)> onTouchCancelled;
    void setSwallowTouches(bool swallow) { swallow_ = swallow; }
    bool isSwallowTouches() const { return swallow_; }

  private:
    bool swallow_ = true;
};

// Custom events carry an optional pointer the raiser owns for the call's duration.
class EventCustom {
  public:
    EventCustom(std::string name, void* userData = nullptr)
        : name_(std::move(name)), data_(userData) {}
    const std::string& getEventName() const { return name_; }
    void* getUserData() const { return data_; }

  private:
    std::string name_;
    void* data_;
};

class EventListenerCustom : public EventListener {
  public:
    [[nodiscard]] static RefPtr<EventListenerCustom>
    create(const std::string& name, std::function<void(EventCustom*)> callback);
    const std::string& getEventName() const { return name_; }
    std::function<void(EventCustom*)> callback;

  private:
    std::string name_;
};

} // namespace engine
