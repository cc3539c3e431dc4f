// Preloaded into the real program (LD_PRELOAD) to time every frame it presents, from the
// outside and without changing it: SDL_RenderPresent is wrapped, and at exit the moments
// are written, one per line in milliseconds since the first, to $SKYVANE_PRESENT_LOG.
#include <dlfcn.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

struct SDL_Renderer;

namespace {

using Clock = std::chrono::steady_clock;

struct PresentLog {
    std::vector<Clock::time_point> moments;
    PresentLog() { moments.reserve(1 << 20); }
    ~PresentLog() {
        const char* path = std::getenv("SKYVANE_PRESENT_LOG");
        if (!path || moments.empty()) return;
        std::FILE* out = std::fopen(path, "w");
        if (!out) return;
        for (const auto& t : moments)
            std::fprintf(out, "%.3f\n", std::chrono::duration<double, std::milli>(t - moments.front()).count());
        std::fclose(out);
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
    if (real) real(renderer);
    presentLog().moments.push_back(Clock::now());
}
