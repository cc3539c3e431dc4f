#pragma once
// One run of the desktop program: services, store, host, platform, the game, and the frame
// loop with the script applied frame by frame.
#include "host/desktop/AppLifecycle.h"
#include "host/desktop/CommandLine.h"
#include "host/desktop/DataDirLock.h"
#include "host/desktop/DesktopActivity.h"
#include "host/desktop/DesktopKeys.h"
#include "host/desktop/Script.h"
#include "host/desktop/TouchRecorder.h"

#include "engine/backend/Platform.h"
#include "engine/system/SimulatedServices.h"

#include <memory>
#include <set>
#include <vector>

class HarnessSession {
  public:
    HarnessSession(CommandLine options, std::vector<ScriptEvent> script);
    virtual ~HarnessSession();
    // Sets everything up; false (with a message already printed) when it cannot start.
    bool start();
    // Runs until --frames, a quit line, the game's own exit or the window closing. Returns
    // the process exit status.
    int run();
    // One pass of the windowed loop, for a host whose frames come from outside (a browser's
    // animation frames); false once the game has ended, after its last step's work.
    bool realTimePass();
    const DesktopActivity& activity() const { return *activity_; }
    uint64_t framesRun() const { return framesRun_; }

  protected:
    // The host's stand-in for the phone's activity (a browser host brings its own).
    virtual std::unique_ptr<DesktopActivity> makeActivity();
    // Clocks, random numbers and language, before the game starts.
    virtual void installServices();
    const CommandLine& options() const { return options_; }

  private:
    bool setUpDirectories();
    void realTimeStep(uint64_t frame);
    void endRealTime();
    int finish();
    void applySettings();
    void touch(ScriptEvent::Kind kind, int id, float x, float y);
    void applyBeforeStep(uint64_t frame);
    void applyAfterStep(uint64_t frame);
    void beforeStep(uint64_t frame);
    void afterStep(uint64_t frame);
    bool finished(uint64_t frame) const;
    void takeScreenshot(const std::string& path);
    engine::Vec2 keyTouchPoint() const;
    void keyChanged(int keycode, bool down, bool alt, bool shift);
    void padChanged(int button, bool down);
    // What a key or pad button does; `source` tells held keys and buttons apart.
    void act(desktop_keys::Role role, int source, bool down);
    void fly(int source, bool down);
    // Writes the window's size and full-screen state to the store (windowed sessions only).
    void rememberWindow();

    CommandLine options_;
    DataDirLock dataDirLock_; // held until the store is closed
    std::vector<ScriptEvent> script_;
    size_t nextEvent_ = 0;
    bool quitRequested_ = false;
    std::shared_ptr<engine::SimulatedTime> time_;
    std::unique_ptr<DesktopActivity> activity_;
    std::unique_ptr<engine::Platform> platform_;
    TouchRecorder recorder_;
    uint64_t framesRun_ = 0;
    uint64_t lastStepped_ = 0; // the real-time loop's latest step, whose after-work is due
    bool anyStep_ = false;
    std::set<int> flyKeysHeld_;
    // Keys and buttons whose press went to a focused button: their release does nothing.
    std::set<int> pressesHeld_;
    AppLifecycle lifecycle_;
};
