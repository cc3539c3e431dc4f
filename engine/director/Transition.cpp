#include "engine/director/Transition.h"

#include "engine/director/Director.h"
#include "engine/system/Services.h"

#include <algorithm>

namespace engine {

void TransitionScene::start(Scene* outgoing) {
    out_ = outgoing == in_.get() ? nullptr : outgoing;
    elapsed_ = 0;
    finished_ = duration_ <= 0;
    applyProgress(finished_ ? 1.f : 0.f);
    if (out_)
        out_->onExitTransitionDidStart();
    if (in_ && !in_->isRunning())
        in_->onEnter();
}

void TransitionScene::advance(float dt) {
    if (finished_)
        return;
    elapsed_ += dt;
    // Summed frame times drift by a few ulps; within a micro-second of the end counts as done.
    double progress = duration_ > 0 ? elapsed_ / duration_ : 1.0;
    if (elapsed_ + 1e-6 >= duration_)
        progress = 1;
    applyProgress(float(std::min(1.0, progress)));
    finished_ = progress >= 1;
}

void TransitionScene::visit(Renderer& renderer, const AffineTransform& parentTransform) {
    if (!isVisible())
        return;
    AffineTransform world = parentTransform.concat(getNodeToParentTransform());
    // Held: drawing code must not see a scene freed by a switch made meanwhile.
    RefPtr<Scene> out = out_, in = in_;
    if (out)
        out->visit(renderer, world);
    if (in)
        in->visit(renderer, world);
    // Anything added to the transition itself (it is the running scene meanwhile) goes on top.
    Scene::visit(renderer, parentTransform);
}

RefPtr<TransitionSlideInR> TransitionSlideInR::create(float duration, Scene* scene) {
    if (!scene) {
        logError("Transition", "TransitionSlideInR without a scene");
        return nullptr;
    }
    if (dynamic_cast<TransitionScene*>(scene)) {
        logError("Transition", "a transition cannot slide in another transition");
        return nullptr;
    }
    auto transition = makeRef<TransitionSlideInR>();
    transition->in_ = scene;
    transition->duration_ = std::max(0.f, duration);
    return transition;
}

void TransitionSlideInR::applyProgress(float progress) {
    if (!in_)
        return;
    float width = Director::getInstance().getVisibleSize().width;
    in_->setPosition(Vec2(width * (1 - progress), 0));
}

} // namespace engine
