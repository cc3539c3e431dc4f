/*
 * Checks how a draw call is split into runs with and without blending, and when a run counts as
 * hiding the whole output. Tests describe a picture as a list of quads, which Call turns into
 * vertex and index arrays. From these, plan() gets the runs and reduces them to one letter per
 * quad, while hides() passes the whole call as a single run. One test in each group goes below the
 * quad helpers, with loose triangles or a moved vertex.
 */
#include "engine/render/BlendRuns.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

constexpr int kTexture = 64;
constexpr float kOutputW = 1000, kOutputH = 500;

// A 64 x 64 texture: its left half opaque, its right half see-through.
const OpaqueTexels& halfOpaque() {
    // Built on the first call and kept until the program ends, so the pointer that plan() puts
    // into its SampledTexture stays valid.
    static const OpaqueTexels texels = [] {
        Image image;
        image.width = image.height = kTexture;
        image.rgba.assign(size_t(kTexture) * kTexture * 4, 255);
        // Lowers alpha to 100 in columns 32 to 63; columns 0 to 31 keep 255.
        for (int y = 0; y < kTexture; ++y)
            for (int x = kTexture / 2; x < kTexture; ++x)
                image.pixel(x, y)[3] = 100;
        return OpaqueTexels(image);
    }();
    return texels;
}

struct Quad {
    float x0, y0, x1, y1; // output pixels, y down
    float u0, u1;         // texture columns 0..1 (all rows)
    uint8_t alpha;
};

// The quads as the batcher writes them: bottom-left, bottom-right, top-right, top-left.
struct Call {
    std::vector<Vertex> vertices;
    std::vector<int> indices;
    explicit Call(const std::vector<Quad>& quads) {
        for (const Quad& q : quads) {
            // Taken before the four vertices are added, so the indices point at this quad: the
            // second quad has base 4 and gets 4, 5, 6, 4, 6, 7.
            const int base = int(vertices.size());
            vertices.push_back({q.x0, q.y1, 255, 255, 255, q.alpha, q.u0, 1});
            vertices.push_back({q.x1, q.y1, 255, 255, 255, q.alpha, q.u1, 1});
            vertices.push_back({q.x1, q.y0, 255, 255, 255, q.alpha, q.u1, 0});
            vertices.push_back({q.x0, q.y0, 255, 255, 255, q.alpha, q.u0, 0});
            for (int i : {0, 1, 2, 0, 2, 3})
                indices.push_back(base + i);
        }
    }
};

// The runs as letters, one per quad: 'o' drawn without blending, 'b' blended.
std::string plan(const std::vector<Quad>& quads, bool textured = true) {
    const Call call(quads);
    // Without a texture there are no texels to consult, so the pointer is null and only the vertex
    // colours can decide.
    const SampledTexture texture{textured ? &halfOpaque() : nullptr, kTexture, kTexture, textured};
    std::vector<BlendRun> runs;
    planBlendRuns(texture, call.vertices.data(), call.indices.data(), int(call.indices.size()),
                  runs);
    std::string out;
    int next = 0;
    for (const BlendRun& run : runs) {
        // Runs must follow each other from index 0 with no gap or overlap; with the total checked
        // after the loop, every index is drawn once and in order.
        EXPECT_EQ(run.firstIndex, next);
        next += run.indexCount;
        // Six indices make a quad, so a run of 12 gives two letters. Two neighbouring runs of the
        // same kind would read like one: the string shows the choice for each quad, not the number
        // of runs.
        out += std::string(size_t(run.indexCount / 6), run.blend ? 'b' : 'o');
    }
    EXPECT_EQ(next, int(call.indices.size()));
    return out;
}

const Quad kBackground{0, 0, 1000, 500, 0, 0.4f, 255}; // opaque texels, half a million px
const Quad kSprite{10, 10, 60, 60, 0.6f, 0.9f, 255};   // see-through texels
const Quad kSmallOpaque{10, 10, 60, 60, 0, 0.4f, 255}; // opaque but 2,500 px
const Quad kFaded{0, 0, 1000, 500, 0, 0.4f, 254};      // opaque texels, faded
// u = 0.5 is column 32, the very border, where filtering mixes in a texel of alpha 100.
const Quad kEdge{0, 0, 1000, 500, 0, 0.5f, 255};       // filtering reaches the other half

TEST(BlendRuns, ALargeQuadOfOpaqueTexelsAtFullAlphaIsDrawnWithoutBlending) {
    struct Case {
        std::vector<Quad> quads;
        std::string runs;
        const char* what;
    } cases[] = {
        {{kBackground}, "o", "the background alone"},
        {{kBackground, kBackground, kSprite, kSprite}, "oobb", "background tiles, then sprites"},
        {{kSprite, kBackground, kSprite}, "bob", "order is kept"},
        {{kFaded}, "b", "a fading picture blends"},
        {{kEdge}, "b", "texels beside the edge are sampled too"},
        {{kSmallOpaque}, "b", "too small to pay for a call of its own"},
        {{kSprite, kSmallOpaque, kSprite}, "bbb", "a small opaque quad joins its neighbours"},
        {{}, "", "nothing"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(plan(c.quads), c.runs) << c.what;
}

TEST(BlendRuns, AnUntexturedQuadIsOpaqueByItsColoursAlone) {
    // The sprite's see-through texture columns do not count; it joins the background's run.
    EXPECT_EQ(plan({kSprite, kBackground}, false), "oo");
    // Alpha 254 is enough to need blending, even with no texture.
    EXPECT_EQ(plan({kFaded}, false), "b");
}

TEST(BlendRuns, TrianglesOutsideQuadsAreJudgedOneByOne) {
    // The first triangle samples columns 0 to 19.2, all opaque; the second 44.8 to 57.6, all
    // see-through. Their six indices do not follow the 0, 1, 2, 0, 2, 3 pattern of a quad.
    std::vector<Vertex> v = {
        {0, 0, 255, 255, 255, 255, 0, 0},       {1000, 0, 255, 255, 255, 255, 0.3f, 0},
        {0, 500, 255, 255, 255, 255, 0, 1},     {0, 0, 255, 255, 255, 255, 0.7f, 0},
        {1000, 0, 255, 255, 255, 255, 0.9f, 0}, {0, 500, 255, 255, 255, 255, 0.7f, 1}};
    const std::vector<int> indices = {0, 1, 2, 3, 4, 5, 0, 1}; // a part triangle at the end
    std::vector<BlendRun> runs;
    planBlendRuns({&halfOpaque(), kTexture, kTexture, true}, v.data(), indices.data(),
                  int(indices.size()), runs);
    // Must stop the test on failure, since the lines below index both runs.
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_FALSE(runs[0].blend);
    EXPECT_EQ(runs[0].indexCount, 3);
    EXPECT_TRUE(runs[1].blend);
    // Three indices of the second triangle plus the two left over: the remainder joins the last
    // run, so the counts still add up to 8.
    EXPECT_EQ(runs[1].indexCount, 5);
}

bool hides(const std::vector<Quad>& quads) {
    const Call call(quads);
    // The run starts at index 0 and spans the whole call, marked as not blended. An empty list
    // gives a run of zero indices, which hides nothing.
    return hidesOutput(call.vertices.data(), call.indices.data(),
                       {0, int(call.indices.size()), false}, kOutputW, kOutputH);
}

// Tiles may overlap, as 600 to 602 does, or just touch, as at 500. A gap of one pixel between
// them, or half a row at the top, is enough to fail.
TEST(BlendRuns, TilesSideBySideHideTheOutputOnlyWhenTheyLeaveNoGap) {
    struct Case {
        std::vector<Quad> quads;
        bool hidden;
        const char* what;
    } cases[] = {
        {{{-0.4f, 0, 1000.3f, 500, 0, 1, 255}}, true, "one picture over it all"},
        {{{600, -1, 1100, 501, 0, 1, 255}, {-300, -1, 602, 501, 0, 1, 255}},
         true,
         "overlapping tiles, in any order"},
        {{{0, 0, 500, 500, 0, 1, 255}, {500, 0, 1000, 500, 0, 1, 255}}, true, "edge to edge"},
        {{{0, 0, 499, 500, 0, 1, 255}, {500, 0, 1000, 500, 0, 1, 255}}, false, "a gap"},
        {{{0, 0.5f, 1000, 500, 0, 1, 255}}, false, "a row left at the top"},
        {{{0, 0, 999, 500, 0, 1, 255}}, false, "a column left at the right"},
        {{{0, 0, 1000, 250, 0, 1, 255}, {0, 250, 1000, 500, 0, 1, 255}}, true, "full-width bands"},
        {{}, false, "nothing"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hides(c.quads), c.hidden) << c.what;
}

TEST(BlendRuns, ATurnedPictureIsNotCountedAsHidingTheOutput) {
    Call call({{-100, -100, 1100, 600, 0, 1, 255}});
    // Moves the bottom-right corner from y = 600 to 630. The shape still covers the 1000 x 500
    // output, but only axis-aligned rectangles are counted, so the answer errs towards not hidden.
    call.vertices[1].y += 30; // no longer a rectangle along the axes
    EXPECT_FALSE(
        hidesOutput(call.vertices.data(), call.indices.data(), {0, 6, false}, kOutputW, kOutputH));
}

} // namespace
} // namespace engine
