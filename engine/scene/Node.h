#pragma once
// The scene-graph node: transform, hierarchy, lifecycle, actions, timers.
// A parent owns its children. Changing the tree from inside a callback is safe: walks of the
// children iterate a snapshot, so a node removed mid-walk is taken out after it.
#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

class Action;
class Scene;
class Renderer;
class Touch;

class Node : public Ref {
  public:
    [[nodiscard]] static RefPtr<Node> create();
    Node();
    ~Node() override;

    // ---- hierarchy ----
    // Children are drawn in ascending local z-order; equal z keeps the order of arrival.
    virtual void addChild(Node* child, int localZOrder, int tag);
    void addChild(Node* child) {
        addChild(child, child ? child->getLocalZOrder() : 0, child ? child->getTag() : -1);
    }
    void addChild(Node* child, int localZOrder) {
        addChild(child, localZOrder, child ? child->getTag() : -1);
    }
    // Removing with cleanup stops the child's actions, timers and listeners (recursively).
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    virtual void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    void removeAllChildrenWithCleanup(bool cleanup);
    void reorderChild(Node* child, int localZOrder);
    // Changes whenever any node gains, loses or reorders children.
    static uint64_t treeRevision();

    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    const std::vector<RefPtr<Node>>& getChildren() const { return children_; }
    size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }
    Scene* getScene() const; // the scene at the root of this node's tree, or nullptr

    // ---- transform and look ----
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }

    virtual void setAnchorPoint(const Vec2& anchor); // 0..1 of the content size
    const Vec2& getAnchorPoint() const { return anchor_; }
    Vec2 getAnchorPointInPoints() const {
        const Size& size = getContentSize();
        return {anchor_.x * size.width, anchor_.y * size.height};
    }
    // Scenes and layers position their origin, not their anchor.
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }

    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const {
        refreshContent();
        return contentSize_;
    }

    virtual void setScale(float scale) { setScale(scale, scale); }
    virtual void setScale(float scaleX, float scaleY);
    void setScaleX(float s) { setScale(s, scaleY_); }
    void setScaleY(float s) { setScale(scaleX_, s); }
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }

    virtual void setRotation(float degreesClockwise);
    float getRotation() const { return rotation_; }

    virtual void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZOrder_; }

    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }

    virtual void setVisible(bool visible) { visible_ = visible; }
    bool isVisible() const { return visible_; }

    // Opacity and colour multiply down the tree only where cascading is turned on (off by
    // default, so what sits on a dark veil keeps its own look; menus and their items turn it
    // on, so a menu fades as one). Turn it on for a group that must fade as one.
    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return opacity_; }
    uint8_t getDisplayedOpacity() const { return displayedOpacity_; }
    void setCascadeOpacityEnabled(bool on);
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return color_; }
    const Color3B& getDisplayedColor() const { return displayedColor_; }
    void setCascadeColorEnabled(bool on);
    bool isCascadeColorEnabled() const { return cascadeColor_; }

    // Axis-aligned box of the content in the parent's space.
    Rect getBoundingBox() const;
    AffineTransform getNodeToParentTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // The same relative to the anchor point.
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;

    // ---- actions (run by the Director's ActionManager) ----
    Action* runAction(const RefPtr<Action>& action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // ---- timers (run by the Director's Scheduler) ----
    // update(dt) every frame while scheduled.
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float dt);
    // A keyed timer: first call after `delay`, then every `interval` (0 = every frame),
    // `repeat` further times (kRepeatForever = until unscheduled). Rescheduling a key replaces it.
    static constexpr unsigned kRepeatForever = 0xfffffffeu;
    void schedule(std::function<void(float)> callback, float interval, unsigned repeat, float delay,
                  const std::string& key);
    void schedule(std::function<void(float)> callback, float interval, const std::string& key) {
        schedule(std::move(callback), interval, kRepeatForever, 0.f, key);
    }
    void scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks(); // timers and the update

    // Pauses / resumes this node's actions, timers and touch listeners (not its children's).
    virtual void pause();
    virtual void resume();

    // ---- lifecycle ----
    // onEnter runs parent first when the node joins a running scene; onExit children first.
    // Overrides must call the base.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops actions, timers and listeners of this node and its children.
    virtual void cleanup();
    bool isRunning() const { return running_; }

    // ---- drawing ----
    // Walks the visible subtree in z order and draws each node with its world transform.
    virtual void visit(Renderer& renderer, const AffineTransform& parentTransform);
    // Draws this node's own content; the default node draws nothing.
    virtual void draw(Renderer& renderer, const AffineTransform& worldTransform);

    // Game-defined class name used by tools (the state dump); defaults to "Node".
    virtual std::string getDescription() const { return "Node"; }

  protected:
    // Called when displayed opacity or colour changed (a sprite refreshes its vertex colours).
    virtual void updateDisplayedOpacity(uint8_t parentOpacity);
    virtual void updateDisplayedColor(const Color3B& parentColor);
    void sortChildrenIfNeeded();
    // A node whose content size follows content worked out on demand (a label's text) brings
    // it up to date here; called before the content size or the transform is read.
    virtual void refreshContent() const {}
    // The node's own transform (or the content it depends on) changed.
    void transformChanged();

  private:
    Node* parent_ = nullptr;
    std::vector<RefPtr<Node>> children_;
    bool childrenNeedSort_ = false;
    unsigned orderOfArrival_ = 0;
    Vec2 position_;
    Vec2 anchor_;
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1, rotation_ = 0;
    bool ignoreAnchor_ = false;
    // Transforms are asked for many times a frame (collision and pickup tests) and change
    // far less often: the local one is kept until a setter changes it, the world one until
    // any node's transform or parent changes (one revision count for the whole engine).
    mutable AffineTransform localTransform_;
    mutable bool localTransformDirty_ = true;
    mutable AffineTransform worldTransform_;
    mutable uint64_t worldTransformRevision_ = 0;
    int localZOrder_ = 0;
    int tag_ = -1;
    std::string name_;
    bool visible_ = true;
    uint8_t opacity_ = 255, displayedOpacity_ = 255;
    Color3B color_, displayedColor_;
    bool cascadeOpacity_ = false, cascadeColor_ = false;
    bool running_ = false;
    bool transitionFinished_ = false;
    friend class Director;
};

} // namespace engine
