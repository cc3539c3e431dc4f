#pragma once
// Frame-by-frame animation of a Sprite.
#include "engine/action/Action.h"
#include "engine/scene/SpriteFrame.h"

#include <vector>

namespace engine {

class Animation : public Ref {
  public:
    // loops: how many times the frame list plays (the total duration is frames * delay * loops).
    [[nodiscard]] static RefPtr<Animation> create(std::vector<RefPtr<SpriteFrame>> frames,
                                                  float delayPerUnit, unsigned loops = 1);
    const std::vector<RefPtr<SpriteFrame>>& getFrames() const { return frames_; }
    float getDelayPerUnit() const { return delay_; }
    unsigned getLoops() const { return loops_; }
    void setLoops(unsigned loops) { loops_ = loops; }
    // Put the sprite's original frame back when the animation ends or is stopped.
    void setRestoreOriginalFrame(bool restore) { restore_ = restore; }
    bool getRestoreOriginalFrame() const { return restore_; }
    float getDuration() const { return delay_ * float(frames_.size()) * float(loops_); }

  private:
    std::vector<RefPtr<SpriteFrame>> frames_;
    float delay_ = 0;
    unsigned loops_ = 1;
    bool restore_ = false;
};

class Animate : public ActionInterval {
  public:
    [[nodiscard]] static RefPtr<Animate> create(Animation* animation);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    [[nodiscard]] RefPtr<Action> clone() const override;
    Animation* getAnimation() const { return animation_.get(); }
    int currentFrameIndex() const { return currentFrame_; }

  private:
    RefPtr<Animation> animation_;
    RefPtr<SpriteFrame> originalFrame_;
    int currentFrame_ = -1;
};

} // namespace engine
