// Preloaded into the real program (LD_PRELOAD) to time every frame it presents, from the
// outside and without changing it: SDL_RenderPresent, texture creation, pixel uploads and
// texture destruction are wrapped. At exit one line per presented frame is written to
// $SKYVANE_PRESENT_LOG:
//   end (ms since the first present) | time inside SDL_RenderPresent (ms) | time creating and
//   uploading textures (ms) | textures created | bytes uploaded | bytes held in live textures |
//   resident memory (kB) | time decoding PNG rows (ms) | time setting text (ms) | end on the
//   steady clock (ms, CLOCK_MONOTONIC: the clock `perf record -k CLOCK_MONOTONIC` stamps with) |
//   time asleep in SDL_Delay (ms) | processor time the presenting thread used (ms) | resident
//   memory mapped from files (kB: the program and its libraries, the GL driver's among them)
// so that a long gap can be split into the driver's drawing, our uploads, picture decoding,
// text, the loop's wait and the rest of the game's work; on a loaded machine the processor
// time tells the work from the time the thread waited for a processor.
// Totals go to that path with ".textures" appended: textures created, pixel updates, the
// largest bytes held in live textures at once.
#include <dlfcn.h>
#include <pthread.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;
// SDL_Rect's layout.
struct SDL_Rect {
    int x, y, w, h;
};
struct SDL_Surface;
struct _TTF_Font;
struct png_struct_def;

namespace {

using Clock = std::chrono::steady_clock;

double msBetween(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

struct Resident {
    long kb = 0, fileKb = 0; // all of it, and the pages mapped from files (program, libraries)
};

Resident resident() {
    long pages = 0, all = 0, shared = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld %ld", &pages, &all, &shared) != 3)
            all = shared = 0;
        std::fclose(f);
    }
    return {all * 4, shared * 4}; // 4 kB pages
}

double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000 + double(t.tv_nsec) / 1e6;
}

struct Frame {
    Clock::time_point end;
    double presentMs, uploadMs;
    long created;
    long long uploadedBytes, liveBytes;
    Resident rss;
    double decodeMs, textMs, sleepMs, cpuMs;
};

struct PresentLog {
    std::vector<Frame> frames;
    long created = 0, updated = 0;
    // This frame's so far.
    double uploadMs = 0, decodeMs = 0, textMs = 0, sleepMs = 0;
    // Made by the game's first texture, on the thread that draws and presents.
    pthread_t presenter = pthread_self();
    double cpuAtLastPresent = threadCpuMs();
    long createdNow = 0;
    long long uploadedNow = 0;
    std::unordered_map<const SDL_Texture*, long long> sizes; // bytes of each live texture
    long long liveBytes = 0, peakLiveBytes = 0;
    PresentLog() { frames.reserve(1 << 20); }
    ~PresentLog() {
        const char* path = std::getenv("SKYVANE_PRESENT_LOG");
        if (!path || frames.empty())
            return;
        std::FILE* out = std::fopen(path, "w");
        if (!out)
            return;
        for (const Frame& f : frames)
            std::fprintf(out, "%.3f %.3f %.3f %ld %lld %lld %ld %.3f %.3f %.3f %.3f %.3f %ld\n",
                         msBetween(frames.front().end, f.end), f.presentMs, f.uploadMs, f.created,
                         f.uploadedBytes, f.liveBytes, f.rss.kb, f.decodeMs, f.textMs,
                         msBetween(Clock::time_point(), f.end), f.sleepMs, f.cpuMs, f.rss.fileKb);
        std::fclose(out);
        if (std::FILE* counts = std::fopen((std::string(path) + ".textures").c_str(), "w")) {
            std::fprintf(counts, "%ld %ld %lld\n", created, updated, peakLiveBytes);
            std::fclose(counts);
        }
    }
};

PresentLog& presentLog() {
    static PresentLog log;
    return log;
}

template <typename F> F real(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" void SDL_RenderPresent(SDL_Renderer* renderer) {
    using Present = void (*)(SDL_Renderer*);
    static Present next = real<Present>("SDL_RenderPresent");
    const Clock::time_point start = Clock::now();
    if (next)
        next(renderer);
    PresentLog& log = presentLog();
    const Clock::time_point end = Clock::now();
    const double cpu = threadCpuMs();
    log.frames.push_back({end, msBetween(start, end), log.uploadMs, log.createdNow, log.uploadedNow,
                          log.liveBytes, resident(), log.decodeMs, log.textMs, log.sleepMs,
                          cpu - log.cpuAtLastPresent});
    log.cpuAtLastPresent = cpu;
    log.sleepMs = 0;
    log.uploadMs = 0;
    log.decodeMs = 0;
    log.textMs = 0;
    log.createdNow = 0;
    log.uploadedNow = 0;
}

extern "C" void SDL_Delay(unsigned ms) {
    using Delay = void (*)(unsigned);
    static Delay next = real<Delay>("SDL_Delay");
    const Clock::time_point start = Clock::now();
    if (next)
        next(ms);
    PresentLog& log = presentLog();
    if (pthread_equal(log.presenter, pthread_self()))
        log.sleepMs += msBetween(start, Clock::now());
}

extern "C" SDL_Texture* SDL_CreateTexture(SDL_Renderer* renderer, unsigned format, int access,
                                          int w, int h) {
    using Create = SDL_Texture* (*)(SDL_Renderer*, unsigned, int, int, int);
    static Create next = real<Create>("SDL_CreateTexture");
    PresentLog& log = presentLog();
    const Clock::time_point start = Clock::now();
    SDL_Texture* texture = next ? next(renderer, format, access, w, h) : nullptr;
    log.uploadMs += msBetween(start, Clock::now());
    ++log.created;
    ++log.createdNow;
    if (texture) {
        const long long bytes = 4LL * w * h;
        log.sizes[texture] = bytes;
        log.liveBytes += bytes;
        log.peakLiveBytes = std::max(log.peakLiveBytes, log.liveBytes);
    }
    return texture;
}

extern "C" int SDL_UpdateTexture(SDL_Texture* texture, const SDL_Rect* rect, const void* pixels,
                                 int pitch) {
    using Update = int (*)(SDL_Texture*, const SDL_Rect*, const void*, int);
    static Update next = real<Update>("SDL_UpdateTexture");
    PresentLog& log = presentLog();
    const Clock::time_point start = Clock::now();
    const int result = next ? next(texture, rect, pixels, pitch) : -1;
    log.uploadMs += msBetween(start, Clock::now());
    ++log.updated;
    if (rect) // a band of rows
        log.uploadedNow += 4LL * rect->w * rect->h;
    else if (auto it = log.sizes.find(texture); it != log.sizes.end())
        log.uploadedNow += it->second;
    return result;
}

extern "C" void SDL_DestroyTexture(SDL_Texture* texture) {
    using Destroy = void (*)(SDL_Texture*);
    static Destroy next = real<Destroy>("SDL_DestroyTexture");
    PresentLog& log = presentLog();
    if (auto it = log.sizes.find(texture); it != log.sizes.end()) {
        log.liveBytes -= it->second;
        log.sizes.erase(it);
    }
    if (next)
        next(texture);
}

extern "C" void png_read_row(png_struct_def* png, unsigned char* row, unsigned char* display) {
    using Read = void (*)(png_struct_def*, unsigned char*, unsigned char*);
    static Read next = real<Read>("png_read_row");
    const Clock::time_point start = Clock::now();
    next(png, row, display);
    presentLog().decodeMs += msBetween(start, Clock::now());
}

// SDL_Color's layout, passed by value.
struct Colour {
    unsigned char r, g, b, a;
};

extern "C" SDL_Surface* TTF_RenderUTF8_Blended(_TTF_Font* font, const char* text, Colour fg) {
    using Render = SDL_Surface* (*)(_TTF_Font*, const char*, Colour);
    static Render next = real<Render>("TTF_RenderUTF8_Blended");
    const Clock::time_point start = Clock::now();
    SDL_Surface* surface = next(font, text, fg);
    presentLog().textMs += msBetween(start, Clock::now());
    return surface;
}

extern "C" int TTF_SizeUTF8(_TTF_Font* font, const char* text, int* w, int* h) {
    using Size = int (*)(_TTF_Font*, const char*, int*, int*);
    static Size next = real<Size>("TTF_SizeUTF8");
    const Clock::time_point start = Clock::now();
    const int result = next(font, text, w, h);
    presentLog().textMs += msBetween(start, Clock::now());
    return result;
}
