#include "engine/backend/soft/SoftwareTriangles.h"

#include <algorithm>
#include <cmath>

namespace engine::software_triangles {
namespace {

// The rasteriser's products must stay below 2^31: positions are in half pixels (so twice the
// area in its units is four times ours), and a factor of two is kept in hand.
constexpr double kProductLimit = 2147483647.0 / 4 / 2;
// Colours are interpolated with the same products (0..255 a channel), so the texel bound is
// never taken below that.
constexpr double kSmallestBound = 255;

double doubledArea(const Vertex& a, const Vertex& b, const Vertex& c) {
    return std::fabs(double(b.x - a.x) * double(c.y - a.y) - double(c.x - a.x) * double(b.y - a.y));
}

double largestTexel(std::initializer_list<const Vertex*> corners, int textureWidth,
                    int textureHeight) {
    double largest = kSmallestBound;
    for (const Vertex* v : corners)
        largest = std::max({largest, std::fabs(double(v->u) * textureWidth) + 1,
                            std::fabs(double(v->v) * textureHeight) + 1});
    return largest;
}

// Pieces along each side so that every piece of a shape of this doubled area is safe.
int piecesPerSide(double area, double texel) {
    double safe = safeDoubledArea(texel);
    return area <= safe ? 1 : int(std::ceil(std::sqrt(area / safe)));
}

uint8_t mix(uint8_t a, uint8_t b, float t) {
    return uint8_t(std::lround(float(a) + (float(b) - float(a)) * t));
}

Vertex lerp(const Vertex& a, const Vertex& b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, mix(a.r, b.r, t),
            mix(a.g, b.g, t),      mix(a.b, b.b, t),      mix(a.a, b.a, t),
            a.u + (b.u - a.u) * t, a.v + (b.v - a.v) * t};
}

// A grid of n x n cells over the quad a b c d (a b c, a c d in the batcher's order).
void splitQuad(std::vector<Vertex>& vertices, std::vector<int>& out, const int corner[4], int n) {
    const Vertex a = vertices[size_t(corner[0])], b = vertices[size_t(corner[1])],
                 c = vertices[size_t(corner[2])], d = vertices[size_t(corner[3])];
    int first = int(vertices.size());
    for (int j = 0; j <= n; ++j) {
        float t = float(j) / float(n);
        Vertex left = lerp(a, d, t), right = lerp(b, c, t);
        for (int i = 0; i <= n; ++i)
            vertices.push_back(lerp(left, right, float(i) / float(n)));
    }
    auto at = [&](int i, int j) { return first + j * (n + 1) + i; };
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i)
            out.insert(out.end(), {at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j),
                                   at(i + 1, j + 1), at(i, j + 1)});
}

// A triangle cut into n x n similar pieces: rows of upright and upside-down triangles.
void splitTriangle(std::vector<Vertex>& vertices, std::vector<int>& out, const int corner[3],
                   int n) {
    const Vertex a = vertices[size_t(corner[0])], b = vertices[size_t(corner[1])],
                 c = vertices[size_t(corner[2])];
    int first = int(vertices.size());
    // Row j (0 at the side a b) holds n - j + 1 points from a-c to b-c.
    std::vector<int> rowStart;
    for (int j = 0; j <= n; ++j) {
        rowStart.push_back(int(vertices.size()) - first);
        float t = float(j) / float(n);
        Vertex left = lerp(a, c, t), right = lerp(b, c, t);
        int count = n - j;
        for (int i = 0; i <= count; ++i)
            vertices.push_back(count == 0 ? left : lerp(left, right, float(i) / float(count)));
    }
    auto at = [&](int i, int j) { return first + rowStart[size_t(j)] + i; };
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n - j; ++i) {
            out.insert(out.end(), {at(i, j), at(i + 1, j), at(i, j + 1)});
            if (i + 1 < n - j)
                out.insert(out.end(), {at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)});
        }
}

} // namespace

double safeDoubledArea(double texel) {
    return kProductLimit / std::max(texel, kSmallestBound);
}

void splitLarge(std::vector<Vertex>& vertices, std::vector<int>& indices, int textureWidth,
                int textureHeight) {
    std::vector<int> out;
    out.reserve(indices.size());
    size_t t = 0;
    while (t + 2 < indices.size()) {
        const int* tri = &indices[t];
        bool quad = t + 5 < indices.size() && indices[t + 3] == tri[0] && indices[t + 4] == tri[2];
        if (quad) {
            const int corner[4] = {tri[0], tri[1], tri[2], indices[t + 5]};
            const Vertex &a = vertices[size_t(corner[0])], &b = vertices[size_t(corner[1])],
                         &c = vertices[size_t(corner[2])], &d = vertices[size_t(corner[3])];
            double area = std::max(doubledArea(a, b, c), doubledArea(a, c, d));
            int n =
                piecesPerSide(area, largestTexel({&a, &b, &c, &d}, textureWidth, textureHeight));
            if (n == 1)
                out.insert(out.end(), indices.begin() + long(t), indices.begin() + long(t) + 6);
            else
                splitQuad(vertices, out, corner, n);
            t += 6;
            continue;
        }
        const Vertex &a = vertices[size_t(tri[0])], &b = vertices[size_t(tri[1])],
                     &c = vertices[size_t(tri[2])];
        int n = piecesPerSide(doubledArea(a, b, c),
                              largestTexel({&a, &b, &c}, textureWidth, textureHeight));
        if (n == 1)
            out.insert(out.end(), tri, tri + 3);
        else
            splitTriangle(vertices, out, tri, n);
        t += 3;
    }
    indices = std::move(out);
}

} // namespace engine::software_triangles
