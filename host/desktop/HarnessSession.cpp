/*
 * Runs the game from set-up to exit status, feeding it script lines, keys, pad buttons and
 * simulated host events frame by frame. Input from keys and pads becomes a role in act(), which
 * moves the menu focus, goes back, or holds one synthetic finger through fly() and touch(). A
 * frame has two halves around the director's step: beforeStep() applies input, and afterStep()
 * takes pictures, writes dumps and notes a quit. Headless runs call the halves directly, while the
 * windowed loop does a step's second half at the start of the next callback. start() must succeed
 * before run() or realTimePass() is called.
 */
#include "host/desktop/HarnessSession.h"

#include "app/EssentialFiles.h"
#include "app/GameApplication.h"
#include "common/BackKey.h"
#include "common/LaunchOptions.h"
#include "common/MenuFocus.h"
#include "engine/backend/ImageCodec.h"
#include "engine/director/Director.h"
#include "engine/io/HttpClient.h"
#include "engine/io/UserDefault.h"
#include "engine/system/FileUtils.h"
#include "host/desktop/DesktopKeys.h"
#include "host/desktop/OutputFile.h"
#include "host/desktop/StateDump.h"
#include "host/desktop/WindowSettings.h"
#include "pilot/Pilots.h"
#include "platform/WrapperX.h"

#include <SDL_keyboard.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

using namespace engine;

namespace {

constexpr float kFrameSeconds = 1.0f / 60;
// The script's finger and the keys' finger have different ids, so both can be down at once, and
// touch() can tell a key's press from a pointer's.
constexpr int kScriptTouchId = 0;
constexpr int kKeyTouchId = 1000;
// Pad buttons are told apart from keycodes among the held sources by this offset.
constexpr int kPadSource = 1 << 30;
// Headless runs without --frames or a quit line stop here at the latest (about 46 hours).
constexpr uint64_t kHeadlessFrameCap = 10'000'000;
// The longest that one headless frame waits for network requests to finish.
constexpr double kNetworkWaitSeconds = 120;

// A variable that is set but empty counts as unset. The last choice is relative to the working
// directory, and setUpDirectories() makes it absolute.
std::string defaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::string(xdg) + "/skyvane";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/skyvane";
    return "./skyvane-data";
}

// An installed game finds its assets beside its own program; one run from the build tree
// finds the build's.
std::string defaultAssetDir() {
    // Where the link cannot be read, ec is set and the build's directory is used. No exception
    // leaves here, as the error_code overloads are used.
    std::error_code ec;
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        std::filesystem::path installed = program.parent_path() / SKYVANE_INSTALLED_ASSET_DIR;
        if (std::filesystem::is_directory(installed, ec))
            return installed.string();
    }
    return SKYVANE_DEFAULT_ASSET_DIR;
}

// Relative directories are made absolute once, here: the game keeps full paths (the saved
// icon's path, a font's path) and resolves them again later, when a relative one would be
// looked for on the asset search path instead.
std::string absoluteDirectory(const std::string& dir) {
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(dir, ec);
    if (ec)
        return dir;
    std::string normal = absolute.lexically_normal().string();
    // Normalizing "/data/x/" keeps its final slash, which is dropped so that "/UserDefault.sqlite"
    // can be appended cleanly. The size test keeps the root "/" from becoming empty.
    if (normal.size() > 1 && normal.back() == '/')
        normal.pop_back();
    return normal;
}

// The whole text must be a number that fits an int: "-7" passes, while "12a", "+5" and
// "99999999999" do not. applySettings() relies on this, because std::stoi would throw on a value
// out of range.
bool isInteger(const std::string& text) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

} // namespace

// The lambdas look the application up when they are called, since none need exist yet at
// construction, and do nothing while there is none.
HarnessSession::HarnessSession(CommandLine options, std::vector<ScriptEvent> script)
    : options_(std::move(options)), script_(std::move(script)),
      lifecycle_(
          [] {
              if (auto* app = currentApplication())
                  app->applicationDidEnterBackground();
          },
          [] {
              if (auto* app = currentApplication())
                  app->applicationWillEnterForeground();
          }) {}

// The order matters. The game is shut down while the activity, the director and the store still
// exist, then WrapperX forgets the activity before the member that owns it is destroyed. The store
// goes last in this body, and the data directory's lock, being a member, is released only after
// that.
HarnessSession::~HarnessSession() {
    menu_focus::reset();
    hostShutdown();
    WrapperX::setActivity(nullptr);
    Director::destroyInstance();
    UserDefault::destroyInstance();
}

// Fills in missing directories, makes both absolute, then points the file system and the store at
// them. It writes the results back to options_, from which makeActivity() later takes the data
// directory.
bool HarnessSession::setUpDirectories() {
    if (options_.dataDir.empty())
        options_.dataDir = defaultDataDir();
    options_.dataDir = absoluteDirectory(options_.dataDir);
    std::error_code ec;
    std::filesystem::create_directories(options_.dataDir, ec);
    if (ec) {
        std::fprintf(stderr, "skyvane: cannot create the data directory %s: %s\n",
                     options_.dataDir.c_str(), ec.message().c_str());
        return false;
    }
    if (options_.assetsDir.empty())
        options_.assetsDir = defaultAssetDir();
    options_.assetsDir = absoluteDirectory(options_.assetsDir);
    if (!std::filesystem::is_directory(options_.assetsDir, ec)) {
        std::fprintf(stderr, "skyvane: the asset directory %s does not exist\n",
                     options_.assetsDir.c_str());
        return false;
    }
    auto& files = FileUtils::getInstance();
    files.setSearchPaths({options_.assetsDir});
    files.setWritablePath(options_.dataDir);
    // The directory is claimed before the store is pointed at it, so a refused claim ends the
    // start without naming a store file.
    if (!claimDataDir(dataDirLock_, options_.dataDir, options_.noSave))
        return false;
    UserDefault::setStoreFile(options_.dataDir + "/UserDefault.sqlite",
                              options_.noSave ? UserDefault::Access::ReadOnly
                                              : UserDefault::Access::ReadWrite);
    return true;
}

// Both simulated clocks share time_, so the single advance in afterStep() moves them together. In
// a windowed run time_ stays null, which afterStep() tests. A headless run also fixes the
// language, to 0 when none was given, so the machine's own setting cannot change its result.
void HarnessSession::installServices() {
    if (options_.headless) {
        time_ = std::make_shared<SimulatedTime>(options_.wallClock);
        services::setMonotonicClock(std::make_unique<SimulatedMonotonicClock>(time_));
        services::setWallClock(std::make_unique<SimulatedWallClock>(time_));
        services::setRandom(std::make_unique<SeededRandom>(options_.seed));
    }
    if (options_.language || options_.headless)
        services::setDeviceLanguage(std::make_unique<FixedLanguage>(options_.language.value_or(0)));
}

void HarnessSession::applySettings() {
    if (options_.settings.empty())
        return;
    auto& store = UserDefault::getInstance();
    for (auto& [key, value] : options_.settings) {
        // The stored type follows from the text: "true" becomes a bool, "42" an integer, and "4.5"
        // or "True" a string.
        if (value == "true" || value == "false")
            store.setBoolForKey(key, value == "true");
        else if (isInteger(value))
            store.setIntegerForKey(key, std::stoi(value));
        else
            store.setStringForKey(key, value);
    }
    store.flush();
}

bool HarnessSession::start() {
    if (!setUpDirectories())
        return false;
    // This and makeActivity() are virtual and are called from here, not from the constructor,
    // where a derived class's override would not be reached. Services and settings come before the
    // launch so the game starts with them in place.
    installServices();
    applySettings();
    // Checked before the record file is opened and the platform created, so a damaged installation
    // leaves no recording and shows no window.
    if (std::string damaged = findDamagedEssentialFile(); !damaged.empty()) {
        std::fprintf(stderr, "skyvane: cannot start: %s\n", damaged.c_str());
        return false;
    }
    if (!options_.recordFile.empty() && !recorder_.open(options_.recordFile)) {
        std::fprintf(stderr, "skyvane: cannot write %s\n", options_.recordFile.c_str());
        return false;
    }

    // Only a screenshot line makes a headless run need offscreen video; without one it gets no
    // video at all. State dumps do not count here.
    bool wantsPictures = false;
    for (auto& e : script_)
        wantsPictures |= e.kind == ScriptEvent::Kind::Screenshot;
    PlatformConfig config;
    config.title = GameApplication::kWindowTitle;
    const GLContextAttributes attrs = GameApplication::initGLContextAttrs();
    config.contextBits = {attrs.redBits,   attrs.greenBits, attrs.blueBits,
                          attrs.alphaBits, attrs.depthBits, attrs.stencilBits};
    config.widthPixels = options_.width;
    config.heightPixels = options_.height;
    if (!options_.headless) {
        // The saved window settings are read through the store, so setUpDirectories() must already
        // have run. The choice weighs them against the command line's size, and sizeGiven tells
        // whether that size was asked for.
        auto window = window_settings::choose(
            options_.sizeGiven, {options_.width, options_.height, false}, window_settings::load());
        config.widthPixels = window.width;
        config.heightPixels = window.height;
        config.fullscreen = window.fullscreen;
    }
    config.audio = !options_.headless;
    config.video = !options_.headless ? VideoMode::Window
                   : wantsPictures    ? VideoMode::Offscreen
                                      : VideoMode::None;
    std::string error;
    platform_ = Platform::create(config, error);
    if (!platform_ && config.video == VideoMode::Window) {
        std::fprintf(stderr,
                     "skyvane: no window (%s); run with --headless to play without a display\n",
                     error.c_str());
        return false;
    }
    if (!platform_) {
        std::fprintf(stderr, "skyvane: cannot start: %s\n", error.c_str());
        return false;
    }

    PlatformHooks hooks;
    // The window, an ad and the script each report under a name of their own, so lifecycle_ can
    // tell which of them covers the app.
    hooks.enteredBackground = [this] { lifecycle_.cover(AppLifecycle::Window); };
    hooks.willEnterForeground = [this] { lifecycle_.uncover(AppLifecycle::Window); };
    hooks.quitRequested = [this] {
        quitRequested_ = true;
        Director::getInstance().end(); // also heard while in the background, when nothing steps
    };
    // Touches from the platform are recorded here, and synthetic ones in touch(). The finger's id
    // is dropped because a script line has no place for it, so a recording replays as a single
    // finger.
    hooks.touchObserved = [this](int phase, int, Vec2 p) {
        auto kind = phase == 0   ? ScriptEvent::Kind::Down
                    : phase == 1 ? ScriptEvent::Kind::Move
                                 : ScriptEvent::Kind::Up;
        recorder_.record(framesRun_, kind, p.x, p.y);
        if (phase == 0)
            menu_focus::hide(); // a pointer player sees no focus mark
    };
    hooks.key = [this](int key, bool down, bool alt) {
        keyChanged(key, down, alt, (SDL_GetModState() & KMOD_SHIFT) != 0);
    };
    hooks.padButton = [this](int button, bool down) { padChanged(button, down); };
    platform_->setHooks(std::move(hooks));

    // act() dereferences activity_, so no key or pad event may be delivered before this line.
    activity_ = makeActivity();
    WrapperX::setActivity(activity_.get());
    activity_->setAdCoverHook([this](bool covered) {
        if (covered)
            lifecycle_.cover(AppLifecycle::Ad);
        else
            lifecycle_.uncover(AppLifecycle::Ad);
    });

    // Launch options are filled before applicationDidFinishLaunching() so the game can see them as
    // it starts. Without a level, directLevel is 0. The pilot's seed is the same one that seeds
    // the headless random numbers.
    auto& launch = launchOptions();
    launch.directLevel = options_.level.value_or(0);
    launch.autopilot = options_.autopilot;
    launch.humanPilot = options_.humanPilot;
    launch.pilotSeed = options_.seed;
    if (options_.autopilot)
        pilot::flyRunsAsLaunchAsks();
    launch.feedUrl = options_.feedUrl;

    hostStartup()->applicationDidFinishLaunching();
    return true;
}

void HarnessSession::keyChanged(int keycode, bool down, bool alt, bool shift) {
    act(desktop_keys::roleOf(keycode, alt, shift), keycode, down);
}

void HarnessSession::padChanged(int button, bool down) {
    act(desktop_keys::padRoleOf(button), kPadSource + button, down);
}

// Turns a role into its effect. Most roles act on the press alone, but Fly and Press also need the
// release, and `source` pairs the two. Press tries the focused button first and otherwise flies,
// so Enter works in menus and in a run.
void HarnessSession::act(desktop_keys::Role role, int source, bool down) {
    using desktop_keys::Role;
    // An ad covers the game: its close control is all a key reaches.
    bool adUp = activity_->isAdShown();
    switch (role) {
    case Role::Back:
        // The ad gets the first chance: only when none was there to close does the press go to the
        // game as Back.
        if (down && !activity_->closeAdAsItsControl())
            back_key::press();
        break;
    case Role::Fly:
        fly(source, down);
        break;
    case Role::Press:
        // The entry must be erased with the release. Left behind, it would swallow the release of
        // a later press that flew, and the finger would stay down.
        if (!down && pressesHeld_.erase(source))
            break;
        if (down && !adUp && menu_focus::press()) {
            pressesHeld_.insert(source);
            break;
        }
        // Reached by a press that no focused button took, and by its release. The release has to
        // arrive even if an ad has come up meanwhile, or the finger would stay down.
        fly(source, down);
        break;
    case Role::Pause:
        // With a focused button this presses it, otherwise it goes back. Under an ad it does
        // nothing.
        if (down && !adUp && !menu_focus::press())
            back_key::press();
        break;
    case Role::FullScreen:
        if (!down)
            break;
        platform_->setFullscreen(!platform_->isFullscreen());
        // Saved at once, so the choice does not depend on the session reaching endRealTime().
        rememberWindow();
        break;
    case Role::FocusUp:
    case Role::FocusDown:
    case Role::FocusLeft:
    case Role::FocusRight:
    case Role::FocusNext:
    case Role::FocusPrevious:
        if (down && !adUp)
            menu_focus::move(role == Role::FocusUp      ? menu_focus::Step::Up
                             : role == Role::FocusDown  ? menu_focus::Step::Down
                             : role == Role::FocusLeft  ? menu_focus::Step::Left
                             : role == Role::FocusRight ? menu_focus::Step::Right
                             : role == Role::FocusNext  ? menu_focus::Step::Next
                                                        : menu_focus::Step::Previous);
        break;
    case Role::None:
        break;
    }
}

// Fly keys and buttons held together are one finger: down with the first, up with the last.
void HarnessSession::fly(int source, bool down) {
    bool wasHeld = !flyKeysHeld_.empty();
    if (down)
        flyKeysHeld_.insert(source);
    else
        flyKeysHeld_.erase(source);
    // Only a change between none held and some held makes a touch. Space down gives Down; pad A
    // joining it, or Space then being released, changes nothing; releasing A empties the set and
    // gives Up. A repeated press of a held key is absorbed by the set.
    if (wasHeld == !flyKeysHeld_.empty())
        return;
    Vec2 p = keyTouchPoint();
    touch(wasHeld ? ScriptEvent::Kind::Up : ScriptEvent::Kind::Down, kKeyTouchId, p.x, p.y);
}

void HarnessSession::rememberWindow() {
    if (options_.headless)
        return;
    Size size = platform_->windowSize();
    window_settings::save({int(size.width), int(size.height), platform_->isFullscreen()});
}

// Below the menu's buttons and above its bar, and clear of the run's HUD.
Vec2 HarnessSession::keyTouchPoint() const {
    Size visible = Director::getInstance().getVisibleSize();
    // A visible size of 480 by 800 gives the point (240, 200).
    return Vec2(visible.width * 0.5f, visible.height * 0.25f);
}

// Sends a synthetic touch straight to the dispatcher, so it has to record the touch itself. Flying
// by key is therefore recorded as plain touch lines, which replay without the key.
void HarnessSession::touch(ScriptEvent::Kind kind, int id, float x, float y) {
    auto& dispatcher = Director::getInstance().getEventDispatcher();
    int phase = kind == ScriptEvent::Kind::Down ? 0 : kind == ScriptEvent::Kind::Move ? 1 : 2;
    recorder_.record(framesRun_, kind, x, y);
    (void)phase;
    // The script's finger stands for a pointer and hides the focus mark, but a key's finger leaves
    // it, as its player may be steering by focus.
    if (kind == ScriptEvent::Kind::Down && id != kKeyTouchId)
        menu_focus::hide();
    if (kind == ScriptEvent::Kind::Down)
        dispatcher.touchBegan(id, Vec2(x, y));
    else if (kind == ScriptEvent::Kind::Move)
        dispatcher.touchMoved(id, Vec2(x, y));
    else
        dispatcher.touchEnded(id, Vec2(x, y));
}

void HarnessSession::applyBeforeStep(uint64_t frame) {
    // Walks with its own index and leaves nextEvent_ alone, because applyAfterStep() goes over the
    // same events again and consumes them. The script must be sorted by frame, as parseScript()
    // leaves it.
    for (size_t i = nextEvent_; i < script_.size() && script_[i].frame == frame; ++i) {
        const ScriptEvent& e = script_[i];
        switch (e.kind) {
        case ScriptEvent::Kind::Down:
        case ScriptEvent::Kind::Move:
        case ScriptEvent::Kind::Up:
            touch(e.kind, kScriptTouchId, e.x, e.y);
            break;
        case ScriptEvent::Kind::KeyDown:
        case ScriptEvent::Kind::KeyUp:
            // Scripted keys carry no modifiers, so "enter" is Press and "tab" is FocusNext,
            // whatever the real keyboard holds.
            keyChanged(e.argument, e.kind == ScriptEvent::Kind::KeyDown, false, false);
            break;
        case ScriptEvent::Kind::PadDown:
        case ScriptEvent::Kind::PadUp:
            padChanged(e.argument, e.kind == ScriptEvent::Kind::PadDown);
            break;
        case ScriptEvent::Kind::Host:
            // parseScript() admits just four callback names, so the last branch can only be
            // closeInterstitialCallBack, whose argument is unused.
            if (e.text == "interstitialMsg")
                native_callbacks::interstitialMsg(e.argument);
            else if (e.text == "videoMsg")
                native_callbacks::videoMsg(e.argument);
            else if (e.text == "rewardedVideoCallBack")
                native_callbacks::rewardedVideoCallBack(e.argument);
            else
                native_callbacks::closeInterstitialCallBack();
            break;
        case ScriptEvent::Kind::Background:
            lifecycle_.cover(AppLifecycle::Script);
            break;
        case ScriptEvent::Kind::Foreground:
            lifecycle_.uncover(AppLifecycle::Script);
            break;
        default:
            break; // pictures, dumps and quit come after the frame's step
        }
    }
}

void HarnessSession::applyAfterStep(uint64_t frame) {
    // Consumes all of this frame's events, including those already applied before the step. The
    // equality test needs every frame number to come in turn: after a skipped frame with events,
    // nextEvent_ would stay on them and nothing later would run.
    while (nextEvent_ < script_.size() && script_[nextEvent_].frame == frame) {
        const ScriptEvent& e = script_[nextEvent_++];
        if (e.kind == ScriptEvent::Kind::Screenshot)
            takeScreenshot(e.text);
        else if (e.kind == ScriptEvent::Kind::Dump)
            writeStateDump(e.text, frame, *activity_);
        else if (e.kind == ScriptEvent::Kind::Quit)
            quitRequested_ = true;
    }
}

// The path is checked before the picture is taken, so a refused one is neither captured nor
// written. A failure is only printed, and the run goes on.
void HarnessSession::takeScreenshot(const std::string& path) {
    Image image;
    if (std::string refused = refusedOutputPath(path); !refused.empty())
        std::fprintf(stderr, "skyvane: cannot write the screenshot %s: %s\n", path.c_str(),
                     refused.c_str());
    else if (!platform_->screenshot(image) || !savePng(path, image))
        std::fprintf(stderr, "skyvane: cannot write the screenshot %s\n", path.c_str());
}

// The frame number is set first, as touches made by the script are recorded under it. The ad
// network steps after the script, and focus is refreshed last, so it reflects what both have
// changed.
void HarnessSession::beforeStep(uint64_t frame) {
    framesRun_ = frame;
    applyBeforeStep(frame);
    activity_->update(kFrameSeconds);
    menu_focus::refresh();
}

void HarnessSession::afterStep(uint64_t frame) {
    // Time moves before the dumps are written, so a dump on frame 0 already sees the clock one
    // frame on.
    if (time_)
        time_->advance(kFrameSeconds);
    framesRun_ = frame + 1;
    applyAfterStep(frame);
}

bool HarnessSession::finished(uint64_t frame) const {
    // With --frames 60, frames 0 to 59 are stepped and the check for frame 60 stops the run. With
    // 0, nothing is stepped.
    if (options_.frames && frame >= *options_.frames)
        return true;
    return quitRequested_ || Director::getInstance().isEndRequested();
}

int HarnessSession::run() {
    auto& director = Director::getInstance();
    if (options_.headless) {
        for (uint64_t frame = 0; !finished(frame) && frame < kHeadlessFrameCap; ++frame) {
            platform_->pollEvents();
            beforeStep(frame);
            // Simulated time stands still while a reply is on its way, so a reply lands on the
            // same frame however loaded the machine is (a request's own timeouts bound this).
            if (HttpClient::getInstance().requestsInFlight() > 0)
                HttpClient::getInstance().waitUntilIdle(kNetworkWaitSeconds);
            director.stepFrame();
            afterStep(frame);
        }
    } else {
        platform_->runRealTime([this](uint64_t frame) { realTimeStep(frame); });
        endRealTime();
    }
    return finish();
}

// A negative result from the platform means the loop has ended. finish() is not called on this
// path, so it yields neither the final dump nor an exit status.
bool HarnessSession::realTimePass() {
    if (platform_->realTimePass([this](uint64_t frame) { realTimeStep(frame); }) >= 0)
        return true;
    endRealTime();
    return false;
}

// Called ahead of each windowed step. For frame 5 it first does the work owed to frame 4, then
// checks for the end, then prepares frame 5, so a quit line on frame 4 prevents frame 5 from being
// stepped.
void HarnessSession::realTimeStep(uint64_t frame) {
    if (anyStep_)
        afterStep(lastStepped_);
    if (finished(frame)) {
        Director::getInstance().end();
        return;
    }
    beforeStep(frame);
    lastStepped_ = frame;
    anyStep_ = true;
    // Touches read after this step belong to the next one, as they do when replayed.
    framesRun_ = frame + 1;
}

void HarnessSession::endRealTime() {
    // Needed when the loop ends without another callback. If realTimeStep() ended it, this repeats
    // the last frame, but its script events are already consumed and framesRun_ gets the same
    // value.
    if (anyStep_)
        afterStep(lastStepped_);
    anyStep_ = false;
    rememberWindow();
}

// Only a failed final dump makes the exit status 1; a failed dump line in the script does not.
int HarnessSession::finish() {
    if (!options_.dumpStatePath.empty() &&
        !writeStateDump(options_.dumpStatePath, framesRun_, *activity_))
        return 1;
    // No flush here: a phone's host ends the game without one, so a value a screen forgot to
    // flush must be lost here too, where a test reopening the store sees it.
    return 0;
}

std::unique_ptr<DesktopActivity> HarnessSession::makeActivity() {
    return std::make_unique<DesktopActivity>(options_.adsMode(), options_.dataDir,
                                             options_.adFillPercent, options_.adLatencySeconds,
                                             !options_.headless);
}
