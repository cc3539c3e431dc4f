/*
 * Cuts large shapes with splitLarge and measures what comes back. The shapes are built by hand,
 * and their total area and texture mapping are recorded before the call, because the call rewrites
 * the vertex and index lists in place. Afterwards the pieces are compared with those records:
 * their size against safeDoubledArea, their summed area, and the texture coordinates of the
 * vertices they use.
 */
#include "engine/backend/soft/SoftwareTriangles.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine {
namespace {

namespace st = software_triangles;

Vertex corner(float x, float y, float u, float v) {
    return {x, y, 255, 255, 255, 255, u, v};
}

// The cross product of two edges, without the final halving, so the result can be compared
// directly with safeDoubledArea.
double doubledArea(const Vertex& a, const Vertex& b, const Vertex& c) {
    return std::fabs(double(b.x - a.x) * double(c.y - a.y) - double(c.x - a.x) * double(b.y - a.y));
}

// Texture coordinates as an affine function of position, from the first triangle's corners.
struct AffineUv {
    double m[2][3];
    // Solves for the two slopes by Cramer's rule, k = 0 for u and k = 1 for v. The corners must
    // not lie on one line, or det is zero. For the lone triangle, u rises by 0.5 over 2400 pixels
    // across, so dx is 0.5 / 2400 and dy is 0.
    explicit AffineUv(const Vertex& a, const Vertex& b, const Vertex& c) {
        double det = double(b.x - a.x) * (c.y - a.y) - double(c.x - a.x) * (b.y - a.y);
        for (int k = 0; k < 2; ++k) {
            double fa = k ? a.v : a.u, fb = k ? b.v : b.u, fc = k ? c.v : c.u;
            double dx = ((fb - fa) * (c.y - a.y) - (fc - fa) * (b.y - a.y)) / det;
            double dy = ((fc - fa) * (b.x - a.x) - (fb - fa) * (c.x - a.x)) / det;
            m[k][0] = dx;
            m[k][1] = dy;
            // The constant term is chosen so that at(k, a) gives back the coordinate of corner a.
            m[k][2] = fa - dx * a.x - dy * a.y;
        }
    }
    double at(int k, const Vertex& p) const { return m[k][0] * p.x + m[k][1] * p.y + m[k][2]; }
};

struct Shape {
    const char* name;
    std::vector<Vertex> vertices;
    std::vector<int> indices;
    bool mustSplit;
};

// A picture turned by 30 degrees, about 1930 pixels a side, from a corner of a 2048 atlas, as
// the batcher writes it; the same small; and a lone large triangle.
std::vector<Shape> shapes() {
    auto turnedQuad = [](float side) {
        float c = std::cos(0.5236f) * side, s = std::sin(0.5236f) * side;
        return std::vector<Vertex>{
            corner(700, 400, 0, 0.25f), corner(700 + c, 400 + s, 0.25f, 0.25f),
            corner(700 + c - s, 400 + s + c, 0.25f, 0), corner(700 - s, 400 + c, 0, 0)};
    };
    return {
        {"large turned quad", turnedQuad(1930), {0, 1, 2, 0, 2, 3}, true},
        {"small turned quad", turnedQuad(100), {0, 1, 2, 0, 2, 3}, false},
        {"lone large triangle",
         {corner(0, 0, 0.5f, 0.5f), corner(2400, 0, 1, 0.5f), corner(0, 1080, 0.5f, 1)},
         {0, 1, 2},
         true},
    };
}

// Every piece is within the safe size, the pieces cover exactly the shape's area, and every
// vertex keeps the texture mapping of the shape it came from.
TEST(SoftwareTriangles, LargeShapesAreCutIntoSafePiecesWithTheSameMapping) {
    constexpr int kAtlas = 2048;
    // Taken by value, since the split changes the shape's own lists.
    for (Shape shape : shapes()) {
        SCOPED_TRACE(shape.name);
        double areaBefore = 0;
        for (size_t t = 0; t < shape.indices.size(); t += 3)
            areaBefore += doubledArea(shape.vertices[size_t(shape.indices[t])],
                                      shape.vertices[size_t(shape.indices[t + 1])],
                                      shape.vertices[size_t(shape.indices[t + 2])]);
        AffineUv mapping(shape.vertices[0], shape.vertices[1], shape.vertices[2]);
        size_t trianglesBefore = shape.indices.size() / 3;

        st::splitLarge(shape.vertices, shape.indices, kAtlas, kAtlas);

        ASSERT_EQ(shape.indices.size() % 3, 0u);
        EXPECT_EQ(shape.indices.size() / 3 > trianglesBefore, shape.mustSplit);
        double areaAfter = 0, largestTexel = 0;
        // The size limit depends on the largest texture coordinate in texels: 0.25 * 2048 = 512
        // for the quads, 2048 for the lone triangle.
        for (const Vertex& v : shape.vertices)
            largestTexel = std::max({largestTexel, v.u * double(kAtlas), v.v * double(kAtlas)});
        for (size_t t = 0; t < shape.indices.size(); t += 3) {
            const Vertex &a = shape.vertices[size_t(shape.indices[t])],
                         &b = shape.vertices[size_t(shape.indices[t + 1])],
                         &c = shape.vertices[size_t(shape.indices[t + 2])];
            double area = doubledArea(a, b, c);
            EXPECT_LE(area, st::safeDoubledArea(largestTexel));
            areaAfter += area;
        }
        // A gap between pieces would lower the sum and an overlap would raise it; the tolerance is
        // relative because the areas differ widely between shapes.
        EXPECT_NEAR(areaAfter, areaBefore, areaBefore * 1e-4);
        for (int i : shape.indices) {
            const Vertex& v = shape.vertices[size_t(i)];
            EXPECT_NEAR(v.u, mapping.at(0, v), 1e-4);
            EXPECT_NEAR(v.v, mapping.at(1, v), 1e-4);
        }
    }
}

} // namespace
} // namespace engine
