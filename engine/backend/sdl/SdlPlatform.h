#pragma once
// The platform on SDL: a window with the GPU renderer, an offscreen surface with the software
// renderer, or no video at all. It feeds input to the Director and runs the fixed-step loop.
#include "engine/backend/Platform.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/Renderer.h"

#include <map>

struct SDL_Window;
union SDL_Event;

namespace engine {

class SdlGamepads;

class SdlPlatform : public Platform {
  public:
    static std::unique_ptr<SdlPlatform> create(const PlatformConfig& config, std::string& error);
    ~SdlPlatform() override;

    void setHooks(PlatformHooks hooks) override { hooks_ = std::move(hooks); }
    Size pixelSize() const override;
    void setFullscreen(bool on) override;
    bool isFullscreen() const override;
    Size windowSize() const override;
    void pollEvents() override;
    void render() override;
    bool screenshot(Image& out) override;
    void runRealTime(const std::function<void(uint64_t frame)>& beforeStep) override;
    double realTimePass(const std::function<void(uint64_t frame)>& beforeStep) override;

    // Handles one polled SDL event.
    void handleEvent(const SDL_Event& event);
    // What events turn into. Pointer positions are in window coordinates (origin top left, as
    // SDL reports them); phase 0 down, 1 move, 2 up; id 0 is the mouse.
    void pointer(int phase, int id, float windowX, float windowY);
    void windowShown(bool shown); // false: minimised, hidden or out of focus
    RenderDevice& device() { return *device_; }
    bool inBackground() const { return background_; }

    // Steps of 1/60 s due after `elapsedSeconds` of real time, given the time not yet stepped
    // (updated): at most `maxSteps`, dropping the rest of a long stall.
    static int stepsDue(double& pending, double elapsedSeconds, double step, int maxSteps);

  private:
    explicit SdlPlatform(const PlatformConfig& config);
    void drawFrame();
    void updateFrameSize();
    Vec2 toDesign(float windowX, float windowY) const;
    void touch(int phase, int id, Vec2 location);
    void enterBackground();
    void enterForeground();

    PlatformConfig config_;
    PlatformHooks hooks_;
    SDL_Window* window_ = nullptr;
    Size windowSize_; // the window's own size while it is full screen
    std::unique_ptr<RenderDevice> device_;
    std::unique_ptr<Renderer> renderer_;
    bool sdlStarted_ = false;
    bool background_ = false;
    bool mouseDown_ = false;
    std::map<long long, int> fingers_;      // SDL finger id -> touch id
    std::unique_ptr<SdlGamepads> gamepads_; // windows only
    bool vsync_ = false;
    struct RealTimeLoop {
        bool started = false;
        uint64_t last = 0;  // performance counter at the previous pass
        double pending = 0; // real time not yet stepped
        uint64_t frame = 0; // fixed steps taken
    } loop_;
};

} // namespace engine
