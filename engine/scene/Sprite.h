#pragma once
#include "engine/scene/Node.h"
#include "engine/scene/SpriteFrame.h"

namespace engine {

// A textured quad showing one sprite frame. Content size = the frame's original size.
class Sprite : public Node {
  public:
    Sprite();                                     // anchored at its centre
    [[nodiscard]] static RefPtr<Sprite> create(); // empty, draws nothing
    // A picture from its own file; nullptr when it cannot be loaded (logged once).
    [[nodiscard]] static RefPtr<Sprite> create(const std::string& fileName);
    // A frame from the frame cache; nullptr when the name is unknown (logged).
    [[nodiscard]] static RefPtr<Sprite> createWithSpriteFrameName(const std::string& frameName);
    [[nodiscard]] static RefPtr<Sprite> createWithSpriteFrame(SpriteFrame* frame);
    [[nodiscard]] static RefPtr<Sprite> createWithTexture(Texture2D* texture);

    void setSpriteFrame(SpriteFrame* frame);
    void setSpriteFrame(const std::string& frameName); // unknown names leave the frame as it is
    SpriteFrame* getSpriteFrame() const { return frame_.get(); }
    // True when the sprite shows exactly this frame (same texture and rect).
    bool isFrameDisplayed(const SpriteFrame* frame) const;
    Texture2D* getTexture() const { return frame_ ? frame_->getTexture() : nullptr; }

    void setFlippedX(bool flipped) { flippedX_ = flipped; }
    void setFlippedY(bool flipped) { flippedY_ = flipped; }
    bool isFlippedX() const { return flippedX_; }
    bool isFlippedY() const { return flippedY_; }

    // Where the frame's picture lies in content coordinates (trimmed frames sit inside the
    // untrimmed size) and its texture coordinates at bottom-left, bottom-right, top-right,
    // top-left (flips applied). False when there is nothing to draw.
    bool quadGeometry(Rect& area, Vec2 uvs[4]) const;

    void draw(Renderer& renderer, const AffineTransform& worldTransform) override;
    std::string getDescription() const override { return "Sprite"; }

  protected:
    RefPtr<SpriteFrame> frame_;
    bool flippedX_ = false, flippedY_ = false;
};

} // namespace engine
