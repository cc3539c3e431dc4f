/*
 * Advances the game in fixed steps and decides which scene is on stage. The scene calls edit the
 * stack and set next_, and setNextScene later carries out the switch with its exit and enter
 * callbacks. A transition is itself a running scene while it plays; finishTransition then puts its
 * incoming scene in its place. Drawing is separate from stepping, so several steps may pass
 * between two drawn frames.
 */
#include "engine/director/Director.h"

#include "engine/core/MainThreadQueue.h"
#include "engine/director/Transition.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/Texture.h"
#include "engine/system/Services.h"

#include <algorithm>

namespace engine {
namespace {

// A plain pointer, so destroyInstance can delete the director and a later getInstance can make a
// new one.
Director* instance = nullptr;
constexpr double kLoadAheadSeconds = 0.004;

// Takes a scene off the stage for good.
void retire(Scene* scene) {
    if (!scene)
        return;
    // Scenes lower in the stack may have left the stage already; those get cleanup alone.
    if (scene->isRunning())
        scene->onExit();
    scene->cleanup();
}

} // namespace

Director& Director::getInstance() {
    if (!instance)
        instance = new Director();
    return *instance;
}

void Director::destroyInstance() {
    if (!instance) {
        // Caches may have been filled without a director ever being made.
        SpriteFrameCache::getInstance().removeSpriteFrames();
        TextureCache::getInstance().removeAllTextures();
        return;
    }
    // Runs while `instance` is still set, so scene callbacks that ask for the director reach this
    // one and do not create another.
    instance->shutdown();
    // Anything freed while the members go away finds no director to detach from.
    Director* director = instance;
    instance = nullptr;
    delete director;
}

bool Director::hasInstance() {
    return instance != nullptr;
}

Director::Director() {
    updateVisibleSize();
}

Director::~Director() = default;

void Director::shutdown() {
    if (TransitionScene* transition = currentTransition()) {
        // The stack holds the transition, not its incoming scene, and a replaced outgoing scene
        // has left the stack too. The loop below would miss both.
        RefPtr<Scene> in = transition->in_, out = transition->out_;
        retire(out.get());
        retire(in.get());
    }
    retire(running_.get());
    for (auto& scene : stack_)
        if (scene != running_)
            retire(scene.get());
    // Released outside the containers: a scene's release may call back into the director.
    std::vector<RefPtr<Scene>> stack;
    stack.swap(stack_);
    RefPtr<Scene> running = std::move(running_), next = std::move(next_);
    running_.reset();
    next_.reset();
    stack.clear();
    running.reset();
    next.reset();
    // The services are emptied after the scenes are released, so whatever a scene detaches on its
    // way out still finds them.
    eventDispatcher_.removeAllEventListeners();
    actionManager_.removeAllActions();
    scheduler_.unscheduleAll();
    SpriteFrameCache::getInstance().removeSpriteFrames();
    TextureCache::getInstance().removeAllTextures();
}

// ---- scenes ----

void Director::runWithScene(Scene* scene) {
    if (!scene) {
        logError("Director", "runWithScene: null scene ignored");
        return;
    }
    // This and replaceScene call each other. That ends because a running scene implies a non-empty
    // stack: popScene keeps the last entry.
    if (running_ || !stack_.empty()) {
        logWarn("Director", "runWithScene while a scene is on the stack: replacing it");
        replaceScene(scene);
        return;
    }
    stack_.emplace_back(scene);
    next_ = scene;
    if (!inStep_)
        setNextScene();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) {
        logError("Director", "replaceScene: null scene ignored");
        return;
    }
    if (stack_.empty()) {
        runWithScene(scene);
        return;
    }
    // The old scene stays alive in running_ until the switch. Its absence from the stack is what
    // marks it for cleanup then. If several calls come in one step, the last one wins.
    stack_.back() = scene;
    next_ = scene;
}

void Director::pushScene(Scene* scene) {
    if (!scene) {
        logError("Director", "pushScene: null scene ignored");
        return;
    }
    if (stack_.empty()) {
        runWithScene(scene);
        return;
    }
    // The covered scene keeps its stack entry, so it will exit without cleanup and can return.
    stack_.emplace_back(scene);
    next_ = scene;
}

void Director::popScene() {
    if (stack_.empty())
        return;
    // The last scene stays in the stack and on stage; only the end request is raised.
    if (stack_.size() == 1) {
        logInfo("Director", "popScene on the last scene: ending");
        end();
        return;
    }
    stack_.pop_back();
    next_ = stack_.back();
}

Scene* Director::getRunningScene() const {
    return running_.get();
}

std::vector<Scene*> Director::getSceneStack() const {
    std::vector<Scene*> scenes;
    for (auto& scene : stack_) {
        auto* transition = dynamic_cast<TransitionScene*>(scene.get());
        scenes.push_back(transition ? transition->getInScene() : scene.get());
    }
    return scenes;
}

bool Director::isInStack(const Scene* scene) const {
    // Compares addresses, so a scene held inside a transition is not found, only the transition
    // itself.
    return std::any_of(stack_.begin(), stack_.end(),
                       [&](const RefPtr<Scene>& s) { return s.get() == scene; });
}

TransitionScene* Director::currentTransition() const {
    return dynamic_cast<TransitionScene*>(running_.get());
}

bool Director::isTransitionRunning() const {
    return currentTransition() != nullptr;
}

void Director::setNextScene() {
    if (!next_)
        return;
    // Emptied before any callback runs, so a switch requested from onEnter or onExit is kept for
    // the next call.
    RefPtr<Scene> incoming = std::move(next_);
    next_.reset();
    // A transition still playing is completed first, so every scene ends in a known state.
    if (TransitionScene* playing = currentTransition(); playing && playing != incoming.get())
        finishTransition(playing);
    // A push and a pop within one step end here: next_ is the running scene again, so nothing
    // exits or enters.
    if (incoming == running_)
        return;

    RefPtr<Scene> outgoing = running_;
    if (auto* transition = dynamic_cast<TransitionScene*>(incoming.get());
        transition && transition->in_) {
        // The outgoing scene stays on stage until the transition ends.
        running_ = incoming;
        // Set before the callbacks so they can read it: true for a replaced scene, false for one
        // that was pushed over.
        sendCleanupToScene_ = outgoing && !isInStack(outgoing.get());
        transition->onEnter();
        transition->start(outgoing.get());
        // A transition already over after start() is completed now, not one step later.
        if (transition->finished_)
            finishTransition(transition);
        return;
    }
    sendCleanupToScene_ = outgoing && !isInStack(outgoing.get());
    // On this path the old scene leaves before the new one enters, so their active times do not
    // overlap.
    if (outgoing) {
        outgoing->onExitTransitionDidStart();
        outgoing->onExit();
        if (sendCleanupToScene_)
            outgoing->cleanup();
    }
    running_ = incoming;
    if (!incoming->isRunning())
        incoming->onEnter();
    incoming->onEnterTransitionDidFinish();
}

void Director::finishTransition(TransitionScene* transition) {
    // Replacing the stack entry and running_ may drop the last other references to the transition;
    // this one keeps it alive to the end.
    RefPtr<TransitionScene> keep(transition);
    RefPtr<Scene> in = transition->in_, out = transition->out_;
    transition->finished_ = true;
    // Forces the final state, so a transition cut short ends like one played through.
    transition->applyProgress(1);
    // The incoming scene takes the transition's place in the stack.
    for (auto& scene : stack_)
        if (scene.get() == transition)
            scene = in;
    running_ = in;
    transition->onExit();
    transition->cleanup();
    if (out && out != in) {
        if (out->isRunning())
            out->onExit();
        // A scene that was pushed over is still in the stack and keeps its state.
        if (!isInStack(out.get()))
            out->cleanup();
    }
    in->onEnterTransitionDidFinish();
    transition->in_.reset();
    transition->out_.reset();
}

// ---- screen ----

void Director::setFrameSize(float widthPixels, float heightPixels) {
    frameSize_ = Size(widthPixels, heightPixels);
    updateVisibleSize();
}

void Director::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    designSize_ = Size(width, height);
    policy_ = policy;
    updateVisibleSize();
}

void Director::updateVisibleSize() {
    // A 1920 x 1080 window with a design height of 768 gives a width of 768 * 1920 / 1080, about
    // 1365.3. An empty window falls back to the design size, which also avoids dividing by zero.
    if (policy_ == ResolutionPolicy::FIXED_HEIGHT && frameSize_.width > 0 && frameSize_.height > 0)
        visibleSize_ =
            Size(designSize_.height * frameSize_.width / frameSize_.height, designSize_.height);
    else
        visibleSize_ = designSize_;
}

Vec2 Director::convertToGL(Vec2 windowPixels) const {
    if (frameSize_.width <= 0 || frameSize_.height <= 0)
        return windowPixels;
    // Flips y, since window pixels count down from the top. With 1080 pixels showing 768 points, y
    // = 270 becomes 768 - 192 = 576.
    return Vec2(windowPixels.x * visibleSize_.width / frameSize_.width,
                visibleSize_.height - windowPixels.y * visibleSize_.height / frameSize_.height);
}

// ---- loop ----

void Director::stepFrame() {
    if (paused_)
        return;
    inStep_ = true;
    MainThreadQueue::shared().drain();
    // The fixed interval, not measured time, so game speed depends on how often the host calls
    // this.
    const float dt = float(animationInterval_);
    const float gameDt = dt * timeScale_;
    scheduler_.update(gameDt);
    actionManager_.update(gameDt);
    if (TransitionScene* transition = currentTransition())
        transition->advance(dt);
    inStep_ = false;
    // Completion waits until the scheduler and action updates are over, so their callbacks do not
    // see the stage change midway.
    if (TransitionScene* transition = currentTransition(); transition && transition->finished_)
        finishTransition(transition);
    setNextScene();
    ++totalFrames_;
    // Pictures asked for ahead use a slice of each drawn frame, well inside the 16.7 ms of
    // 60 Hz: the steps a slow frame is caught up with must not each add a slice, or a long
    // frame makes the next longer. Where nothing is drawn, each step takes its slice.
    if (!currentRenderDevice().drawsAnything())
        loadAheadDue_ = true;
    loadAheadAfterShowing(); // the drawn frame's slice, unless its host already took it
}

void Director::drawScene(Renderer& renderer) {
    // This copy keeps the scene alive for the whole visit.
    RefPtr<Scene> scene = running_;
    if (scene)
        scene->visit(renderer, AffineTransform::identity());
    renderer.flush();
    loadAheadDue_ = true;
}

void Director::loadAheadAfterShowing() {
    if (!loadAheadDue_)
        return;
    // Cleared first, so the host's call and the next step's share one slice per drawn frame.
    loadAheadDue_ = false;
    TextureCache::getInstance().loadAhead(kLoadAheadSeconds);
}

void Director::pause() {
    paused_ = true;
}
void Director::resume() {
    paused_ = false;
}

} // namespace engine
