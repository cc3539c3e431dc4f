/*
 * Shows an Animation's frames on a Sprite, choosing the frame from eased progress t instead of
 * counting time itself. Animate takes its duration from the Animation once, when created, then
 * reads frames, loops and the restore flag from that shared object on every update.
 * startWithTarget() must run first: it saves the frame that update() and stop() may put back.
 */
#include "engine/action/Animation.h"

#include "engine/scene/Sprite.h"

#include <algorithm>
#include <cmath>

namespace engine {

RefPtr<Animation> Animation::create(std::vector<RefPtr<SpriteFrame>> frames, float delayPerUnit,
                                    unsigned loops) {
    auto a = makeRef<Animation>();
    std::erase_if(frames, [](const RefPtr<SpriteFrame>& f) { return !f; });
    a->frames_ = std::move(frames);
    a->delay_ = std::max(0.f, delayPerUnit);
    a->loops_ = std::max(1u, loops);
    return a;
}

RefPtr<Animate> Animate::create(Animation* animation) {
    auto a = withDuration<Animate>(animation ? animation->getDuration() : 0.f);
    a->animation_ = animation;
    return a;
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    auto* sprite = dynamic_cast<Sprite*>(target);
    originalFrame_ = sprite ? sprite->getSpriteFrame() : nullptr;
    // No frame has this index, so the first update sets its frame even when that is frame 0.
    currentFrame_ = -1;
}

void Animate::update(float t) {
    auto* sprite = dynamic_cast<Sprite*>(target_);
    if (!sprite || !animation_ || animation_->getFrames().empty())
        return;
    const auto& frames = animation_->getFrames();
    const int count = int(frames.size());
    // The end is handled apart because the modulo below would wrap: 4 frames in 2 loops give 8
    // units, and 8 % 4 is frame 0, not the last one.
    if (t >= 1) {
        if (animation_->getRestoreOriginalFrame() && originalFrame_) {
            sprite->setSpriteFrame(originalFrame_.get());
            currentFrame_ = -1;
        } else {
            currentFrame_ = count - 1;
            sprite->setSpriteFrame(frames[currentFrame_].get());
        }
        return;
    }
    // Frame i is shown from i*delay to (i+1)*delay within each loop; the small bias keeps a
    // boundary reached by summed frame times on the later frame.
    double unitsElapsed = double(t) * double(count) * double(animation_->getLoops()) + 1e-4;
    // With 4 frames, 2 loops and t = 0.625, 5.0001 units have passed, which is frame 1 of the
    // second loop.
    int index = int(std::floor(unitsElapsed)) % count;
    if (index != currentFrame_) {
        currentFrame_ = index;
        sprite->setSpriteFrame(frames[index].get());
    }
}

void Animate::stop() {
    // Done before the base class stops, while target_ still names the sprite.
    if (animation_ && animation_->getRestoreOriginalFrame() && originalFrame_)
        if (auto* sprite = dynamic_cast<Sprite*>(target_))
            sprite->setSpriteFrame(originalFrame_.get());
    ActionInterval::stop();
}

RefPtr<Action> Animate::clone() const {
    return create(animation_.get());
}

} // namespace engine
