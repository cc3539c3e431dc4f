// Frame time of a scene of sprites from one atlas drawn through the engine (Director, Sprite
// nodes, Renderer, device) against the same vertices handed straight to SDL_RenderGeometry,
// on the same renderer in the same process. Prints both and their ratio for the GPU renderer
// (on SDL's offscreen video driver unless a display is chosen) and the software renderer.
#include <cstddef>

#include "engine/backend/Platform.h"
#include "engine/backend/sdl/RawGeometry.h"
#include "engine/backend/sdl/SdlRenderDevice.h"
#include "engine/director/Director.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/Texture.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

using namespace engine;

namespace {

// A 1024-pixel side divided into 64-pixel cells gives 16 per row and column, which is where the
// 256 frames come from. runOne cuts its frames with the same constants, so the picture and the
// rectangles stay in step.
constexpr int kAtlasSize = 1024, kCell = 64, kCells = kAtlasSize / kCell;

// 256 frames: each a soft-edged disc of its own colour, so blending does real work.
Image makeAtlas() {
    Image atlas;
    atlas.width = atlas.height = kAtlasSize;
    atlas.rgba.assign(size_t(kAtlasSize) * kAtlasSize * 4, 0);
    for (int cy = 0; cy < kCells; ++cy)
        for (int cx = 0; cx < kCells; ++cx)
            for (int y = 0; y < kCell; ++y)
                for (int x = 0; x < kCell; ++x) {
                    // The half pixel measures from pixel centres, so offsets run evenly from -31.5
                    // to 31.5 and the disc sits in the middle of its cell. Dividing by 32 makes d
                    // equal 1 at the cell's edge.
                    float dx = x - kCell / 2.f + 0.5f, dy = y - kCell / 2.f + 0.5f;
                    float d = std::sqrt(dx * dx + dy * dy) / (kCell / 2.f);
                    uint8_t* p = atlas.pixel(cx * kCell + x, cy * kCell + y);
                    p[0] = uint8_t(40 + cx * 13);
                    p[1] = uint8_t(40 + cy * 13);
                    p[2] = uint8_t(255 - (x + y));
                    // Opaque up to d = 0.2, then a linear fade that would reach zero at d = 1.2.
                    // At the middle of a cell's side d is about 0.98, so alpha is still about 54
                    // there, and only the corners are fully clear.
                    p[3] = uint8_t(std::clamp(1.2f - d, 0.f, 1.f) * 255);
                }
    return atlas;
}

// Records what the engine hands to a device, to give the raw path the very same vertices.
class RecordingDevice : public RenderDevice {
  public:
    std::shared_ptr<DeviceTexture> createTexture(const Image&) override { return nullptr; }
    void beginFrame(const Size&, const Color4B&) override {
        vertices.clear();
        indices.clear();
        calls = 0;
    }
    // Joins all calls of a frame into one vertex list and one index list. Incoming indices count
    // from the start of their own call, so they are shifted by the vertices already stored: after
    // a first call of 4 vertices, index 0 of the second becomes 4. Only the last texture is kept,
    // which suffices because every sprite uses the same atlas.
    void drawTriangles(DeviceTexture* t, const Vertex* v, int n, const int* idx, int m) override {
        texture = t;
        int base = int(vertices.size());
        vertices.insert(vertices.end(), v, v + n);
        for (int i = 0; i < m; ++i)
            indices.push_back(base + idx[i]);
        ++calls;
    }
    void endFrame() override {}
    bool readPixels(Image&) override { return false; }
    Size outputPixelSize() const override { return {}; }

    std::vector<Vertex> vertices;
    std::vector<int> indices;
    DeviceTexture* texture = nullptr;
    int calls = 0;
};

using Clock = std::chrono::steady_clock;

// Takes its own copy to sort, leaving the caller's order alone. An even count yields the upper of
// the two middle values: for 300 times, the 151st smallest.
double medianMs(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Times are medians in milliseconds. walkMs is measured in a separate loop against the recorder,
// not subtracted from engineMs.
struct Result {
    std::string renderer;
    double engineMs = 0, rawMs = 0, walkMs = 0;
    int drawCalls = 0;
};

bool runOne(VideoMode mode, int sprites, int frames, bool rotate, Result& result) {
    PlatformConfig config;
    config.video = mode;
    config.audio = false;
    config.widthPixels = 1366;
    config.heightPixels = 768;
    std::string error;
    auto platform = Platform::create(config, error);
    if (!platform) {
        std::printf("  (skipped: %s)\n", error.c_str());
        return false;
    }
    auto* device = dynamic_cast<SdlRenderDevice*>(&currentRenderDevice());
    if (!device)
        return false;
    result.renderer = device->rendererName();

    Director& director = Director::getInstance();
    director.setDesignResolutionSize(1024, 768, ResolutionPolicy::FIXED_HEIGHT);
    Size visible = director.getVisibleSize();
    RefPtr<Texture2D> atlas = Texture2D::createWithImage(makeAtlas(), "bench-atlas");
    std::vector<RefPtr<SpriteFrame>> frameList;
    // Frames run row by row: i = 17 is column 1, row 1, so its rectangle starts at (64, 64).
    for (int i = 0; i < kCells * kCells; ++i)
        frameList.push_back(SpriteFrame::create(
            atlas.get(), Rect(float(i % kCells * kCell), float(i / kCells * kCell), kCell, kCell)));

    auto scene = Scene::create();
    auto layer = Layer::create();
    scene->addChild(layer.get());
    // The fixed seed repeats the same scene on every run of one build. A rotated scene draws an
    // extra number per sprite, so its placements differ from the unrotated scene's from the second
    // sprite on.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(0, 1);
    for (int i = 0; i < sprites; ++i) {
        auto sprite = Sprite::createWithSpriteFrame(frameList[random() % frameList.size()].get());
        sprite->setPosition(unit(random) * visible.width, unit(random) * visible.height);
        sprite->setScale(0.4f + 0.6f * unit(random));
        if (rotate)
            sprite->setRotation(unit(random) * 360);
        layer->addChild(sprite.get());
    }
    director.runWithScene(scene.get());
    director.stepFrame();

    // The engine's vertices for this scene, mapped to pixels as the device maps them.
    RecordingDevice recorder;
    Renderer recording(recorder);
    recorder.beginFrame(visible, Color4B::BLACK);
    director.drawScene(recording);
    Size pixels = device->outputPixelSize();
    std::vector<Vertex> pixelVertices = recorder.vertices;
    // Scene y grows upwards and pixel y downwards, so y = 0 lands on the bottom edge and y =
    // visible.height on 0. Working on a copy keeps this conversion out of the timed loops.
    for (Vertex& v : pixelVertices) {
        v.x = v.x * pixels.width / visible.width;
        v.y = pixels.height - v.y * pixels.height / visible.height;
    }

    // The engine's own share: walking the tree, transforms, batching (no device work).
    std::vector<double> walkTimes;
    for (int i = 0; i < 50; ++i) {
        auto t0 = Clock::now();
        // Clearing first stops the recording from growing with each walk. The scene does not
        // change, so the indices left by the last walk still match pixelVertices from the first.
        // The time includes the recorder's copying.
        recorder.beginFrame(visible, Color4B::BLACK);
        director.drawScene(recording);
        walkTimes.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    result.walkMs = medianMs(walkTimes);

    RawGeometry raw(*device);
    std::vector<double> engineTimes, rawTimes;
    for (int warm = 0; warm < 3; ++warm) {
        platform->render();
        raw.drawFrame(recorder.texture, pixelVertices, recorder.indices, Color4B::BLACK);
    }
    // Waits for the warm-up's drawing, so none of it is charged to the first timed engine frame.
    raw.finish();
    // Alternating frames, so changes in the machine's load hit both paths alike.
    for (int i = 0; i < frames; ++i) {
        auto t0 = Clock::now();
        platform->render();
        // Each path waits for its own drawing before the clock is read; otherwise work still
        // queued by the engine would count as raw time. t1 both ends one span and starts the
        // other.
        raw.finish();
        auto t1 = Clock::now();
        raw.drawFrame(recorder.texture, pixelVertices, recorder.indices, Color4B::BLACK);
        raw.finish();
        auto t2 = Clock::now();
        engineTimes.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        rawTimes.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
    }
    result.engineMs = medianMs(engineTimes);
    result.rawMs = medianMs(rawTimes);
    result.drawCalls = device->drawCallsLastFrame();
    // The director, frames and atlas are released while the platform still exists; being declared
    // before them, it is also destroyed after the remaining scene objects. The next runOne then
    // starts with a new director.
    Director::destroyInstance();
    frameList.clear();
    atlas = nullptr;
    return true;
}

void report(const char* label, VideoMode mode, int sprites, int frames, bool rotate) {
    Result r;
    std::printf("%s: %d sprites from one atlas%s, %d frames per path\n", label, sprites,
                rotate ? ", rotated" : "", frames);
    if (!runOne(mode, sprites, frames, rotate, r))
        return;
    // A ratio of 1 means the engine costs no more than the bare SDL call, and 1.2 means a fifth
    // more. A raw time of zero prints 0 instead of dividing.
    std::printf("  renderer %-10s engine %8.3f ms   raw SDL %8.3f ms   engine/raw %.3f   "
                "(draw calls per frame: %d; scene walk and batching alone %.3f ms)\n",
                r.renderer.c_str(), r.engineMs, r.rawMs, r.rawMs > 0 ? r.engineMs / r.rawMs : 0,
                r.drawCalls, r.walkMs);
}

} // namespace

int main(int argc, char** argv) {
    // Text that is not a number reads as 0 and is raised to 1.
    int sprites = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5000;
    // Headless unless told otherwise: SDL's offscreen video driver gives a GL renderer.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // The final 0 keeps a value already set in the environment, which is how a caller picks
    // another driver. Both must be set before report creates a platform.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    report("GPU renderer", VideoMode::Window, sprites, 300, true);
    report("GPU renderer", VideoMode::Window, sprites, 300, false);
    report("software renderer", VideoMode::Offscreen, sprites, 60, false);
    // Rotated sprites in software get a tenth of the count, 500 by default, and fewer frames.
    report("software renderer", VideoMode::Offscreen, sprites / 10, 30, true);
    return 0;
}
