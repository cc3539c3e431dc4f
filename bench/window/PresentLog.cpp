// Preloaded into the real program (LD_PRELOAD) to time every frame it presents, from the
// outside and without changing it: SDL_RenderPresent is wrapped, and at exit the moments
// are written, one per line in milliseconds since the first, to $SKYVANE_PRESENT_LOG. Texture
// creations and pixel updates are counted too, into that path with ".textures" appended.
#include <dlfcn.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Rect;

namespace {

using Clock = std::chrono::steady_clock;

struct PresentLog {
    std::vector<Clock::time_point> moments;
    long created = 0, updated = 0;
    PresentLog() { moments.reserve(1 << 20); }
    ~PresentLog() {
        const char* path = std::getenv("SKYVANE_PRESENT_LOG");
        if (!path || moments.empty())
            return;
        std::FILE* out = std::fopen(path, "w");
        if (!out)
            return;
        for (const auto& t : moments)
            std::fprintf(out, "%.3f\n",
                         std::chrono::duration<double, std::milli>(t - moments.front()).count());
        std::fclose(out);
        if (std::FILE* counts = std::fopen((std::string(path) + ".textures").c_str(), "w")) {
            std::fprintf(counts, "%ld %ld\n", created, updated);
            std::fclose(counts);
        }
    }
};

PresentLog& presentLog() {
    static PresentLog log;
    return log;
}

} // namespace

extern "C" void SDL_RenderPresent(SDL_Renderer* renderer) {
    using Present = void (*)(SDL_Renderer*);
    static Present real = reinterpret_cast<Present>(dlsym(RTLD_NEXT, "SDL_RenderPresent"));
    if (real)
        real(renderer);
    presentLog().moments.push_back(Clock::now());
}

extern "C" SDL_Texture* SDL_CreateTexture(SDL_Renderer* renderer, unsigned format, int access,
                                          int w, int h) {
    using Create = SDL_Texture* (*)(SDL_Renderer*, unsigned, int, int, int);
    static Create real = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "SDL_CreateTexture"));
    ++presentLog().created;
    return real ? real(renderer, format, access, w, h) : nullptr;
}

extern "C" int SDL_UpdateTexture(SDL_Texture* texture, const SDL_Rect* rect, const void* pixels,
                                 int pitch) {
    using Update = int (*)(SDL_Texture*, const SDL_Rect*, const void*, int);
    static Update real = reinterpret_cast<Update>(dlsym(RTLD_NEXT, "SDL_UpdateTexture"));
    ++presentLog().updated;
    return real ? real(texture, rect, pixels, pitch) : -1;
}
