/*
 * Builds coloured triangles in node coordinates and hands them to the renderer when the node is
 * drawn. Shape calls append whole triples to one shared list, so shapes pile up in call order
 * until clear(). Polygon borders are made of segments, and segments end in circles. Drawing works
 * on a transformed and tinted copy of the list, so moving or fading the node needs no rebuild.
 */
#include "engine/scene/DrawNode.h"

#include "engine/render/Renderer.h"
#include "engine/system/Services.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Twice the signed area of triangle o, a, b: positive for a left turn, 0 when the points are
// collinear. (0,0), (1,0), (0,1) gives 1.
float cross(Vec2 o, Vec2 a, Vec2 b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

bool insideTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    // Counter-clockwise triangle; points on an edge count as inside so no ear swallows a vertex.
    return cross(a, b, p) >= 0 && cross(b, c, p) >= 0 && cross(c, a, p) >= 0;
}

uint8_t toByte(float v) {
    return uint8_t(std::lround(std::clamp(v, 0.f, 1.f) * 255));
}

} // namespace

RefPtr<DrawNode> DrawNode::create() {
    return makeRef<DrawNode>();
}

void DrawNode::drawPolygon(const std::vector<Vec2>& points, const Color4F& fill, float borderWidth,
                           const Color4F& border) {
    // Ear clipping: works for any simple polygon, convex or concave, either winding.
    std::vector<Vec2> poly;
    // Repeated neighbours, and a last point that closes the outline, would make zero-length edges
    // whose corners can never be ears.
    for (const Vec2& p : points)
        if (poly.empty() || !(p == poly.back()))
            poly.push_back(p);
    if (poly.size() > 1 && poly.front() == poly.back())
        poly.pop_back();
    if (poly.size() < 3) {
        logWarn("DrawNode", "drawPolygon needs at least 3 distinct points");
        return;
    }
    // Shoelace sum, twice the signed area: the unit square taken counter-clockwise gives 2. A
    // negative sum means clockwise, and the points are reversed because the ear test below expects
    // left turns at convex corners.
    double area = 0;
    for (size_t i = 0; i < poly.size(); ++i) {
        const Vec2& a = poly[i];
        const Vec2& b = poly[(i + 1) % poly.size()];
        area += double(a.x) * b.y - double(b.x) * a.y;
    }
    if (area < 0)
        std::reverse(poly.begin(), poly.end());

    // Points all on one line have no area to fill, yet their border is still drawn below.
    if (fill.a > 0 && area != 0) {
        std::vector<size_t> left(poly.size());
        for (size_t i = 0; i < left.size(); ++i)
            left[i] = i;
        size_t guard = 0; // a self-intersecting outline may have no ear: stop instead of spinning
        size_t i = 0;
        // Clipping an ear removes one index, so a simple outline of n points ends as n - 2
        // triangles. The guard counts corners refused in a row, and a full round without an ear
        // ends the loop.
        while (left.size() > 3 && guard < left.size()) {
            size_t n = left.size();
            // Adding n before subtracting 1 keeps the unsigned index from wrapping below zero when
            // i is 0.
            size_t ip = left[(i + n - 1) % n], ic = left[i % n], in = left[(i + 1) % n];
            Vec2 a = poly[ip], b = poly[ic], c = poly[in];
            // A reflex or straight corner is no ear; a convex one is refused if another remaining
            // vertex lies in its triangle.
            bool ear = cross(a, b, c) > 0;
            for (size_t k = 0; ear && k < n; ++k) {
                size_t j = left[k];
                if (j == ip || j == ic || j == in)
                    continue;
                if (insideTriangle(poly[j], a, b, c))
                    ear = false;
            }
            if (ear) {
                vertices_.push_back({a, fill});
                vertices_.push_back({b, fill});
                vertices_.push_back({c, fill});
                left.erase(left.begin() + long(i % n));
                guard = 0;
                // After the erase, i already names the next corner, unless the last one was cut:
                // with 5 left and i = 4, 4 remain and i returns to 0.
                if (i >= left.size())
                    i = 0;
            } else {
                ++guard;
                i = (i + 1) % n;
            }
        }
        if (left.size() == 3) {
            vertices_.push_back({poly[left[0]], fill});
            vertices_.push_back({poly[left[1]], fill});
            vertices_.push_back({poly[left[2]], fill});
        } else {
            logWarn("DrawNode", "drawPolygon: the outline crosses itself; filled only in part");
        }
    }
    // drawSegment takes a radius, so half the width falls on either side of the outline. The round
    // caps fill the gaps at the corners.
    if (borderWidth > 0 && border.a > 0)
        for (size_t k = 0; k < poly.size(); ++k)
            drawSegment(poly[k], poly[(k + 1) % poly.size()], borderWidth / 2, border);
}

void DrawNode::drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color) {
    Vec2 bl(origin.x, origin.y), br(destination.x, origin.y), tr(destination.x, destination.y),
        tl(origin.x, destination.y);
    vertices_.insert(
        vertices_.end(),
        {{bl, color}, {br, color}, {tr, color}, {bl, color}, {tr, color}, {tl, color}});
}

void DrawNode::drawDot(const Vec2& centre, float radius, const Color4F& color) {
    drawSolidCircle(centre, radius, color, 32);
}

void DrawNode::drawSolidCircle(const Vec2& centre, float radius, const Color4F& color,
                               int segments) {
    if (radius <= 0)
        return;
    segments = std::max(3, segments);
    // A fan around the centre with its rim points on the circle. One triangle's b and the next
    // one's a come from the same expression, so neighbours meet without a crack.
    const float step = 2 * 3.14159265358979323846f / float(segments);
    for (int k = 0; k < segments; ++k) {
        Vec2 a = centre + Vec2(std::cos(step * float(k)), std::sin(step * float(k))) * radius;
        Vec2 b =
            centre + Vec2(std::cos(step * float(k + 1)), std::sin(step * float(k + 1))) * radius;
        vertices_.insert(vertices_.end(), {{centre, color}, {a, color}, {b, color}});
    }
}

void DrawNode::drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color) {
    if (radius <= 0)
        return;
    Vec2 d = to - from;
    float length = d.length();
    // The quad is the line pushed out sideways by the radius: (0,0) to (10,0) with radius 2 gives
    // n = (0,2) and corners at y = 2 and y = -2. Equal end points skip the division by zero and
    // leave just the caps, a dot.
    if (length > 0) {
        Vec2 n = Vec2(-d.y, d.x) * (radius / length);
        Vec2 a = from + n, b = to + n, c = to - n, e = from - n;
        vertices_.insert(vertices_.end(),
                         {{a, color}, {b, color}, {c, color}, {a, color}, {c, color}, {e, color}});
    }
    // Round caps.
    drawSolidCircle(from, radius, color, 12);
    drawSolidCircle(to, radius, color, 12);
}

void DrawNode::clear() {
    vertices_.clear();
}

void DrawNode::draw(Renderer& renderer, const AffineTransform& worldTransform) {
    if (vertices_.empty() || getDisplayedOpacity() == 0)
        return;
    const float opacity = getDisplayedOpacity() / 255.f;
    const Color3B& tint = getDisplayedColor();
    std::vector<Vertex> out;
    out.reserve(vertices_.size());
    // Colours are multiplied as fractions and rounded once: red 0.5 under a tint of 128 becomes
    // byte 64.
    for (const ColoredVertex& v : vertices_) {
        Vec2 p = worldTransform.apply(v.position);
        out.push_back({p.x, p.y, toByte(v.color.r * tint.r / 255.f),
                       toByte(v.color.g * tint.g / 255.f), toByte(v.color.b * tint.b / 255.f),
                       toByte(v.color.a * opacity), 0, 0});
    }
    renderer.drawTriangles(nullptr, out.data(), int(out.size()));
}

} // namespace engine
