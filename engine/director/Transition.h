#pragma once
// Scene transitions: the incoming scene slides in from the right over a duration.
#include "engine/scene/Scene.h"

namespace engine {

// Played by the Director: it starts when the switch to it happens, advances with each frame
// step, and when done the incoming scene takes its place in the stack.
class TransitionScene : public Scene {
  public:
    Scene* getInScene() const { return in_.get(); }
    Scene* getOutScene() const { return out_.get(); }
    float getDuration() const { return duration_; }
    bool isFinished() const { return finished_; }
    // Draws the outgoing scene, then the incoming one in front.
    void visit(Renderer& renderer, const AffineTransform& parentTransform) override;
    std::string getDescription() const override { return "TransitionScene"; }

  protected:
    // Places the scenes for progress 0 and enters the incoming scene.
    virtual void start(Scene* outgoing);
    void advance(float dt);
    // Progress 0..1 of the transition applied to the scenes.
    virtual void applyProgress(float progress) = 0;

    RefPtr<Scene> in_, out_;
    float duration_ = 0;
    double elapsed_ = 0;
    bool finished_ = false;
    friend class Director;
};

class TransitionSlideInR : public TransitionScene {
  public:
    [[nodiscard]] static RefPtr<TransitionSlideInR> create(float duration, Scene* scene);
    std::string getDescription() const override { return "TransitionSlideInR"; }

  protected:
    // The incoming scene moves from x = visible width to 0; the outgoing one stays.
    void applyProgress(float progress) override;
};

} // namespace engine
