#include "engine/backend/sdl/SdlPlatform.h"
#include "engine/audio/AudioEngine.h"
#include "engine/backend/sdl/SdlGamepads.h"
#include "engine/backend/sdl/SdlMixerAudioDevice.h"
#include "engine/backend/sdl/SdlRenderDevice.h"
#include "engine/backend/soft/SoftwareRenderDevice.h"
#include "engine/director/Director.h"
#include "engine/render/NullRenderDevice.h"
#include "engine/system/Services.h"

#include <SDL.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {
namespace {

const char* const kTag = "platform";
constexpr int kMaxCatchUpSteps = 4;
#ifdef __EMSCRIPTEN__
// A page's renderer draws through WebGL: a canvas made without GL would be made again for the
// renderer, which SDL reports as the window hidden and shown, sending a fresh game away.
constexpr Uint32 kWindowFlags = SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_OPENGL;
#else
constexpr Uint32 kWindowFlags = SDL_WINDOW_ALLOW_HIGHDPI;
#endif
// How often a loop in the background looks for the window to come back.
constexpr double kBackgroundWaitSeconds = 0.016;
#ifdef __GLIBC__
// Blocks from this size up (a picture's device copy on a software GL: 6-17 MB) come from the
// system and go back to it when freed. Left to itself the allocator raises this bound to the
// largest block freed, and an atlas given back while no screen draws it stays in the heap.
constexpr int kOwnMappingBytes = 4 << 20;
// Fixing that bound fixes this one too, at 128 kB unless set: the heap's top was then given
// back after almost every frame, each time stopping every drawing thread (40 ms once).
constexpr int kHeapTopKeptBytes = 2 * kOwnMappingBytes;
#endif

} // namespace

SdlPlatform::SdlPlatform(const PlatformConfig& config)
    : config_(config), windowSize_(float(config.widthPixels), float(config.heightPixels)) {}

std::unique_ptr<SdlPlatform> SdlPlatform::create(const PlatformConfig& config, std::string& error) {
    std::unique_ptr<SdlPlatform> p(new SdlPlatform(config));
    int w = std::max(1, config.widthPixels), h = std::max(1, config.heightPixels);
    switch (config.video) {
    case VideoMode::Window: {
#ifdef __GLIBC__
        mallopt(M_MMAP_THRESHOLD, kOwnMappingBytes);
        mallopt(M_TRIM_THRESHOLD, kHeapTopKeptBytes);
#endif
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            error = std::string("no video: ") + SDL_GetError();
            return nullptr;
        }
        p->sdlStarted_ = true;
        const PlatformConfig::ContextBits& bits = config.contextBits;
        const std::pair<SDL_GLattr, int> asked[] = {
            {SDL_GL_RED_SIZE, bits.red},     {SDL_GL_GREEN_SIZE, bits.green},
            {SDL_GL_BLUE_SIZE, bits.blue},   {SDL_GL_ALPHA_SIZE, bits.alpha},
            {SDL_GL_DEPTH_SIZE, bits.depth}, {SDL_GL_STENCIL_SIZE, bits.stencil}};
        for (const auto& [attribute, value] : asked)
            if (value > 0)
                SDL_GL_SetAttribute(attribute, value);
        p->window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                      SDL_WINDOWPOS_CENTERED, w, h,
                                      SDL_WINDOW_RESIZABLE | kWindowFlags |
                                          (config.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
        if (!p->window_) {
            error = std::string("cannot create window: ") + SDL_GetError();
            return nullptr;
        }
        auto device = SdlRenderDevice::createForWindow(p->window_, true, error);
        if (!device)
            return nullptr;
        // A GL renderer makes the window again, which SDL reports as the window hidden and
        // shown: that is no player leaving, and a game that starts straight in a run would
        // take it for one and pause.
        SDL_PumpEvents();
        SDL_FlushEvent(SDL_WINDOWEVENT);
        p->vsync_ = device->presentsWithVsync();
        p->device_ = std::move(device);
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0)
            p->gamepads_ = std::make_unique<SdlGamepads>();
        else
            logWarn(kTag, std::string("no gamepads: ") + SDL_GetError());
        break;
    }
    case VideoMode::Offscreen: {
        // Events only: the software renderer needs no video driver and no display.
        if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) {
            error = std::string("no event queue: ") + SDL_GetError();
            return nullptr;
        }
        p->sdlStarted_ = true;
        auto device = SoftwareRenderDevice::create(w, h, error);
        if (!device)
            return nullptr;
        p->device_ = std::move(device);
        break;
    }
    case VideoMode::None: {
        auto device = std::make_unique<NullRenderDevice>();
        device->setOutputPixelSize(Size(float(w), float(h)));
        p->device_ = std::move(device);
        break;
    }
    }
    setCurrentRenderDevice(p->device_.get());
    p->renderer_ = std::make_unique<Renderer>(*p->device_);

    std::unique_ptr<AudioDevice> audio;
    if (config.audio) {
        std::string audioError;
        audio = SdlMixerAudioDevice::open(audioError);
        if (!audio)
            logWarn(kTag, audioError + "; sound is off");
    }
    AudioEngine::getInstance().setDevice(std::move(audio));
    p->updateFrameSize();
    return p;
}

SdlPlatform::~SdlPlatform() {
    if (config_.audio)
        AudioEngine::getInstance().setDevice(nullptr);
    if (&currentRenderDevice() == device_.get())
        setCurrentRenderDevice(nullptr);
    renderer_.reset();
    device_.reset();
    if (gamepads_) {
        gamepads_.reset();
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    if (window_)
        SDL_DestroyWindow(window_);
    // The video subsystem stays up once started: quitting it unloads the GL driver, which
    // does not free what it allocated, and a later window would load it all again.
    if (sdlStarted_)
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

Size SdlPlatform::pixelSize() const {
    return device_->drawsAnything() ? device_->outputPixelSize()
                                    : Size(float(std::max(1, config_.widthPixels)),
                                           float(std::max(1, config_.heightPixels)));
}

void SdlPlatform::setFullscreen(bool on) {
    if (!window_ || on == isFullscreen())
        return;
    if (on)
        windowSize_ = windowSize();
    // The desktop's own mode: no mode switch, the drawable simply grows to the display.
    SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    // Not every video driver gives the window its own size back.
    if (!on)
        SDL_SetWindowSize(window_, int(windowSize_.width), int(windowSize_.height));
    updateFrameSize();
}

bool SdlPlatform::isFullscreen() const {
    return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

Size SdlPlatform::windowSize() const {
    if (!window_)
        return Size(float(config_.widthPixels), float(config_.heightPixels));
    if (isFullscreen())
        return windowSize_;
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return Size(float(w), float(h));
}

void SdlPlatform::updateFrameSize() {
    Size size = pixelSize();
    if (size.width > 0 && size.height > 0)
        Director::getInstance().setFrameSize(size.width, size.height);
}

Vec2 SdlPlatform::toDesign(float windowX, float windowY) const {
    // Input arrives in window coordinates, which are not pixels on HiDPI screens.
    float ratioX = 1, ratioY = 1;
    if (window_) {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window_, &ww, &wh);
        Size px = pixelSize();
        if (ww > 0 && wh > 0) {
            ratioX = px.width / float(ww);
            ratioY = px.height / float(wh);
        }
    }
    return Director::getInstance().convertToGL(Vec2(windowX * ratioX, windowY * ratioY));
}

void SdlPlatform::touch(int phase, int id, Vec2 location) {
    if (hooks_.touchObserved)
        hooks_.touchObserved(phase, id, location);
    EventDispatcher& dispatcher = Director::getInstance().getEventDispatcher();
    if (phase == 0)
        dispatcher.touchBegan(id, location);
    else if (phase == 1)
        dispatcher.touchMoved(id, location);
    else
        dispatcher.touchEnded(id, location);
}

void SdlPlatform::pointer(int phase, int id, float windowX, float windowY) {
    touch(phase, id, toDesign(windowX, windowY));
}

void SdlPlatform::windowShown(bool shown) {
    if (shown)
        enterForeground();
    else
        enterBackground();
}

void SdlPlatform::enterBackground() {
    if (background_)
        return;
    background_ = true;
    mouseDown_ = false;
    fingers_.clear();
    Director::getInstance().getEventDispatcher().cancelAllTouches();
    if (hooks_.enteredBackground)
        hooks_.enteredBackground();
}

void SdlPlatform::enterForeground() {
    if (!background_)
        return;
    background_ = false;
    if (hooks_.willEnterForeground)
        hooks_.willEnterForeground();
}

void SdlPlatform::pollEvents() {
    if (!sdlStarted_)
        return;
    SDL_Event event;
    while (SDL_PollEvent(&event))
        handleEvent(event);
}

void SdlPlatform::handleEvent(const SDL_Event& e) {
    switch (e.type) {
    case SDL_QUIT:
        if (hooks_.quitRequested)
            hooks_.quitRequested();
        else
            Director::getInstance().end();
        break;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
            updateFrameSize();
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
        case SDL_WINDOWEVENT_FOCUS_LOST:
            windowShown(false);
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            windowShown(true);
            break;
        default:
            break;
        }
        break;
    // Mouse events that SDL synthesises from touches are skipped: the finger events carry them.
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID &&
            !mouseDown_) {
            mouseDown_ = true;
            pointer(0, 0, float(e.button.x), float(e.button.y));
        }
        break;
    case SDL_MOUSEMOTION:
        if (mouseDown_ && e.motion.which != SDL_TOUCH_MOUSEID)
            pointer(1, 0, float(e.motion.x), float(e.motion.y));
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID &&
            mouseDown_) {
            mouseDown_ = false;
            pointer(2, 0, float(e.button.x), float(e.button.y));
        }
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        if (e.tfinger.touchId == SDL_MOUSE_TOUCHID)
            break;
        // Finger positions are 0..1 of the window.
        float ww = float(config_.widthPixels), wh = float(config_.heightPixels);
        if (window_) {
            int w = 0, h = 0;
            SDL_GetWindowSize(window_, &w, &h);
            ww = float(w);
            wh = float(h);
        }
        float x = e.tfinger.x * ww, y = e.tfinger.y * wh;
        long long finger = (long long)e.tfinger.fingerId;
        auto it = fingers_.find(finger);
        if (e.type == SDL_FINGERDOWN) {
            if (it != fingers_.end())
                break;
            int id = 1; // the smallest id no finger holds; the mouse is 0
            while (std::any_of(fingers_.begin(), fingers_.end(),
                               [&](const auto& f) { return f.second == id; }))
                ++id;
            fingers_[finger] = id;
            pointer(0, id, x, y);
        } else if (it != fingers_.end()) {
            int id = it->second;
            if (e.type == SDL_FINGERUP)
                fingers_.erase(it);
            pointer(e.type == SDL_FINGERUP ? 2 : 1, id, x, y);
        }
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (!e.key.repeat && hooks_.key)
            hooks_.key(int(e.key.keysym.sym), e.type == SDL_KEYDOWN,
                       (e.key.keysym.mod & KMOD_ALT) != 0);
        break;
    default:
        if (gamepads_)
            gamepads_->handle(e, hooks_.padButton);
        break;
    }
}

void SdlPlatform::drawFrame() {
    Director& director = Director::getInstance();
    device_->beginFrame(director.getVisibleSize(), Color4B(0, 0, 0, 255));
    director.drawScene(*renderer_);
    renderer_->flush();
}

void SdlPlatform::render() {
    drawFrame();
    device_->endFrame();
}

bool SdlPlatform::screenshot(Image& out) {
    if (!device_->drawsAnything())
        return false;
    drawFrame();
    bool ok = device_->readPixels(out); // before presenting: the GPU back buffer is gone after
    device_->endFrame();
    return ok;
}

int SdlPlatform::stepsDue(double& pending, double elapsedSeconds, double step, int maxSteps) {
    if (step <= 0)
        return 0;
    pending += std::max(0.0, elapsedSeconds);
    int due = int(std::floor((pending + 1e-9) / step));
    if (due > maxSteps) {
        pending = 0; // a stall: catch up a little, forget the rest
        return maxSteps;
    }
    pending = std::max(0.0, pending - due * step);
    return due;
}

void SdlPlatform::runRealTime(const std::function<void(uint64_t frame)>& beforeStep) {
    for (;;) {
        double wait = realTimePass(beforeStep);
        if (wait < 0)
            break;
        // Rounded, not cut: waking within half a millisecond of the step lets the next pass
        // snap to it instead of finding no step due and drawing the same frame again.
        if (wait > 0.001)
            SDL_Delay(Uint32(std::lround(wait * 1000)));
    }
}

double SdlPlatform::realTimePass(const std::function<void(uint64_t frame)>& beforeStep) {
    Director& director = Director::getInstance();
    const double frequency = double(SDL_GetPerformanceFrequency());
    if (!loop_.started) {
        loop_.started = true;
        loop_.last = SDL_GetPerformanceCounter();
    }
    if (director.isEndRequested())
        return -1;
    pollEvents();
    if (director.isEndRequested())
        return -1;
    uint64_t now = SDL_GetPerformanceCounter();
    double elapsed = double(now - loop_.last) / frequency;
    loop_.last = now;
    double step = director.getAnimationInterval();
    if (background_) {
        loop_.pending = 0;
        return kBackgroundWaitSeconds;
    }
    // A display at 60 Hz presents every ~16.7 ms with jitter; snapping keeps one step
    // per frame instead of alternating 0 and 2.
    if (std::abs(elapsed - step) < 0.0005)
        elapsed = step;
    int due = stepsDue(loop_.pending, elapsed, step, kMaxCatchUpSteps);
    for (int i = 0; i < due && !director.isEndRequested(); ++i) {
        if (beforeStep)
            beforeStep(loop_.frame);
        // A game its host sent away while the window stays up (an ad over it) takes no
        // steps, but the host's frames and the picture go on.
        if (director.isAnimating())
            director.stepFrame();
        ++loop_.frame;
    }
    // The wait ends at the next step's boundary: the pass's steps took their time too.
    auto untilNextStep = [&] {
        const double passTime = double(SDL_GetPerformanceCounter() - now) / frequency;
        return std::max(0.0, step - loop_.pending - passTime);
    };
    // No step, nothing new to show: the same frame again would only spend the driver's time.
    if (due == 0)
        return untilNextStep();
    uint64_t renderStart = SDL_GetPerformanceCounter();
    render();
    double renderTime = double(SDL_GetPerformanceCounter() - renderStart) / frequency;
    // Making a large texture takes the driver milliseconds: done before a step it would make
    // the frame that step draws late, done here it fills the wait.
    director.loadAheadAfterShowing();
    // Without vsync (or when the driver ignores it) wait for the next step instead of spinning.
    if (!vsync_ || renderTime < 0.002)
        return untilNextStep();
    return 0;
}

} // namespace engine
