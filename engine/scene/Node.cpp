/*
 * Implements the scene tree's node: ownership and order of children, cached transforms, cascading
 * opacity and colour, and the enter, exit and draw walks. A parent holds counted references to its
 * children, while a child has a bare pointer back that is cleared on removal and in the parent's
 * destructor. Two counters shared by all nodes record changes of geometry and of tree structure,
 * and cached world transforms are checked against the first. Actions, timers and listeners live in
 * the Director's managers under the node as target. The running flag decides whether new actions
 * and timers start paused, and entering and leaving the stage resumes and pauses them.
 */
#include "engine/scene/Node.h"

#include "engine/action/Action.h"
#include "engine/director/Director.h"
#include "engine/director/Touch.h"
#include "engine/scene/Scene.h"
#include "engine/system/Services.h"

#include <algorithm>

namespace engine {
namespace {

// Global so that a re-ordered child lands after every sibling of equal z, wherever it came from.
unsigned nextOrderOfArrival = 0;
// Bumped by every change that can move a node on the screen; 0 is never current.
uint64_t transformRevision = 1;
// Bumped by every change of a parent's children or their order.
uint64_t treeRevisionCount = 1;

// A reference for the duration of a call, unless the node is not reference-managed (a node
// built on the stack must never be deleted by its own callbacks).
RefPtr<Node> holdDuringCall(Node* node) {
    return node && node->getReferenceCount() > 0 ? RefPtr<Node>(node) : RefPtr<Node>();
}

} // namespace

RefPtr<Node> Node::create() {
    return makeRef<Node>();
}

Node::Node() : orderOfArrival_(++nextOrderOfArrival) {}

Node::~Node() {
    // A node that dies must leave no callback behind. No RefPtr to `this` may be made here.
    if (Director::hasInstance()) {
        Director& director = Director::getInstance();
        director.getActionManager().removeAllActionsFromTarget(this);
        director.getScheduler().unscheduleAllForTarget(this);
        director.getEventDispatcher().removeEventListenersForTarget(this);
    }
    // Children held by someone else outlive this node, and their bare parent pointer must not
    // dangle.
    for (auto& child : children_)
        child->parent_ = nullptr;
    // Orphaned children lose this node's transform, so their cached world transforms must go
    // stale. A childless node affects no other node's position.
    if (!children_.empty()) {
        ++transformRevision;
        ++treeRevisionCount;
    }
}

uint64_t Node::treeRevision() {
    return treeRevisionCount;
}

// ---- hierarchy ----

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (!child) {
        logWarn("Node", "addChild: null child ignored");
        return;
    }
    // Moving a node is never implicit: it must be removed from its old parent before it is added
    // here.
    if (child == this || child->parent_) {
        logError("Node", "addChild: the node already has a parent; ignored");
        return;
    }
    // The child's onEnter may remove it again; this reference keeps it valid for the parent check
    // after that call.
    RefPtr<Node> keep(child);
    child->localZOrder_ = localZOrder;
    child->tag_ = tag;
    child->orderOfArrival_ = ++nextOrderOfArrival;
    child->parent_ = this;
    ++transformRevision;
    ++treeRevisionCount;
    // Kept sorted on insertion: getChildren() is always in drawing order.
    auto at =
        std::upper_bound(children_.begin(), children_.end(), localZOrder,
                         [](int z, const RefPtr<Node>& c) { return z < c->getLocalZOrder(); });
    // The position found is that of the first sibling with a larger z. With siblings at 0, 0 and
    // 5, a new child at 0 goes in at index 2, after its equals.
    children_.insert(at, keep);
    // Displayed values depend on the parent, so they are worked out again here. With cascading
    // off, 255 and white are the neutral factors.
    child->updateDisplayedOpacity(cascadeOpacity_ ? displayedOpacity_ : 255);
    child->updateDisplayedColor(cascadeColor_ ? displayedColor_ : Color3B::WHITE);
    if (running_) {
        child->onEnter();
        // While the parent's transition is still going on the child is skipped here, because the
        // parent's own onEnterTransitionDidFinish will reach it.
        if (transitionFinished_ && child->parent_ == this)
            child->onEnterTransitionDidFinish();
    }
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child)
        return;
    auto it = std::find_if(children_.begin(), children_.end(),
                           [&](const RefPtr<Node>& c) { return c.get() == child; });
    if (it == children_.end())
        return;
    // Out of the list first, so a removal re-entered from onExit finds nothing to do; the
    // parent link stays until the child has exited.
    RefPtr<Node> keep = *it;
    children_.erase(it);
    ++treeRevisionCount;
    if (child->running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    // Without cleanup, the actions and timers of a child that was running stay with it, paused by
    // onExit, and go on when it enters again.
    if (cleanup)
        child->cleanup();
    child->parent_ = nullptr;
    // This has to follow the cut of the parent link: a world transform cached during onExit still
    // went through the old parent and must now count as stale.
    ++transformRevision;
    child->updateDisplayedOpacity(255);
    child->updateDisplayedColor(Color3B::WHITE);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag))
        removeChild(child, cleanup);
    else
        logDebug("Node", "removeChildByTag: no child with tag " + std::to_string(tag));
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    // The parent may hold the last reference, so this node can be destroyed by the time the call
    // returns.
    if (parent_)
        parent_->removeChild(this, cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // removeChild erases from children_, so the loop needs its own copy. The parent check skips
    // children that an earlier child's onExit already removed, and children added by such a
    // callback are not in the copy and stay.
    auto snapshot = children_;
    for (auto& child : snapshot)
        if (child->parent_ == this)
            removeChild(child.get(), cleanup);
}

void Node::reorderChild(Node* child, int localZOrder) {
    if (!child || child->parent_ != this)
        return;
    child->localZOrder_ = localZOrder;
    // A fresh arrival number puts the child last among siblings of equal z, even when its z is
    // unchanged. setLocalZOrder returns early in that case, so only a direct call has this effect.
    child->orderOfArrival_ = ++nextOrderOfArrival;
    childrenNeedSort_ = true;
    sortChildrenIfNeeded();
}

void Node::sortChildrenIfNeeded() {
    if (!childrenNeedSort_)
        return;
    childrenNeedSort_ = false;
    // Order changes what is drawn first, not where, so transformRevision is left alone.
    ++treeRevisionCount;
    std::stable_sort(
        children_.begin(), children_.end(), [](const RefPtr<Node>& a, const RefPtr<Node>& b) {
            return a->localZOrder_ != b->localZOrder_ ? a->localZOrder_ < b->localZOrder_
                                                      : a->orderOfArrival_ < b->orderOfArrival_;
        });
}

// Searches direct children only and returns the first in drawing order when several share the tag.
// Nodes start with tag -1, so asking for -1 finds the first untagged child.
Node* Node::getChildByTag(int tag) const {
    for (auto& child : children_)
        if (child->tag_ == tag)
            return child.get();
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (auto& child : children_)
        if (child->name_ == name)
            return child.get();
    return nullptr;
}

Scene* Node::getScene() const {
    const Node* root = this;
    while (root->parent_)
        root = root->parent_;
    return dynamic_cast<Scene*>(const_cast<Node*>(root));
}

// ---- transform and look ----

void Node::transformChanged() {
    // The flag covers this node's own matrix. The shared counter makes world transforms stale
    // everywhere, descendants included, without walking the subtree.
    localTransformDirty_ = true;
    ++transformRevision;
}

void Node::setPosition(const Vec2& position) {
    // Setting an equal value must return early, here and in the setters below, or a repeated call
    // would make every node's cached world transform stale.
    if (position == position_)
        return;
    position_ = position;
    transformChanged();
}
void Node::setAnchorPoint(const Vec2& anchor) {
    if (anchor == anchor_)
        return;
    anchor_ = anchor;
    transformChanged();
}
void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    if (ignore == ignoreAnchor_)
        return;
    ignoreAnchor_ = ignore;
    transformChanged();
}
void Node::setContentSize(const Size& size) {
    if (size == contentSize_)
        return;
    contentSize_ = size;
    transformChanged();
}
void Node::setScale(float scaleX, float scaleY) {
    if (scaleX == scaleX_ && scaleY == scaleY_)
        return;
    scaleX_ = scaleX;
    scaleY_ = scaleY;
    transformChanged();
}
void Node::setRotation(float degreesClockwise) {
    if (degreesClockwise == rotation_)
        return;
    rotation_ = degreesClockwise;
    transformChanged();
}

void Node::setLocalZOrder(int z) {
    if (z == localZOrder_)
        return;
    // A child goes through its parent so that the sibling list is sorted again at once. A node
    // without a parent just stores the number, which the one-argument addChild later passes on.
    if (parent_)
        parent_->reorderChild(this, z);
    else
        localZOrder_ = z;
}

void Node::setOpacity(uint8_t opacity) {
    opacity_ = opacity;
    updateDisplayedOpacity(parent_ && parent_->cascadeOpacity_ ? parent_->displayedOpacity_ : 255);
}

void Node::setCascadeOpacityEnabled(bool on) {
    cascadeOpacity_ = on;
    // Children are updated when cascading is turned off too, with 255, so that they drop the
    // factor they had from this node.
    for (auto& child : children_)
        child->updateDisplayedOpacity(on ? displayedOpacity_ : 255);
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
    // Both values act as fractions of 255 and the result is rounded down: opacity 128 under a
    // parent at 128 gives 16384 / 255 = 64. A parent value of 255 leaves the node's own opacity
    // unchanged.
    displayedOpacity_ = static_cast<uint8_t>(unsigned(opacity_) * parentOpacity / 255);
    // The recursion stops at a node that does not cascade, because its children's displayed
    // opacity does not depend on it.
    if (cascadeOpacity_)
        for (auto& child : children_)
            child->updateDisplayedOpacity(displayedOpacity_);
}

void Node::setColor(const Color3B& color) {
    color_ = color;
    updateDisplayedColor(parent_ && parent_->cascadeColor_ ? parent_->displayedColor_
                                                           : Color3B::WHITE);
}

void Node::setCascadeColorEnabled(bool on) {
    cascadeColor_ = on;
    for (auto& child : children_)
        child->updateDisplayedColor(on ? displayedColor_ : Color3B::WHITE);
}

void Node::updateDisplayedColor(const Color3B& parentColor) {
    // Each channel is scaled by the parent's: red 200 under red 100 gives 20000 / 255 = 78. White
    // leaves the colour as it is.
    displayedColor_ = {static_cast<uint8_t>(unsigned(color_.r) * parentColor.r / 255),
                       static_cast<uint8_t>(unsigned(color_.g) * parentColor.g / 255),
                       static_cast<uint8_t>(unsigned(color_.b) * parentColor.b / 255)};
    if (cascadeColor_)
        for (auto& child : children_)
            child->updateDisplayedColor(displayedColor_);
}

AffineTransform Node::getNodeToParentTransform() const {
    // This must come before the flag is tested, since a content size brought up to date here can
    // make the transform dirty.
    refreshContent();
    if (!localTransformDirty_)
        return localTransform_;
    localTransformDirty_ = false;
    // position * rotate(clockwise) * scale * -anchor; with the anchor ignored the position
    // names where the (unrotated, unscaled) origin goes, rotation still turns about the anchor.
    float radians = degreesToRadians(rotation_);
    float cosine = std::cos(radians), sine = std::sin(radians);
    AffineTransform t;
    // At 90 degrees and scale 1 this gives a = 0, b = -1, c = 1, d = 0, so the point (1, 0) turns
    // to (0, -1), which is clockwise with y pointing up.
    t.a = cosine * scaleX_;
    t.b = -sine * scaleX_;
    t.c = sine * scaleY_;
    t.d = cosine * scaleY_;
    Vec2 anchor = getAnchorPointInPoints();
    Vec2 origin = ignoreAnchor_ ? position_ + anchor : position_;
    // The translation is chosen so that the anchor lands on origin. Unrotated, with size 100 by
    // 50, anchor (0.5, 0.5), position (200, 100) and scale 2, the anchor is (50, 25), so tx = 200
    // - 100 = 100 and ty = 100 - 50 = 50. With the anchor ignored, origin becomes (250, 125) and
    // the result is (150, 75).
    t.tx = origin.x - (t.a * anchor.x + t.c * anchor.y);
    t.ty = origin.y - (t.b * anchor.x + t.d * anchor.y);
    localTransform_ = t;
    return t;
}

AffineTransform Node::getNodeToWorldTransform() const {
    // When nothing has moved since the last call this costs one comparison. Otherwise the climb
    // through the parents stops at the first one whose own stamp is current.
    if (worldTransformRevision_ == transformRevision)
        return worldTransform_;
    // Top down, as drawing composes it, so a node is tested where it is drawn.
    worldTransform_ = parent_
                          ? parent_->getNodeToWorldTransform().concat(getNodeToParentTransform())
                          : getNodeToParentTransform();
    // Stamped after the work, because refreshing content on the way can raise the counter.
    worldTransformRevision_ = transformRevision;
    return worldTransform_;
}

AffineTransform Node::getWorldToNodeTransform() const {
    return getNodeToWorldTransform().inverse();
}

Rect Node::getBoundingBox() const {
    AffineTransform t = getNodeToParentTransform();
    const Size& size = getContentSize();
    // All four corners are needed because rotation can make any of them the extreme one: content
    // of 100 by 50 turned by 90 degrees gives a box 50 wide and 100 high. Children that stick out
    // of the content size are not counted.
    Vec2 corners[4] = {t.apply({0, 0}), t.apply({size.width, 0}),
                       t.apply({size.width, size.height}), t.apply({0, size.height})};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return getWorldToNodeTransform().apply(worldPoint);
}
Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}
Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}
Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}
Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const {
    return touch ? convertToNodeSpace(touch->getLocation()) : Vec2();
}

// ---- actions ----

Action* Node::runAction(const RefPtr<Action>& action) {
    if (!action) {
        logWarn("Node", "runAction: null action ignored");
        return nullptr;
    }
    // Off-stage nodes keep their actions paused until they enter a running scene.
    Director::getInstance().getActionManager().addAction(action, this, !running_);
    return action.get();
}

void Node::stopAllActions() {
    Director::getInstance().getActionManager().removeAllActionsFromTarget(this);
}
// The node itself is not passed on, so the action alone decides what is removed.
void Node::stopAction(Action* action) {
    Director::getInstance().getActionManager().removeAction(action);
}
void Node::stopActionByTag(int tag) {
    Director::getInstance().getActionManager().removeActionByTag(tag, this);
}
Action* Node::getActionByTag(int tag) const {
    return Director::getInstance().getActionManager().getActionByTag(tag, this);
}
size_t Node::getNumberOfRunningActions() const {
    return Director::getInstance().getActionManager().getNumberOfRunningActionsInTarget(this);
}

// ---- timers ----

void Node::scheduleUpdate() {
    // The lambda holds a bare pointer, which the destructor makes possible by unscheduling the
    // node. A counted reference here would keep the node alive for as long as it was scheduled.
    Director::getInstance().getScheduler().scheduleUpdate(this, 0, !running_, [this](float dt) {
        RefPtr<Node> keep = holdDuringCall(this);
        update(dt);
    });
}

void Node::unscheduleUpdate() {
    Director::getInstance().getScheduler().unscheduleUpdate(this);
}

void Node::update(float) {}

void Node::schedule(std::function<void(float)> callback, float interval, unsigned repeat,
                    float delay, const std::string& key) {
    // Calling an empty std::function throws, so it is turned away here, where the key is still at
    // hand for the log.
    if (!callback) {
        logWarn("Node", "schedule: empty callback for key '" + key + "' ignored");
        return;
    }
    auto wrapped = [this, callback = std::move(callback)](float dt) {
        RefPtr<Node> keep = holdDuringCall(this);
        callback(dt);
    };
    Director::getInstance().getScheduler().schedule(std::move(wrapped), this, interval, repeat,
                                                    delay, !running_, key);
}

void Node::scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key) {
    // The repeat count covers calls after the first, so 0 means a single call and the interval
    // plays no part.
    schedule(std::move(callback), 0, 0, delay, key);
}

void Node::unschedule(const std::string& key) {
    Director::getInstance().getScheduler().unschedule(key, this);
}
bool Node::isScheduled(const std::string& key) const {
    return Director::getInstance().getScheduler().isScheduled(key, this);
}
void Node::unscheduleAllCallbacks() {
    Director::getInstance().getScheduler().unscheduleAllForTarget(this);
}

void Node::pause() {
    Director& director = Director::getInstance();
    director.getActionManager().pauseTarget(this);
    director.getScheduler().pauseTarget(this);
    director.getEventDispatcher().pauseEventListenersForTarget(this);
}

// onEnter calls this too, so a pause made while the node is off the stage ends when it enters.
void Node::resume() {
    Director& director = Director::getInstance();
    director.getActionManager().resumeTarget(this);
    director.getScheduler().resumeTarget(this);
    director.getEventDispatcher().resumeEventListenersForTarget(this);
}

// ---- lifecycle ----

void Node::onEnter() {
    transitionFinished_ = false;
    // Set before the children are walked, so that a child added by one of their onEnter calls is
    // entered by addChild.
    running_ = true;
    resume();
    auto snapshot = children_;
    // A child that a sibling's onEnter removed and added back has already been entered by
    // addChild, and the running check keeps it from entering twice.
    for (auto& child : snapshot)
        if (child->parent_ == this && !child->running_)
            child->onEnter();
}

void Node::onEnterTransitionDidFinish() {
    // From here on, addChild passes this notice to new children itself.
    transitionFinished_ = true;
    auto snapshot = children_;
    for (auto& child : snapshot)
        if (child->parent_ == this && child->running_)
            child->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
    auto snapshot = children_;
    for (auto& child : snapshot)
        if (child->parent_ == this)
            child->onExitTransitionDidStart();
}

void Node::onExit() {
    auto snapshot = children_;
    for (auto& child : snapshot)
        if (child->parent_ == this && child->running_)
            child->onExit();
    pause();
    // transitionFinished_ keeps its old value until the next onEnter clears it; addChild reads it
    // only while running_ is set.
    running_ = false;
    // Off the stage, what the node is given starts paused (see runAction and schedule), so a
    // paused mark over nothing is not kept: every node of every kept scene would hold some.
    Director& director = Director::getInstance();
    director.getActionManager().forgetIdleTarget(this);
    director.getScheduler().forgetIdleTarget(this);
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    Director::getInstance().getEventDispatcher().removeEventListenersForTarget(this);
    // The children stay attached and are cleaned in turn, so the subtree keeps its shape but loses
    // its actions, timers and listeners.
    auto snapshot = children_;
    for (auto& child : snapshot)
        if (child->parent_ == this)
            child->cleanup();
}

// ---- drawing ----

void Node::visit(Renderer& renderer, const AffineTransform& parentTransform) {
    // Returning here hides the whole subtree, although the children's own visible flags do not
    // change.
    if (!visible_)
        return;
    AffineTransform world = parentTransform.concat(getNodeToParentTransform());
    // A leaf is drawn directly, which saves copying an empty child list.
    if (children_.empty()) {
        draw(renderer, world);
        return;
    }
    auto snapshot = children_;
    size_t i = 0;
    // This relies on children_ being sorted by z. Children at -1, 0 and 3 give the order -1, this
    // node, 0, 3, and the second loop goes on from the index where this one stopped.
    for (; i < snapshot.size() && snapshot[i]->localZOrder_ < 0; ++i)
        if (snapshot[i]->parent_ == this)
            snapshot[i]->visit(renderer, world);
    draw(renderer, world);
    for (; i < snapshot.size(); ++i)
        if (snapshot[i]->parent_ == this)
            snapshot[i]->visit(renderer, world);
}

void Node::draw(Renderer&, const AffineTransform&) {}

} // namespace engine
