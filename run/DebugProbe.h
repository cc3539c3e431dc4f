#pragma once
// What tools outside the game (the headless harness's state dump) may read of a run in
// progress. The run scene publishes a snapshot provider while it exists.
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct RunSnapshot {
    float distance = 0; // metres flown
    int gems = 0;
    bool dead = false;
    int speed = 0;
    float y = 0;
    float velocity = 0;
    int flyBlobs = 0;
    int downBlobs = 0;
    int enemiesPassed = 0;
    int bonusesCollected = 0;
    bool paused = false;
    bool frozen = false;
    bool revived = false;
    bool ended = false;
    std::vector<int> blocks; // file index of each block met, in order
    struct Death {
        std::string kind, picture;
        int block = -1;
    };
    std::vector<Death> deaths; // what killed her, each time
};

namespace debug_probe {
// `owner` identifies the publisher, so a run scene destroyed after its successor was built
// clears only its own provider.
void publishRun(const void* owner, std::function<RunSnapshot()> provider);
void withdrawRun(const void* owner);
std::optional<RunSnapshot> run();
} // namespace debug_probe
