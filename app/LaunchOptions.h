#pragma once
// How the host asked the game to start. Set by the host before launch; read by the game.
#include <string>

struct LaunchOptions {
    int directLevel = 0;  // 1..32: start straight into this level's run
    bool autopilot = false; // runs are flown by the built-in pilot
    std::string feedUrl;  // the cross-promotion feed's address; empty = no feed
};

LaunchOptions& launchOptions();
