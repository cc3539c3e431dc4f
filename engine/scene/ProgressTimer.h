#pragma once
// Shows a part of a sprite as a horizontal or vertical bar.
#include "engine/scene/Sprite.h"

namespace engine {

class ProgressTimer : public Node {
  public:
    enum class Type { BAR };
    [[nodiscard]] static RefPtr<ProgressTimer> create(Sprite* sprite);
    void setType(Type type) { type_ = type; }
    Type getType() const { return type_; }
    // Where the bar starts (0..1 of the sprite). With change rate (1,0) and midpoint (0,y)
    // the bar grows from the left edge to the right.
    void setMidpoint(const Vec2& midpoint) { midpoint_ = midpoint; }
    const Vec2& getMidpoint() const { return midpoint_; }
    // How much each axis follows the percentage (1 = fully, 0 = always whole).
    void setBarChangeRate(const Vec2& rate) { changeRate_ = rate; }
    const Vec2& getBarChangeRate() const { return changeRate_; }
    void setPercentage(float percentage); // clamped to 0..100
    float getPercentage() const { return percentage_; }
    Sprite* getSprite() const { return sprite_.get(); }
    // The part of the sprite's content shown now, in the sprite's content coordinates.
    Rect visibleRect() const;
    void draw(Renderer& renderer, const AffineTransform& worldTransform) override;
    std::string getDescription() const override { return "ProgressTimer"; }

  private:
    RefPtr<Sprite> sprite_;
    Type type_ = Type::BAR;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 changeRate_{1, 1};
    float percentage_ = 0;
};

} // namespace engine
