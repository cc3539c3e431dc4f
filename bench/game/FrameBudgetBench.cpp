// Frames of a pilot-flown run against the 16.7 ms one frame has at 60 a second, on the GL
// renderer (a window on SDL's offscreen video driver) and on the software one, at 1366 x 768
// and 2400 x 1080.
//
// For each renderer and size the whole run is flown once, timing every frame's update and
// render: the median, 99th percentile and worst frame of the whole run are printed. One timing
// on a shared machine can be a stall (or the first frames' texture uploads), so the three
// slowest frames are then measured again: the same run (same seed, same simulated clocks) is
// flown to each a few times to time its update, and the frame it leaves is drawn many times,
// alternating the engine's path with raw SDL calls drawing the same triangles. The slowest of
// those replays is named the busiest frame.
// With "both", the run is then flown again drawing every frame twice, in turn: opaque pictures
// unblended (the device's way) and everything blended after a clear, in the same minutes.
// Usage: bench_frame_budget [level (32)] [seed (2)] [gl,software] [1366x768,2400x1080] [both]
#include "RunBenchmarkSetup.h"

#include "engine/backend/Platform.h"
#include "engine/backend/sdl/RawGeometry.h"
#include "engine/backend/sdl/SdlRenderDevice.h"
#include "engine/render/Renderer.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr double kBudgetMs = 1000.0 / 60;
constexpr long kFrameCap = 60 * 60 * 10;

using Clock = std::chrono::steady_clock;
double msSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

double median(std::vector<double> v) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
double percentile(std::vector<double> v, double p) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

// One draw call as the engine issued it, with the positions already in output pixels.
struct Batch {
    DeviceTexture* texture = nullptr;
    std::vector<Vertex> vertices;
    std::vector<int> indices;
};

// Keeps every call the engine makes in a frame, to replay them with SDL alone.
class RecordingDevice : public RenderDevice {
  public:
    std::shared_ptr<DeviceTexture> createTexture(const Image&) override { return nullptr; }
    void beginFrame(const Size&, const Color4B&) override { batches.clear(); }
    void drawTriangles(DeviceTexture* t, const Vertex* v, int n, const int* idx, int m) override {
        if (n <= 0 || m <= 0)
            return;
        batches.push_back({t, std::vector<Vertex>(v, v + n), std::vector<int>(idx, idx + m)});
    }
    void endFrame() override {}
    bool readPixels(Image&) override { return false; }
    Size outputPixelSize() const override { return {}; }
    std::vector<Batch> batches;
};

// What a game written straight on SDL would issue for the same sprites on this renderer: a
// rectangle copy for every upright quad (the software renderer's fast path) and triangles for
// the rest, all worked out before timing starts.
struct RawOp {
    SDL_Texture* texture = nullptr;
    bool copy = false;
    SDL_Rect source{};
    SDL_FRect destination{};
    SDL_RendererFlip flip = SDL_FLIP_NONE;
    Uint8 r = 255, g = 255, b = 255, a = 255;
    std::vector<Vertex> vertices;
    std::vector<int> indices;
};

bool uprightQuad(const Vertex* v, const int* idx, int tw, int th, RawOp& op) {
    if (idx[3] != idx[0] || idx[4] != idx[2])
        return false;
    const Vertex* p[4] = {v + idx[0], v + idx[1], v + idx[2], v + idx[5]};
    auto same = [](float a, float b) { return std::fabs(a - b) < 1e-3f; };
    if (!same(p[0]->y, p[1]->y) || !same(p[2]->y, p[3]->y) || !same(p[0]->x, p[3]->x) ||
        !same(p[1]->x, p[2]->x))
        return false;
    if (!same(p[0]->u, p[3]->u) || !same(p[1]->u, p[2]->u) || !same(p[0]->v, p[1]->v) ||
        !same(p[2]->v, p[3]->v))
        return false;
    for (int i = 1; i < 4; ++i)
        if (p[i]->r != p[0]->r || p[i]->g != p[0]->g || p[i]->b != p[0]->b || p[i]->a != p[0]->a)
            return false;
    const float u0 = std::min(p[0]->u, p[1]->u), u1 = std::max(p[0]->u, p[1]->u);
    const float v0 = std::min(p[0]->v, p[3]->v), v1 = std::max(p[0]->v, p[3]->v);
    op.source = {int(std::lround(u0 * float(tw))), int(std::lround(v0 * float(th))),
                 int(std::lround((u1 - u0) * float(tw))), int(std::lround((v1 - v0) * float(th)))};
    if (op.source.w <= 0 || op.source.h <= 0)
        return false;
    const float x0 = std::min(p[0]->x, p[1]->x), x1 = std::max(p[0]->x, p[1]->x);
    const float y0 = std::min(p[0]->y, p[3]->y), y1 = std::max(p[0]->y, p[3]->y);
    op.destination = {x0, y0, x1 - x0, y1 - y0};
    int flip = SDL_FLIP_NONE;
    if ((p[1]->x > p[0]->x) != (p[1]->u > p[0]->u))
        flip |= SDL_FLIP_HORIZONTAL;
    if ((p[3]->y < p[0]->y) != (p[3]->v < p[0]->v))
        flip |= SDL_FLIP_VERTICAL;
    op.flip = SDL_RendererFlip(flip);
    op.r = p[0]->r, op.g = p[0]->g, op.b = p[0]->b, op.a = p[0]->a;
    op.copy = true;
    return true;
}

// SDL's software renderer would copy a quad whose texture is turned by a quarter as an
// upright rectangle, the wrong way round; moving one corner by 1/64 pixel keeps it on the
// triangle path, as the engine's device does, so both paths draw the same picture.
void keepTurnedQuadsOnTriangles(RawOp& op) {
    for (size_t t = 0; t + 2 < op.indices.size(); t += 3)
        for (size_t e = 0; e < 3; ++e) {
            Vertex& a = op.vertices[size_t(op.indices[t + e])];
            const Vertex& b = op.vertices[size_t(op.indices[t + (e + 1) % 3])];
            if (a.y == b.y && a.x != b.x && a.u == b.u) {
                a.y += 1.f / 64;
                break;
            }
        }
}

std::vector<RawOp> rawOps(const std::vector<Batch>& batches, SdlRenderDevice& device) {
    std::vector<RawOp> ops;
    for (const Batch& b : batches) {
        SDL_Texture* texture = device.sdlTextureOf(b.texture);
        auto triangles = [&]() -> RawOp& {
            if (ops.empty() || ops.back().copy || ops.back().texture != texture) {
                ops.push_back({});
                ops.back().texture = texture;
                ops.back().vertices = b.vertices;
            }
            return ops.back();
        };
        size_t i = 0;
        for (; texture && i + 6 <= b.indices.size(); i += 6) {
            RawOp quad;
            quad.texture = texture;
            if (uprightQuad(b.vertices.data(), b.indices.data() + i, b.texture->width(),
                            b.texture->height(), quad))
                ops.push_back(std::move(quad));
            else
                triangles().indices.insert(triangles().indices.end(), b.indices.begin() + long(i),
                                           b.indices.begin() + long(i) + 6);
        }
        if (i < b.indices.size())
            triangles().indices.insert(triangles().indices.end(), b.indices.begin() + long(i),
                                       b.indices.end());
    }
    for (RawOp& op : ops)
        if (!op.copy && op.texture)
            keepTurnedQuadsOnTriangles(op);
    return ops;
}

struct Pass1 {
    long frames = 0;
    std::vector<double> updates, renders;
    std::vector<int> uploads; // textures made and bands uploaded in each frame
    bool goal = false;
};

// Every frame's drawing timed with the device's two ways of drawing opaque pictures, in the
// same minutes: each frame drawn twice, the order changing frame by frame.
struct BothWays {
    std::vector<double> unblended, allBlended;
};

struct Target {
    bool gl = false;
    int width = 1366, height = 768;
};

// One frame drawn and waited for, in milliseconds.
double timedRender(Platform& platform, RawGeometry& sync) {
    auto t0 = Clock::now();
    platform.render();
    sync.finish();
    return msSince(t0);
}

// Flies the run once, timing each frame's update and drawing as flown; with `both`, each frame
// is instead drawn twice, both ways in turn.
Pass1 flyAndTime(Platform& platform, SdlRenderDevice& device, RawGeometry& sync,
                 const Target& target, int level, uint64_t seed, BothWays* both = nullptr) {
    Pass1 out;
    BenchRun bench(level, seed, true, float(target.width), float(target.height));
    if (!bench.run())
        return out;
    auto drawn = [&](bool unblended) {
        device.setOpaqueUnblended(unblended);
        return timedRender(platform, sync);
    };
    while (!bench.over() && out.frames < kFrameCap) {
        auto t0 = Clock::now();
        bench.frame();
        out.updates.push_back(msSince(t0));
        if (!both) {
            out.renders.push_back(timedRender(platform, sync));
            out.uploads.push_back(device.uploadsLastFrame());
        } else {
            // The first drawing of a frame makes its new textures: each way is first every
            // other frame.
            const bool unblendedFirst = out.frames % 2 == 0;
            const double first = drawn(unblendedFirst), second = drawn(!unblendedFirst);
            both->unblended.push_back(unblendedFirst ? first : second);
            both->allBlended.push_back(unblendedFirst ? second : first);
        }
        ++out.frames;
    }
    device.setOpaqueUnblended(true);
    out.goal = bench.run()->player && !bench.run()->player->dead;
    return out;
}

// The frames with the largest update + render as flown, at least a second apart: one timing
// on a shared machine can be a stall, so each is measured again before one is named.
// A frame that made more textures than most (the first frames' pictures) is left out: its time
// is uploads, which a replay does not repeat, and the as-flown figures above count it.
std::vector<long> busiestFrames(const Pass1& pass, size_t count) {
    std::vector<int> uploads = pass.uploads;
    std::nth_element(uploads.begin(), uploads.begin() + long(uploads.size() / 2), uploads.end());
    const int usual = uploads.empty() ? 0 : uploads[uploads.size() / 2];
    std::vector<long> order;
    for (long i = 0; i < pass.frames; ++i)
        if (pass.uploads[size_t(i)] <= usual)
            order.push_back(i);
    auto total = [&](long i) { return pass.updates[size_t(i)] + pass.renders[size_t(i)]; };
    std::sort(order.begin(), order.end(), [&](long a, long b) { return total(a) > total(b); });
    std::vector<long> out;
    for (long f : order) {
        if (out.size() == count)
            break;
        if (std::all_of(out.begin(), out.end(), [&](long g) { return std::abs(g - f) >= 60; }))
            out.push_back(f);
    }
    return out;
}

struct Measured {
    long frame = 0;
    double asFlown = 0, update = 0, engine = 0, copies = 0, geometry = 0;
    double allBlended = 0; // the engine's drawing with blending everywhere and a clear
    size_t calls = 0, triangles = 0, copyCount = 0;
    int unblendedRuns = 0;
    bool skippedClear = false;
    double covered = 0, largestBatch = 0; // pixels filled, in screens
};

// The area of a triangle's part inside the w x h output, in pixels (polygon clipping against
// each edge of the output in turn).
double areaOnScreen(const Vertex& a, const Vertex& b, const Vertex& c, float w, float h) {
    struct P {
        float x, y;
    };
    std::vector<P> poly{{a.x, a.y}, {b.x, b.y}, {c.x, c.y}};
    auto clip = [&](auto inside, auto cross) {
        std::vector<P> out;
        for (size_t i = 0; i < poly.size(); ++i) {
            const P& p = poly[i];
            const P& q = poly[(i + 1) % poly.size()];
            if (inside(p))
                out.push_back(p);
            if (inside(p) != inside(q))
                out.push_back(cross(p, q));
        }
        poly.swap(out);
    };
    auto atX = [](float x) {
        return [x](const P& p, const P& q) {
            return P{x, p.y + (q.y - p.y) * (x - p.x) / (q.x - p.x)};
        };
    };
    auto atY = [](float y) {
        return [y](const P& p, const P& q) {
            return P{p.x + (q.x - p.x) * (y - p.y) / (q.y - p.y), y};
        };
    };
    clip([](const P& p) { return p.x >= 0; }, atX(0));
    clip([w](const P& p) { return p.x <= w; }, atX(w));
    clip([](const P& p) { return p.y >= 0; }, atY(0));
    clip([h](const P& p) { return p.y <= h; }, atY(h));
    double twice = 0;
    for (size_t i = 0; i < poly.size(); ++i) {
        const P& p = poly[i];
        const P& q = poly[(i + 1) % poly.size()];
        twice += double(p.x) * q.y - double(q.x) * p.y;
    }
    return std::fabs(twice) / 2;
}

// Flies the run again to `frame` several times to time that frame's update, then draws the
// frame it leaves over and over through the engine and through SDL alone.
Measured measure(Platform& platform, SdlRenderDevice& device, RawGeometry& sync,
                 const Target& target, int level, uint64_t seed, long frame) {
    constexpr int kReplays = 5, kRedraws = 50;
    Measured m;
    m.frame = frame;
    std::unique_ptr<BenchRun> bench;
    std::vector<double> updates;
    for (int r = 0; r < kReplays; ++r) {
        bench.reset(); // one run at a time: a run owns the director
        bench = std::make_unique<BenchRun>(level, seed, true, float(target.width),
                                           float(target.height));
        for (long i = 0; i < frame && !bench->over(); ++i)
            bench->frame();
        auto t0 = Clock::now();
        bench->frame();
        updates.push_back(msSince(t0));
    }
    m.update = median(updates);

    Director& director = Director::getInstance();
    const Size visible = director.getVisibleSize();
    RecordingDevice recorder;
    Renderer recording(recorder);
    recorder.beginFrame(visible, Color4B::BLACK);
    director.drawScene(recording);
    recording.flush();
    const Size pixels = device.outputPixelSize();
    for (Batch& b : recorder.batches) {
        for (Vertex& v : b.vertices) {
            v.x = v.x * pixels.width / visible.width;
            v.y = pixels.height - v.y * pixels.height / visible.height;
        }
        m.triangles += b.indices.size() / 3;
        double batchArea = 0;
        for (size_t t = 0; t + 2 < b.indices.size(); t += 3)
            batchArea +=
                areaOnScreen(b.vertices[size_t(b.indices[t])], b.vertices[size_t(b.indices[t + 1])],
                             b.vertices[size_t(b.indices[t + 2])], pixels.width, pixels.height);
        batchArea /= double(pixels.width) * pixels.height;
        m.covered += batchArea;
        m.largestBatch = std::max(m.largestBatch, batchArea);
    }
    m.calls = recorder.batches.size();
    SDL_Renderer* sdl = device.sdlRenderer();
    auto drawGeometry = [&] {
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
        SDL_RenderClear(sdl);
        for (const Batch& b : recorder.batches)
            SDL_RenderGeometry(sdl, device.sdlTextureOf(b.texture),
                               reinterpret_cast<const SDL_Vertex*>(b.vertices.data()),
                               int(b.vertices.size()), b.indices.data(), int(b.indices.size()));
        SDL_RenderPresent(sdl);
        sync.finish();
    };
    const std::vector<RawOp> ops = rawOps(recorder.batches, device);
    for (const RawOp& op : ops)
        m.copyCount += op.copy ? 1 : 0;
    auto drawCopies = [&] {
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
        SDL_RenderClear(sdl);
        for (const RawOp& op : ops) {
            if (!op.copy) {
                SDL_RenderGeometry(
                    sdl, op.texture, reinterpret_cast<const SDL_Vertex*>(op.vertices.data()),
                    int(op.vertices.size()), op.indices.data(), int(op.indices.size()));
                continue;
            }
            SDL_SetTextureColorMod(op.texture, op.r, op.g, op.b);
            SDL_SetTextureAlphaMod(op.texture, op.a);
            SDL_RenderCopyExF(sdl, op.texture, &op.source, &op.destination, 0, nullptr, op.flip);
            SDL_SetTextureColorMod(op.texture, 255, 255, 255);
            SDL_SetTextureAlphaMod(op.texture, 255);
        }
        SDL_RenderPresent(sdl);
        sync.finish();
    };
    for (int warm = 0; warm < 5; ++warm) {
        platform.render();
        drawGeometry();
        drawCopies();
    }
    // Alternating, so a change in the machine's load hits every path alike.
    std::vector<double> engineTimes, geometryTimes, copyTimes, allBlendedTimes;
    for (int i = 0; i < kRedraws; ++i) {
        auto t0 = Clock::now();
        platform.render();
        sync.finish();
        engineTimes.push_back(msSince(t0));
        m.unblendedRuns = device.unblendedRunsLastFrame();
        m.skippedClear = device.skippedClearLastFrame();
        device.setOpaqueUnblended(false);
        auto t3 = Clock::now();
        platform.render();
        sync.finish();
        allBlendedTimes.push_back(msSince(t3));
        device.setOpaqueUnblended(true);
        auto t1 = Clock::now();
        drawCopies();
        copyTimes.push_back(msSince(t1));
        auto t2 = Clock::now();
        drawGeometry();
        geometryTimes.push_back(msSince(t2));
    }
    m.engine = median(engineTimes);
    m.allBlended = median(allBlendedTimes);
    m.copies = median(copyTimes);
    m.geometry = median(geometryTimes);
    return m;
}

std::vector<std::string> split(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream in(text);
    for (std::string item; std::getline(in, item, ',');)
        if (!item.empty())
            out.push_back(item);
    return out;
}

// One renderer at one size: the whole run's frames, then the slowest replayed.
bool benchTarget(const Target& target, int level, uint64_t seed, bool compareWays) {
    PlatformConfig config;
    config.video = target.gl ? VideoMode::Window : VideoMode::Offscreen;
    config.audio = false;
    config.widthPixels = target.width;
    config.heightPixels = target.height;
    std::string error;
    auto platform = Platform::create(config, error);
    auto* device = platform ? dynamic_cast<SdlRenderDevice*>(&currentRenderDevice()) : nullptr;
    if (!device || (target.gl && !device->accelerated())) {
        std::printf("no %s renderer at %d x %d: %s\n", target.gl ? "GL" : "software", target.width,
                    target.height, error.c_str());
        return false;
    }
    RawGeometry sync(*device);

    Pass1 pass = flyAndTime(*platform, *device, sync, target, level, seed);
    if (pass.frames == 0) {
        std::printf("no run scene\n");
        return false;
    }
    std::vector<double> totals(pass.updates.size());
    size_t over = 0;
    for (size_t i = 0; i < totals.size(); ++i) {
        totals[i] = pass.updates[i] + pass.renders[i];
        over += totals[i] > kBudgetMs ? 1 : 0;
    }
    const auto worstFrame = long(std::max_element(totals.begin(), totals.end()) - totals.begin());
    std::printf("level %d seed %llu on the %s renderer at %d x %d: %ld frames, %s\n", level,
                static_cast<unsigned long long>(seed), device->rendererName().c_str(), target.width,
                target.height, pass.frames, pass.goal ? "to the goal" : "lost");
    std::printf("  every frame as flown, update + render: median %.2f ms, 99th percentile %.2f ms, "
                "worst %.2f ms "
                "(frame %ld, %d uploads); %.1f %% over the %.1f ms budget\n",
                median(totals), percentile(totals, 0.99), totals[size_t(worstFrame)], worstFrame,
                pass.uploads[size_t(worstFrame)], 100.0 * double(over) / double(totals.size()),
                kBudgetMs);
    std::printf("  update median %.3f ms (99th percentile %.3f ms); render median %.2f ms (99th "
                "percentile %.2f ms)\n",
                median(pass.updates), percentile(pass.updates, 0.99), median(pass.renders),
                percentile(pass.renders, 0.99));
    std::vector<double> withUploads, without;
    for (size_t i = 0; i < totals.size(); ++i)
        (pass.uploads[i] > 0 ? withUploads : without).push_back(totals[i]);
    std::printf(
        "  %zu frames made or filled textures: median %.2f ms, 99th percentile %.2f ms; the "
        "other %zu: median %.2f ms, 99th percentile %.2f ms\n",
        withUploads.size(), median(withUploads), percentile(withUploads, 0.99), without.size(),
        median(without), percentile(without, 0.99));
    if (compareWays) {
        BothWays both;
        flyAndTime(*platform, *device, sync, target, level, seed, &both);
        auto worstOf = [](const std::vector<double>& v) {
            return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
        };
        std::printf("  every frame drawn both ways, in turn (render alone): opaque pictures "
                    "unblended, hidden clear left out: median %.2f ms, 99th percentile %.2f ms, "
                    "worst %.2f ms; everything blended after a clear: median %.2f ms, 99th "
                    "percentile %.2f ms, worst %.2f ms\n",
                    median(both.unblended), percentile(both.unblended, 0.99),
                    worstOf(both.unblended), median(both.allBlended),
                    percentile(both.allBlended, 0.99), worstOf(both.allBlended));
    }

    Measured worst;
    for (long frame : busiestFrames(pass, 3)) {
        Measured m = measure(*platform, *device, sync, target, level, seed, frame);
        m.asFlown = totals[size_t(frame)];
        std::printf(
            "  frame %5ld: as flown %.3f ms, %d uploads; replayed: update %.3f + render %.3f ms "
            "(%zu draw calls, %zu triangles filling %.2f screens, the largest call %.2f; "
            "%d runs unblended, clear %s; blending everything after a clear %.3f ms)\n",
            frame, m.asFlown, pass.uploads[size_t(frame)], m.update, m.engine, m.calls, m.triangles,
            m.covered, m.largestBatch, m.unblendedRuns, m.skippedClear ? "left out" : "made",
            m.allBlended);
        if (m.update + m.engine > worst.update + worst.engine)
            worst = m;
    }
    std::printf("  busiest frame replayed, %ld: update %.3f ms + render %.3f ms = %.3f ms = %.2f "
                "of the budget\n",
                worst.frame, worst.update, worst.engine, worst.update + worst.engine,
                (worst.update + worst.engine) / kBudgetMs);
    std::printf("  its drawing against raw SDL: upright quads copied as rectangles (%zu), the rest "
                "as triangles "
                "%.3f ms, engine/raw %.3f; every batch as one SDL_RenderGeometry call %.3f ms, "
                "engine/raw %.3f\n",
                worst.copyCount, worst.copies, worst.copies > 0 ? worst.engine / worst.copies : 0,
                worst.geometry, worst.geometry > 0 ? worst.engine / worst.geometry : 0);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    const int level = argc > 1 ? std::clamp(std::atoi(argv[1]), 1, 32) : 32;
    const uint64_t seed = argc > 2 ? uint64_t(std::max(1, std::atoi(argv[2]))) : 2;
    const std::vector<std::string> renderers = split(argc > 3 ? argv[3] : "gl,software");
    const std::vector<std::string> sizes = split(argc > 4 ? argv[4] : "1366x768,2400x1080");
    const bool compareWays = argc > 5 && std::string(argv[5]) == "both";
    std::setvbuf(stdout, nullptr, _IOLBF, 0); // each figure as soon as it is measured
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("SDL_VIDEODRIVER", "offscreen", 0); // GL without a display
    bool ok = true;
    for (const std::string& renderer : renderers)
        for (const std::string& size : sizes) {
            Target target;
            target.gl = renderer == "gl";
            if (!target.gl && renderer != "software") {
                std::printf("unknown renderer %s (gl or software)\n", renderer.c_str());
                return 2;
            }
            if (std::sscanf(size.c_str(), "%dx%d", &target.width, &target.height) != 2 ||
                target.width <= 0 || target.height <= 0) {
                std::printf("bad size %s (WxH)\n", size.c_str());
                return 2;
            }
            ok = benchTarget(target, level, seed, compareWays) && ok;
        }
    return ok ? 0 : 1;
}
