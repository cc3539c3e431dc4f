#pragma once
// Filled shapes in node coordinates, kept until clear().
#include "engine/scene/Node.h"

#include <vector>

namespace engine {

class DrawNode : public Node {
  public:
    [[nodiscard]] static RefPtr<DrawNode> create();
    // A convex or concave simple polygon, filled, with an optional border.
    void drawPolygon(const std::vector<Vec2>& points, const Color4F& fill, float borderWidth = 0,
                     const Color4F& border = Color4F(0, 0, 0, 0));
    void drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    void drawDot(const Vec2& centre, float radius, const Color4F& color);
    void drawSolidCircle(const Vec2& centre, float radius, const Color4F& color, int segments = 32);
    void drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color);
    void clear();
    size_t triangleCount() const { return vertices_.size() / 3; }
    void draw(Renderer& renderer, const AffineTransform& worldTransform) override;
    std::string getDescription() const override { return "DrawNode"; }

  private:
    struct ColoredVertex {
        Vec2 position;
        Color4F color;
    };
    std::vector<ColoredVertex> vertices_; // triangles
};

} // namespace engine
