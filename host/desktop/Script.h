#pragma once
// Script lines that drive the game headless (and that --record writes):
//   <frame> down|move|up|tap <x> <y>      design points, origin bottom left
//   <frame> host <callback> [<int>]       interstitialMsg, videoMsg, rewardedVideoCallBack,
//                                         closeInterstitialCallBack
//   <frame> key <name>                    escape, space, enter, f11, up, down, left, right or
//                                         tab: pressed, released a frame later
//   <frame> pad <button>                  a gamepad's a, b, back, start, up, down, left or right
//                                         (the d-pad): pressed, released a frame later
//   <frame> background | foreground | quit
//   <frame> screenshot <file.png> | dump <file.json>
// "#" starts a comment. Frames count from 0, the first frame after launch.
#include <cstdint>
#include <string>
#include <vector>

struct ScriptEvent {
    enum class Kind {
        Down,
        Move,
        Up,
        KeyDown,
        KeyUp,
        PadDown,
        PadUp,
        Host,
        Background,
        Foreground,
        Screenshot,
        Dump,
        Quit
    };
    uint64_t frame = 0;
    Kind kind = Kind::Quit;
    float x = 0, y = 0;
    std::string text; // callback name or file
    bool hasArgument = false;
    int argument = 0; // a callback's argument, a key's keycode or a pad's button
    int line = 0;
};

// Parses a whole script; a tap becomes a down and an up one frame later. Events come back
// sorted by frame, keeping file order within a frame. false with "line N: reason" on error.
bool parseScript(const std::string& text, std::vector<ScriptEvent>& events, std::string& error);
// One script line for a touch (used by the recorder).
std::string formatTouchLine(uint64_t frame, ScriptEvent::Kind kind, float x, float y);
