/*
 * Splits one draw call's indices into consecutive runs that need blending or can do without it,
 * and tests whether a run covers the output. planBlendRuns classes each quad or lone triangle by
 * corner alpha and by the texture's opaque blocks, merging equal neighbours; a second pass turns
 * small opaque runs back to blended and merges again. hidesOutput then judges the geometry of one
 * run. Nothing is kept between calls, and the runs, in order, hold each index once.
 */
#include "engine/render/BlendRuns.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr uint8_t kFullAlpha = 255;
constexpr float kSameEdge = 1e-3f;

// Two triangles as the batcher writes a quad: a b c, a c d.
bool quadAt(const int* indices, int at, int count) {
    // The bounds test comes first, so the later reads stay inside the call. Indices 0 1 2 0 2 3
    // pass: the fourth repeats the first and the fifth repeats the third.
    return at + 6 <= count && indices[at + 3] == indices[at] && indices[at + 4] == indices[at + 2];
}

bool opaque(const SampledTexture& texture, const Vertex* vertices, const int* indices, int count) {
    float u0 = 1, v0 = 1, u1 = 0, v1 = 0;
    for (int k = 0; k < count; ++k) {
        const Vertex& p = vertices[indices[k]];
        if (p.a != kFullAlpha)
            return false;
        u0 = std::min(u0, p.u), u1 = std::max(u1, p.u);
        v0 = std::min(v0, p.v), v1 = std::max(v1, p.v);
    }
    if (!texture.textured)
        return true;
    // The box around the corners is tested, not the triangle itself, so an opaque triangle beside
    // see-through texels may still be blended, which costs time but no pixels.
    return texture.texels &&
           texture.texels->coversOnlyOpaque(u0 * float(texture.width), v0 * float(texture.height),
                                            u1 * float(texture.width), v1 * float(texture.height));
}

double pixelsOf(const Vertex* vertices, const int* indices, const BlendRun& run) {
    double twice = 0;
    for (int t = run.firstIndex; t + 3 <= run.firstIndex + run.indexCount; t += 3) {
        const Vertex &a = vertices[indices[t]], &b = vertices[indices[t + 1]],
                     &c = vertices[indices[t + 2]];
        // The cross product is twice the triangle's area, with a sign that depends on winding. A
        // 128 x 128 quad adds 16384 twice and halves to 16384, just enough to stay unblended.
        twice += std::fabs(double(b.x - a.x) * double(c.y - a.y) -
                           double(c.x - a.x) * double(b.y - a.y));
    }
    return twice / 2;
}

void append(std::vector<BlendRun>& runs, int first, int count, bool blend) {
    if (!runs.empty() && runs.back().blend == blend)
        runs.back().indexCount += count;
    else
        runs.push_back({first, count, blend});
}

struct Span {
    float from, to;
};

// Whether spans laid along [0, length] leave no gap in it.
bool spansCover(std::vector<Span>& spans, float length) {
    std::sort(spans.begin(), spans.end(),
              [](const Span& a, const Span& b) { return a.from < b.from; });
    float reach = 0;
    for (const Span& s : spans) {
        // Spans are sorted by start, so once one begins past the reach no later one can fill the
        // gap. 0-50 and 50-100 cover 100; 0-50 and 51-100 stop at 50.
        if (s.from > reach)
            break;
        reach = std::max(reach, s.to);
    }
    return reach >= length;
}

} // namespace

void planBlendRuns(const SampledTexture& texture, const Vertex* vertices, const int* indices,
                   int indexCount, std::vector<BlendRun>& out) {
    out.clear();
    int at = 0;
    while (at + 3 <= indexCount) {
        const int count = quadAt(indices, at, indexCount) ? 6 : 3;
        append(out, at, count, !opaque(texture, vertices, indices + at, count));
        at += count;
    }
    if (at < indexCount) // a part triangle draws nothing; it stays with what it followed
        append(out, at, indexCount - at, out.empty() || out.back().blend);
    // Small opaque runs go back to blending, joining the runs on either side.
    size_t kept = 0;
    // Compacts in place: kept never passes i, so no unread run is overwritten. Blended 6, small
    // opaque 6, blended 6 becomes one blended run of 18.
    for (size_t i = 0; i < out.size(); ++i) {
        BlendRun run = out[i];
        if (!run.blend && pixelsOf(vertices, indices, run) < kLeastUnblendedPixels)
            run.blend = true;
        if (kept > 0 && out[kept - 1].blend == run.blend)
            out[kept - 1].indexCount += run.indexCount;
        else
            out[kept++] = run;
    }
    out.resize(kept);
}

bool hidesOutput(const Vertex* vertices, const int* indices, const BlendRun& run, float width,
                 float height) {
    std::vector<Span> across, down; // full-height and full-width rectangles
    const int end = run.firstIndex + run.indexCount;
    // Stops at the first indices that do not form a quad; what follows is not counted, which can
    // only turn the answer to false. run.blend is not looked at, so the caller must pass an opaque
    // run.
    for (int q = run.firstIndex; quadAt(indices, q, end); q += 6) {
        const Vertex &a = vertices[indices[q]], &b = vertices[indices[q + 1]],
                     &c = vertices[indices[q + 2]], &d = vertices[indices[q + 5]];
        auto same = [](float p, float r) { return std::fabs(p - r) < kSameEdge; };
        if (!same(a.x, d.x) || !same(b.x, c.x) || !same(a.y, b.y) || !same(c.y, d.y))
            continue; // turned: not counted
        const float x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x);
        const float y0 = std::min(a.y, d.y), y1 = std::max(a.y, d.y);
        if (y0 <= 0 && y1 >= height)
            across.push_back({x0, x1});
        if (x0 <= 0 && x1 >= width)
            down.push_back({y0, y1});
    }
    return spansCover(across, width) || spansCover(down, height);
}

} // namespace engine
