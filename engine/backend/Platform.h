#pragma once
// The program's window (or its absence), input and frame loop. Only the implementation files
// know SDL; hosts configure it through these plain types.
#include "engine/core/Geometry.h"
#include "engine/core/Image.h"

#include <functional>
#include <memory>
#include <string>

namespace engine {

enum class VideoMode {
    Window,    // a real window with the GPU renderer
    Offscreen, // no display: software renderer into a surface (screenshots work)
    None       // no drawing at all
};

struct PlatformConfig {
    VideoMode video = VideoMode::Window;
    bool audio = true; // false: the null audio device (records what was played)
    int widthPixels = 1366, heightPixels = 768; // the window's size in window coordinates
    bool fullscreen = false;                    // a window that covers its display
    std::string title;                          // the host names its window
    // Bits per channel, depth and stencil asked of the window's GL context (0: the driver's
    // choice); renderers that do not draw through GL ignore them.
    struct ContextBits {
        int red = 0, green = 0, blue = 0, alpha = 0, depth = 0, stencil = 0;
    } contextBits;
};

// What the loop reports to the host besides touches (which go to the EventDispatcher).
struct PlatformHooks {
    std::function<void()> enteredBackground;   // window minimised or hidden
    std::function<void()> willEnterForeground; // restored
    // SDL keycodes as plain ints (space = 32); alt: an Alt key is held with it.
    std::function<void(int key, bool down, bool alt)> key;
    std::function<void()> quitRequested; // window closed
    // A gamepad's button (SDL_GameControllerButton as a plain int; the left stick comes as the
    // d-pad), from any gamepad connected.
    std::function<void(int button, bool down)> padButton;
    // Touches converted to design points, for a recorder; called before dispatch.
    std::function<void(int phase, int id, Vec2 location)> touchObserved; // 0 down 1 move 2 up
};

class Platform {
  public:
    static std::unique_ptr<Platform> create(const PlatformConfig& config, std::string& error);
    virtual ~Platform() = default;
    virtual void setHooks(PlatformHooks hooks) = 0;
    // Window pixel size (drawable size on HiDPI screens).
    virtual Size pixelSize() const = 0;
    // The window covering its display, or back at its own size (nothing without a window).
    virtual void setFullscreen(bool on) = 0;
    virtual bool isFullscreen() const = 0;
    // The window's own size in window coordinates, as last seen out of full screen; the
    // configured size without a window.
    virtual Size windowSize() const = 0;
    // Handles pending window and input events: touches go to the Director's dispatcher.
    virtual void pollEvents() = 0;
    // Draws the running scene and presents it.
    virtual void render() = 0;
    // Renders the current scene into an image (offscreen and window modes).
    virtual bool screenshot(Image& out) = 0;
    // Real-time loop: steps the Director at a fixed 60 per second (at most a few catch-up
    // steps after a stall), renders once per displayed frame, until the Director's end() or
    // a quit. `beforeStep` runs before every fixed step, also while the Director's animation
    // is stopped and the window shown (the step itself is then skipped).
    virtual void runRealTime(const std::function<void(uint64_t frame)>& beforeStep) = 0;
    // One pass of that loop, for a host whose frames come from outside (a browser's animation
    // frames): events, the fixed steps due since the previous pass, one render. Returns the
    // seconds until the next pass is due, or a negative value once the Director's end() or a
    // quit has come.
    virtual double realTimePass(const std::function<void(uint64_t frame)>& beforeStep) = 0;
};

} // namespace engine
