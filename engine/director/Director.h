#pragma once
// The Director owns the scene stack, the scheduler, the action manager and the event
// dispatcher, and steps the game with a fixed frame time.
#include "engine/action/ActionManager.h"
#include "engine/core/Geometry.h"
#include "engine/director/EventDispatcher.h"
#include "engine/director/Scheduler.h"
#include "engine/scene/Scene.h"

#include <functional>
#include <vector>

namespace engine {

class Renderer;
class TransitionScene;

enum class ResolutionPolicy { FIXED_HEIGHT, EXACT_FIT };

class Director {
  public:
    static Director& getInstance();
    // Frees every scene and service the director holds (tests and orderly exit).
    static void destroyInstance();
    // Whether the instance exists (a node destroyed after destroyInstance() has nothing to detach
    // from).
    static bool hasInstance();

    // ---- scenes ----
    void runWithScene(Scene* scene);
    // Switches wait for the end of the frame step in progress (so a scene replaced from inside
    // a callback finishes the current step first); outside a step, runWithScene switches at
    // once. A TransitionScene argument plays the transition.
    void replaceScene(Scene* scene);
    void pushScene(Scene* scene);
    void popScene();
    Scene* getRunningScene() const;
    // The stack bottom to top (the running scene last; a transition in progress counts as
    // its incoming scene).
    std::vector<Scene*> getSceneStack() const;
    bool isSendCleanupToScene() const { return sendCleanupToScene_; }
    // True while a transition plays (touches are not delivered then).
    bool isTransitionRunning() const;

    // ---- screen ----
    // Window size in pixels; the visible size is computed from it and the design resolution.
    void setFrameSize(float widthPixels, float heightPixels);
    Size getFrameSize() const { return frameSize_; }
    // FIXED_HEIGHT: the visible height is the design height and the width follows the aspect.
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    Size getVisibleSize() const { return visibleSize_; }
    Vec2 getVisibleOrigin() const { return Vec2(); }
    Size getWinSize() const { return visibleSize_; }
    // Window pixels (origin top left) to design points (origin bottom left).
    Vec2 convertToGL(Vec2 windowPixels) const;

    // ---- loop ----
    void setAnimationInterval(double seconds) { animationInterval_ = seconds; }
    double getAnimationInterval() const { return animationInterval_; }
    // Game time per real time for timers, updates and actions (scene transitions keep real
    // time): below 1 the whole game runs slower, each step a shorter stretch of game time.
    void setTimeScale(float scale) { timeScale_ = scale; }
    float getTimeScale() const { return timeScale_; }
    void setDisplayStats(bool on) { displayStats_ = on; }
    // One fixed step: main-thread tasks, scheduler, actions, pending scene switch.
    void stepFrame();
    // Draws the running scene (and a transition in progress) through the renderer.
    void drawScene(Renderer& renderer);
    // The drawn frame's slice of loading ahead, taken by a host loop once the frame is shown,
    // in the time it would wait for the next step; otherwise the next step takes it.
    void loadAheadAfterShowing();
    uint64_t getTotalFrames() const { return totalFrames_; }
    // Paused: stepFrame does nothing but count nothing; drawing continues.
    void pause();
    void resume();
    bool isPaused() const { return paused_; }
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    // Asks the main loop to finish after this frame.
    void end() { endRequested_ = true; }
    bool isEndRequested() const { return endRequested_; }

    Scheduler& getScheduler() { return scheduler_; }
    ActionManager& getActionManager() { return actionManager_; }
    EventDispatcher& getEventDispatcher() { return eventDispatcher_; }

  private:
    Director();
    ~Director();
    void setNextScene();
    void finishTransition(TransitionScene* transition);
    TransitionScene* currentTransition() const;
    bool isInStack(const Scene* scene) const;
    void updateVisibleSize();
    void shutdown();

    std::vector<RefPtr<Scene>> stack_;
    RefPtr<Scene> running_, next_;
    bool sendCleanupToScene_ = false;
    Size frameSize_{1366, 768};
    Size designSize_{1024, 768};
    ResolutionPolicy policy_ = ResolutionPolicy::FIXED_HEIGHT;
    Size visibleSize_{1366, 768};
    double animationInterval_ = 1.0 / 60;
    float timeScale_ = 1;
    bool displayStats_ = false;
    uint64_t totalFrames_ = 0;
    bool paused_ = false, animating_ = true, endRequested_ = false;
    bool inStep_ = false;      // inside stepFrame: scene switches wait for its end
    bool loadAheadDue_ = true; // a frame was drawn since the last slice of loading ahead
    Scheduler scheduler_;
    ActionManager actionManager_;
    EventDispatcher eventDispatcher_;
    friend class TransitionScene;
};

} // namespace engine
