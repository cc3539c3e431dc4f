#pragma once
// How the host asked the game to start. Set by the host before launch; read by the game.
#include <cstdint>
#include <string>

struct LaunchOptions {
    int directLevel = 0;     // 1..32: start straight into this level's run
    bool autopilot = false;  // runs are flown by the built-in pilot
    bool humanPilot = false; // ... reacting late and slipping like a person (with autopilot)
    uint64_t pilotSeed = 1;  // the human-like pilot's own slips come from it
    std::string feedUrl;     // the cross-promotion feed's address; empty = no feed
};

LaunchOptions& launchOptions();
