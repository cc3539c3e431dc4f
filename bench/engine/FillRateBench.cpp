// What a screen of pixels costs the renderer: frames of one opaque picture stretched over the
// whole output (as a run's background is), drawn with SDL calls alone in a few ways: blended
// or not, after a clear or without one, filtered linearly or by nearest texel. Prints each
// way's median frame time and its cost per million pixels, GL and software, at 1366 x 768 and
// 2400 x 1080. The ways are drawn in turn, frame by frame, so a change of the machine's load
// hits them alike.
// Usage: engine_fill_rate_bench [frames per way (200)]
#include "engine/backend/Platform.h"
#include "engine/backend/sdl/RawGeometry.h"
#include "engine/backend/sdl/SdlRenderDevice.h"

#include <SDL.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace engine;

namespace {

// The size of the background atlases.
constexpr int kPictureWidth = 2048, kPictureHeight = 1536;

Image opaquePicture() {
    Image image;
    image.width = kPictureWidth;
    image.height = kPictureHeight;
    image.rgba.resize(size_t(kPictureWidth) * kPictureHeight * 4);
    for (int y = 0; y < kPictureHeight; ++y)
        for (int x = 0; x < kPictureWidth; ++x) {
            uint8_t* p = image.pixel(x, y);
            p[0] = uint8_t(x * 7 + y);
            p[1] = uint8_t(y * 3);
            p[2] = uint8_t(x ^ y);
            p[3] = 255;
        }
    return image;
}

struct Way {
    const char* name;
    int layers; // full-screen pictures a frame
    bool clear, blend, linear;
};

constexpr Way kWays[] = {
    {"clear alone", 0, true, false, true},
    {"clear + picture blended, linear", 1, true, true, true},
    {"clear + picture not blended, linear", 1, true, false, true},
    {"picture not blended, linear, no clear", 1, false, false, true},
    {"clear + picture blended, nearest", 1, true, true, false},
    {"clear + picture blended twice, linear", 2, true, true, true},
};

using Clock = std::chrono::steady_clock;

// CPU time of the whole process, every thread (the GL driver's own included).
double processCpuMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto ms = [](const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

double medianMs(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Two triangles covering the output, the picture a little off the pixel grid as a scrolling
// background is.
void fullScreenQuad(int w, int h, std::vector<Vertex>& vertices, std::vector<int>& indices) {
    const float x0 = -0.37f, x1 = float(w) + 0.37f, y0 = 0, y1 = float(h);
    vertices = {{x0, y1, 255, 255, 255, 255, 0, 0.5f},
                {x1, y1, 255, 255, 255, 255, 0.8f, 0.5f},
                {x1, y0, 255, 255, 255, 255, 0.8f, 0},
                {x0, y0, 255, 255, 255, 255, 0, 0}};
    indices = {0, 1, 2, 0, 2, 3};
}

void benchRenderer(VideoMode mode, int width, int height, int frames) {
    PlatformConfig config;
    config.video = mode;
    config.audio = false;
    config.widthPixels = width;
    config.heightPixels = height;
    std::string error;
    auto platform = Platform::create(config, error);
    auto* device = platform ? dynamic_cast<SdlRenderDevice*>(&currentRenderDevice()) : nullptr;
    if (!device) {
        std::printf("no renderer at %d x %d: %s\n", width, height, error.c_str());
        return;
    }
    const Size pixels = device->outputPixelSize();
    const int w = int(pixels.width), h = int(pixels.height);
    auto picture = device->createTexture(opaquePicture());
    SDL_Texture* texture = device->sdlTextureOf(picture.get());
    SDL_Renderer* sdl = device->sdlRenderer();
    RawGeometry sync(*device);
    std::vector<Vertex> vertices;
    std::vector<int> indices;
    fullScreenQuad(w, h, vertices, indices);

    auto draw = [&](const Way& way) {
        if (way.clear) {
            SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
            SDL_RenderClear(sdl);
        }
        SDL_SetTextureBlendMode(texture, way.blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(texture, way.linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
        for (int i = 0; i < way.layers; ++i)
            SDL_RenderGeometry(sdl, texture, reinterpret_cast<const SDL_Vertex*>(vertices.data()),
                               int(vertices.size()), indices.data(), int(indices.size()));
        SDL_RenderPresent(sdl);
        sync.finish();
    };
    constexpr size_t kWayCount = sizeof(kWays) / sizeof(kWays[0]);
    std::vector<std::vector<double>> times(kWayCount);
    std::vector<double> cpu(kWayCount);
    for (int warm = 0; warm < 3; ++warm)
        for (const Way& way : kWays)
            draw(way);
    for (int f = 0; f < frames; ++f)
        for (size_t i = 0; i < kWayCount; ++i) {
            auto t0 = Clock::now();
            const double cpu0 = processCpuMs();
            draw(kWays[i]);
            cpu[i] += processCpuMs() - cpu0;
            times[i].push_back(
                std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        }
    const double megapixels = double(w) * h / 1e6;
    std::printf("%s renderer at %d x %d (%.2f Mpx), median of %d frames:\n",
                device->rendererName().c_str(), w, h, megapixels, frames);
    for (size_t i = 0; i < kWayCount; ++i) {
        const double ms = medianMs(times[i]);
        std::printf("  %-40s %7.3f ms  %6.3f ms per Mpx drawn; CPU %7.3f ms a frame, all threads\n",
                    kWays[i].name, ms, ms / (megapixels * std::max(1, kWays[i].layers)),
                    cpu[i] / frames);
    }
    picture.reset();
}

} // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    setenv("SDL_VIDEODRIVER", "offscreen", 0); // GL without a display
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    for (VideoMode mode : {VideoMode::Window, VideoMode::Offscreen})
        for (auto [w, h] : {std::pair{1366, 768}, std::pair{2400, 1080}})
            benchRenderer(mode, w, h, frames);
    return 0;
}
