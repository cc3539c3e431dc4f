#include "../scene/EngineTestSupport.h"

#include "engine/render/NullRenderDevice.h"
#include "engine/render/Renderer.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

using enginetest::blankImage;

const Vec2 kCorners[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
const Vec2 kUvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};

// Draws one quad per letter of `textures` ('a', 'b', or '-' for untextured) and returns the
// device calls the frame took.
int callsFor(const std::string& textures) {
    NullRenderDevice device;
    auto a = device.createTexture(blankImage(4, 4));
    auto b = device.createTexture(blankImage(8, 8));
    Renderer renderer(device);
    device.beginFrame(Size(1366, 768), Color4B::BLACK);
    for (char t : textures)
        renderer.drawQuad(t == 'a'   ? a.get()
                          : t == 'b' ? b.get()
                                     : nullptr,
                          kCorners, kUvs, Color4B::WHITE);
    renderer.flush();
    device.endFrame();
    EXPECT_EQ(device.indicesThisFrame(), int(textures.size()) * 6);
    EXPECT_EQ(renderer.quadsSubmitted(), int(textures.size()));
    return device.drawCallsLastFrame();
}

TEST(RendererBatching, OneCallPerRunOfTheSameTexture) {
    struct Case {
        std::string quads;
        int calls;
    } cases[] = {
        {"", 0},          {"a", 1},     {std::string(5000, 'a'), 1}, {"abababab", 8},
        {"aaabbbaaa", 3}, {"--a--", 3}, // untextured colour quads batch among themselves too
    };
    for (const Case& c : cases)
        EXPECT_EQ(callsFor(c.quads), c.calls) << c.quads.substr(0, 20);
}

TEST(RendererBatching, TrianglesJoinTheQuadBatchAndFlushEmpties) {
    NullRenderDevice device;
    auto a = device.createTexture(blankImage(2, 2));
    Renderer renderer(device);
    device.beginFrame(Size(1366, 768), Color4B::BLACK);
    Vertex tri[7] = {};
    renderer.drawQuad(a.get(), kCorners, kUvs, Color4B::WHITE);
    renderer.drawTriangles(a.get(), tri, 7); // the stray seventh vertex is dropped
    renderer.flush();
    EXPECT_EQ(device.drawCallsThisFrame(), 1);
    EXPECT_EQ(device.indicesThisFrame(), 6 + 6);
    renderer.flush(); // nothing pending: no empty call
    EXPECT_EQ(device.drawCallsThisFrame(), 1);
}

TEST(NullDevice, TexturesKnowTheirSizeAndNothingIsRead) {
    NullRenderDevice device;
    auto t = device.createTexture(blankImage(33, 17));
    EXPECT_EQ(t->width(), 33);
    EXPECT_EQ(t->height(), 17);
    Image out;
    EXPECT_FALSE(device.readPixels(out));
    EXPECT_FALSE(device.drawsAnything());
    // Until a platform installs one, textures are made on the null device.
    EXPECT_FALSE(currentRenderDevice().drawsAnything());
}

} // namespace
} // namespace engine
