#pragma once
// Scene transitions: the incoming scene slides in from the right over a duration.
#include "engine/scene/Scene.h"

namespace engine {

class TransitionScene : public Scene {
public:
    Scene* getInScene() const { return in_.get(); }
    Scene* getOutScene() const { return out_.get(); }
    float getDuration() const { return duration_; }
    std::string getDescription() const override { return "TransitionScene"; }

protected:
    RefPtr<Scene> in_, out_;
    float duration_ = 0;
    friend class Director;
};

class TransitionSlideInR : public TransitionScene {
public:
    static RefPtr<TransitionSlideInR> create(float duration, Scene* scene);
    std::string getDescription() const override { return "TransitionSlideInR"; }
};

} // namespace engine
